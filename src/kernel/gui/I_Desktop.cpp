/*
 * Sets up the root view of the interface and draws the software cursor. Init allocates one
 * four-cornered square and loads a shader for each visible cursor form, so changing form swaps
 * only the shader. RenderCursor reads the form from Engine->GUI and shifts the square to the mouse
 * position, so it depends on Init having run. Done disposes the square before the base class
 * finishes and leaves the shaders, which came through Resources, alone.
 */
#include "I_Desktop.h"

#include "Globals.h"
#include "M_Matrix.h"
#include "O_Engine.h"
#include "O_GUIManager.h"
#include "O_GeometryServer.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_ResourcesManager.h"
#include "O_Shader.h"
#include "O_VertexArray.h"

Q_DEFINE_CLASS(tGUIDesktop, tGUIView)

namespace {
}

void tGUIDesktop::Init() {
  tGUIView::Init("0 0 1 1 Desktop");
  // The desktop is the background, not a view the player clicks: a button
  // pressed where no other view is goes on to the console, its bindings and
  // the game (the aircraft fires with the left button it lets through).
  SetKeyFilter({});
  tRenderDevice* Renderer = Engine->Renderer;
  FSoftCursor = Renderer->VertexArrayManager->AllocateVA(4, 3, GN_FALSE, PRIM_POLYGON);
  FArrowCursorShader = static_cast<tShaderResource*>(Resources->LoadShader("interface\\shaders\\cursors\\arrow.shader"));
  FSizeNWSECursorShader =
      static_cast<tShaderResource*>(Resources->LoadShader("interface\\shaders\\cursors\\sizenwse.shader"));
  FSizeAllCursorShader = static_cast<tShaderResource*>(Resources->LoadShader("interface\\shaders\\cursors\\sizeall.shader"));
  Renderer->GeometryServer->CreateRect(FSoftCursor, 0, 0, CursorSize, CursorSize, 0);
}

void tGUIDesktop::Done() {
  tProcScope Trail("tGUIDesktop.Done()");
  if (FSoftCursor) tQObject::DisposeObject(FSoftCursor);
  tGUIView::Done();
}

void tGUIDesktop::RenderCursor() {
  const tCursorForm Form = Engine->GUI->GetCursorForm();
  // The pixel of the square that lies on the mouse position, equal in x and y. With the mouse at
  // (100, 50) the arrow's square starts at (98, 48); a resize or move cursor is centred, 32 / 2 =
  // 16, and starts at (84, 34).
  const int32_t HotSpot = Form == CFORM_ARROW ? 2 : Form == CFORM_NOCURSOR ? 0 : CursorSize / 2;
  tMatrix4 M = Identity_Matrix4;
  MTranslateMatrixF(&M, static_cast<float>(FMousePos.X - HotSpot), static_cast<float>(FMousePos.Y - HotSpot), 0);
  tRenderDevice* Renderer = Engine->Renderer;
  Renderer->BeginTransform(QFT_MULT, &M);
  switch (Form) {
    case CFORM_NOCURSOR: break;
    case CFORM_ARROW: Renderer->AddBuffer(FSoftCursor, FArrowCursorShader); break;
    case CFORM_CORNERRESIZE: Renderer->AddBuffer(FSoftCursor, FSizeNWSECursorShader); break;
    case CFORM_MOVE: Renderer->AddBuffer(FSoftCursor, FSizeAllCursorShader); break;
    default: Logger->Fatal("Unknown cursor form");
  }
  Renderer->EndTransform(QFT_MULT);
}
