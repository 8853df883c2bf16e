/*
 * Opens an engine window, makes a GL context on it and loads the entry points, then undoes this in
 * the destructor. The engine comes first because it is the global one when the viewport is made.
 */
#include "TestGLWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "ChildProcess.h"
#include "Globals.h"
#include "R_GLEntryPoints.h"

tTestGLWindow::tTestGLWindow(int32_t Width, int32_t Height) {
  // The final 0 keeps a value the environment already has.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  TestEngine = NewObject<tRecordingEngine>();
  Engine = TestEngine;
  // Viewport, Window and Context stay null from here on, which is why the destructor tests for
  // them.
  if (ChildRunDrawsNothing()) return;
  auto* Params = new tViewportParams;
  Params->Width = Width;
  Params->Height = Height;
  Params->BitsPerPixel = 32;
  Params->zBufferBits = 24;
  Viewport = NewObject<tWinViewport>(Params);
  Viewport->OpenViewport("Quendarvik 3D Engine", VL_LeftUpper);
  TestEngine->Viewport = Viewport;
  Window = static_cast<SDL_Window*>(Viewport->GetWindow());
  EXPECT_NE(Window, nullptr);
  Context = SDL_GL_CreateContext(Window);
  EXPECT_NE(Context, nullptr) << SDL_GetError();
  SDL_GL_SetSwapInterval(0);
  EXPECT_TRUE(LoadGLEntryPoints());
}

tTestGLWindow::~tTestGLWindow() {
  if (Context) {
    SDL_GL_MakeCurrent(Window, nullptr);
    SDL_GL_DeleteContext(Context);
  }
  TestEngine->Viewport = nullptr;
  if (Viewport) tQObject::DisposeObject(Viewport);
  Engine = nullptr;
  tQObject::DisposeObject(TestEngine);
}

void tTestGLWindow::Swap() { SDL_GL_SwapWindow(Window); }
