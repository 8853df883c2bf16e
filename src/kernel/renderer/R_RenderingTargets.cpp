#include "R_RenderingTargets.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Globals.h"
#include "O_OutputDevice.h"
#include "O_Viewport.h"
#include "R_GLEntryPoints.h"

Q_DEFINE_CLASS(tPrimaryRenderingTarget, tRenderingTarget)
Q_DEFINE_CLASS(tPBuffer, tRenderingTarget)

namespace {

SDL_Window* WindowOf(tViewport* Viewport) { return static_cast<SDL_Window*>(Viewport->GetDeviceContext()); }

// SDL reads the context's version, profile and flags when the context is
// made, not with the window. None is forced: a request for a profile or a
// version makes SDL ask the driver for that version (2.1 at least), which a
// GL 1.4 to 2.0 driver refuses; without one the driver gives its own
// version, and the render device's capability check decides.
void RequestNoVersion() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
}

}  // namespace

tPixelFormatRequest PixelFormatFor(int32_t BitsPerPixel, int32_t zBufferBits) {
  tPixelFormatRequest R;
  const bool HighColour = BitsPerPixel == 16;
  R.RedBits = HighColour ? 5 : 8;
  R.GreenBits = HighColour ? 6 : 8;
  R.BlueBits = HighColour ? 5 : 8;
  R.AlphaBits = 0;
  R.DepthBits = zBufferBits;
  R.StencilBits = 8;
  R.DoubleBuffer = true;
  return R;
}

std::vector<int32_t> DepthBitsToTry(int32_t zBufferBits) {
  std::vector<int32_t> Depths;
  for (const int32_t Depth : {32, 24, 16})
    if (Depth <= zBufferBits) Depths.push_back(Depth);
  if (Depths.empty() || Depths.front() != zBufferBits) Depths.insert(Depths.begin(), zBufferBits);
  return Depths;
}

void RequestPixelFormat(int32_t BitsPerPixel, int32_t zBufferBits) {
  const tPixelFormatRequest R = PixelFormatFor(BitsPerPixel, zBufferBits);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, R.RedBits);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, R.GreenBits);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, R.BlueBits);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, R.AlphaBits);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, R.DepthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, R.StencilBits);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, R.DoubleBuffer ? 1 : 0);
  RequestNoVersion();
}

// ---- tPrimaryRenderingTarget ----

void tPrimaryRenderingTarget::DeleteContext() {
  if (!RenderingContext) return;
  SDL_GL_MakeCurrent(WindowOf(Viewport), nullptr);
  SDL_GL_DeleteContext(RenderingContext);
  RenderingContext = nullptr;
}

void tPrimaryRenderingTarget::CreateContext() {
  const int32_t PixelFormat = ChoosePixelFormat();
  Logger->Log("Pixel format chosen");
  // The pixel format was set when the window was made; a window made
  // without OpenGL has none.
  SDL_Window* Window = WindowOf(Viewport);
  Logger->Guard(PixelFormat != SDL_PIXELFORMAT_UNKNOWN && (SDL_GetWindowFlags(Window) & SDL_WINDOW_OPENGL),
                "Can't Set The PixelFormat.");
  Logger->Log("Pixel format set");

  RequestNoVersion();
  SDL_GLContext RC = SDL_GL_CreateContext(Window);  // current from here on
  Logger->Guard(RC, "Can't Create A GL Rendering Context.");
  Logger->Log("OpenGL rendering context created");
  int Colour[3] = {}, Depth = 0, Stencil = 0;
  SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &Colour[0]);
  SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &Colour[1]);
  SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &Colour[2]);
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &Depth);
  SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &Stencil);
  Logger->Log("Pixel format of the context: colour " + std::to_string(Colour[0]) + "/" + std::to_string(Colour[1]) +
              "/" + std::to_string(Colour[2]) + ", depth " + std::to_string(Depth) + ", stencil " +
              std::to_string(Stencil) + " bits");
  RenderingContext = RC;
  // Frames are not held back to the display's refresh (nor under Xvfb).
  SDL_GL_SetSwapInterval(0);
  Logger->Guard(LoadGLEntryPoints(), "OpenGL Initialization Failed.");
}

void tPrimaryRenderingTarget::SwapBuffers() { SDL_GL_SwapWindow(WindowOf(Viewport)); }

void tPrimaryRenderingTarget::MakeCurrent() {
  Logger->Guard(SDL_GL_MakeCurrent(WindowOf(Viewport), RenderingContext) == 0,
                "Can't Activate The GL Rendering Context.");
  // An off-screen target draws in this same context: drawing returns to the
  // window's own framebuffer and size, as with a context of its own.
  GL.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GL.glViewport(0, 0, Viewport->GetViewportWidth(), Viewport->GetViewportHeight());
}

int32_t tPrimaryRenderingTarget::ChoosePixelFormat() {
  tProcScope Trail("tPrimaryRenderingTarget.ChoosePixelFormat()");
  Logger->Log("GL device context created sucessfully");
  // The viewport asked for BitsPerPixel, zBufferBits, stencil 8 and double
  // buffering before it made the window (RequestPixelFormat).
  return static_cast<int32_t>(SDL_GetWindowPixelFormat(WindowOf(Viewport)));
}

// ---- tPBuffer ----

void tPBuffer::Init() {
  tProcScope Trail("tPBuffer.Init()");
  tRenderingTarget::Init();
  Width = Height = 0;
  PBufferRContext = nullptr;
  PBuffer = ColorBuffer = DepthStencilBuffer = 0;
  Binded = false;
}

void tPBuffer::OverrideTargetDimensions(int32_t NewWidth, int32_t NewHeight) {
  Width = NewWidth;
  Height = NewHeight;
}

int32_t tPBuffer::ChoosePixelFormat() {
  tProcScope Trail("tPBuffer.ChoosePixelFormat()");
  // 32 colour bits as RGBA of 8 bits each; depth 24 and stencil 8 share one buffer.
  return GL_RGBA8;
}

void tPBuffer::CreateContext() {
  tProcScope Trail("tPBuffer.CreateContext()");
  Logger->Log("Preparing attributes...");
  if (Width == 0) Width = Viewport->GetViewportWidth();
  if (Height == 0) Height = Viewport->GetViewportHeight();
  Logger->Log("Choosing pixel format...");
  const int32_t Format = ChoosePixelFormat();

  Logger->Log("Creating P-Buffer...");
  // Made in the current context, so textures and display lists are shared
  // with the window by being in one context.
  PBufferRContext = SDL_GL_GetCurrentContext();
  GL.glGenRenderbuffers(1, &ColorBuffer);
  GL.glBindRenderbuffer(GL_RENDERBUFFER, ColorBuffer);
  GL.glRenderbufferStorage(GL_RENDERBUFFER, static_cast<GLenum>(Format), Width, Height);
  GL.glGenRenderbuffers(1, &DepthStencilBuffer);
  GL.glBindRenderbuffer(GL_RENDERBUFFER, DepthStencilBuffer);
  GL.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, Width, Height);
  GL.glBindRenderbuffer(GL_RENDERBUFFER, 0);

  GLint Previous = 0;
  GL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &Previous);
  GL.glGenFramebuffers(1, &PBuffer);
  GL.glBindFramebuffer(GL_FRAMEBUFFER, PBuffer);
  GL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ColorBuffer);
  GL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, DepthStencilBuffer);
  const GLenum Status = GL.glCheckFramebufferStatus(GL_FRAMEBUFFER);
  GL.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(Previous));
  char Code[16];
  snprintf(Code, sizeof Code, "0x%04X", Status);
  Logger->Guard(Status == GL_FRAMEBUFFER_COMPLETE, "Can't create the P-Buffer: framebuffer status ", Code);
}

void tPBuffer::MakeCurrent() {
  Logger->Guard(IsAvailable(), "P-Buffer is lost");
  GL.glBindFramebuffer(GL_FRAMEBUFFER, PBuffer);
  GL.glViewport(0, 0, Width, Height);
}

void tPBuffer::DeleteContext() {
  if (!PBuffer) return;
  ReleaseTexture();
  // Deleting the framebuffer that is drawn into makes GL draw into the
  // window's again; the context stays the primary one.
  GL.glDeleteFramebuffers(1, &PBuffer);
  GL.glDeleteRenderbuffers(1, &ColorBuffer);
  GL.glDeleteRenderbuffers(1, &DepthStencilBuffer);
  PBuffer = ColorBuffer = DepthStencilBuffer = 0;
}

// A framebuffer object is not lost on a display-mode change; it is there
// while GL knows its name.
bool tPBuffer::IsAvailable() { return PBuffer != 0 && GL.glIsFramebuffer(PBuffer); }

void tPBuffer::Restore() { Logger->Guard(IsAvailable(), "P-Buffer is lost"); }

void tPBuffer::BindTexture() {
  if (Binded) return;
  GLint PreviousRead = 0;
  GL.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &PreviousRead);
  GL.glBindFramebuffer(GL_READ_FRAMEBUFFER, PBuffer);
  GL.glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 0, 0, Width, Height, 0);
  GL.glGenerateMipmap(GL_TEXTURE_2D);
  GL.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(PreviousRead));
  Binded = true;
}

// The texture holds a copy: nothing is given back but the right to copy again.
void tPBuffer::ReleaseTexture() { Binded = false; }

// ---- tPixelFormatAttribs ----

void tPixelFormatAttribs::ClearAttribs() {
  for (int32_t& A : IAttribs) A = 0;
  for (float& A : FAttribs) A = 0;
  NFAttribs = NIAttribs = 0;
}

void tPixelFormatAttribs::SetIAttrib(int32_t Attrib, int32_t Value) {
  Logger->Guard(NIAttribs < MaxPairs, "Too many pixel format attributes (at most 32)");
  IAttribs[2 * NIAttribs] = Attrib;
  IAttribs[2 * NIAttribs + 1] = Value;
  ++NIAttribs;
}

void tPixelFormatAttribs::SetFAttrib(int32_t Attrib, float Value) {
  Logger->Guard(NFAttribs < MaxPairs, "Too many pixel format attributes (at most 32)");
  FAttribs[2 * NFAttribs] = static_cast<float>(Attrib);
  FAttribs[2 * NFAttribs + 1] = Value;
  ++NFAttribs;
}
