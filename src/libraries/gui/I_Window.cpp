/*
 * Builds a window from seven pieces of geometry, draws it with its children clipped, and turns
 * mouse input and timer calls into highlights, rolling and closing. Update places every piece from
 * the region's edges, so it must follow a change of size or position. Render starts the clipping
 * and PostRender ends it, with the children drawn in between. The close button only sets
 * RequestingClose; GUI_Timer then takes the window from maximized through minimized to shrunk, and
 * at last asks for it to be closed.
 */
#include "I_Window.h"

#include "O_Engine.h"
#include "O_GUIManager.h"
#include "O_GeometryServer.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_Shader.h"
#include "O_VertexArray.h"
#include "R_Colors.h"

Q_DEFINE_CLASS(tGUIWindow, tGUIPanel)

namespace {

// One more array of the window's own, besides the panel's body.
tVertexArray* NewGeometry(int32_t Count, tPrimitive Primitive) {
  return Engine->Renderer->VertexArrayManager->AllocateVA(Count, 3, GN_FALSE, Primitive);
}

}  // namespace

void tGUIWindow::Init(const std::string& Param) {
  tGUIPanel::Init(Param);
  const auto Shader = [](const char* Name) {
    return LoadShader(std::string("interface\\shaders\\") + Name + ".shader");
  };
  AllocateGeometry(4, PRIM_QUADS);
  SetBevelRadius(10);
  SetShader(Shader("windowback"));
  CaptionShader = Shader("window");
  CaptionHighlightShader = Shader("window_high");
  CaptionGeometry = NewGeometry(12, PRIM_POLYGON);
  LeftBorderGeometry = NewGeometry(4, PRIM_QUADS);
  LeftBorderShader = Shader("vborder_left");
  RightBorderGeometry = NewGeometry(4, PRIM_QUADS);
  RightBorderShader = Shader("vborder_right");
  BottomBorderGeometry = NewGeometry(4, PRIM_QUADS);
  BottomBorderShader = Shader("bborder");
  ResizeCornerGeometry = NewGeometry(3, PRIM_TRIANGLES);
  ResizeCornerShader = Shader("resizecorner");
  ResizeCornerHighlightShader = Shader("resizecorner_highlight");
  CloseButtonGeometry = NewGeometry(4, PRIM_QUADS);
  CloseButtonShader = Shader("close");
  CloseButtonHighlightShader = Shader("close_highlight");
  CloseButtonCaptionHighlightedShader = Shader("close_caption_highlight");
  // The title's font; a FONT parameter added later replaces it through SetFont.
  SetFont("\"Arial\" 8 16 I");
  ResizeCornerButtonHighlighted = false;
  CloseButtonHighlighted = false;
  RequestingClose = false;
  // Shown first as its caption alone; the view's timer unrolls it to
  // MaximizeHeight, the layout's height.
  FRegionState = REGION_MAXIMIZING;
  H = CaptionHeight;
  Y1 = Y + H;
}

void tGUIWindow::Done() {
  // Pointers to the members let DisposeObject work on the members themselves. The body's Geometry
  // is not listed, being left to the panel.
  for (tVertexArray** Piece : {&CaptionGeometry, &LeftBorderGeometry, &RightBorderGeometry, &BottomBorderGeometry,
                               &ResizeCornerGeometry, &CloseButtonGeometry})
    if (*Piece) tQObject::DisposeObject(*Piece);
  tGUIPanel::Done();
}

int32_t tGUIWindow::SuggestMinimalWidth() {
  // A title of ten characters gives 16 + 8 * (10 + 4) = 128 pixels.
  return CloseButtonSize + TitleCharWidth * (static_cast<int32_t>(GetRegionTitle().size()) + 4);
}

bool tGUIWindow::CaptionCloseButtonContains(tPoint Pnt) {
  // Tested before Screen2Local changes Pnt, since CaptionContains takes the screen point.
  if (!CaptionContains(Pnt)) return false;
  Screen2Local(Pnt);
  // With W = 200 the button takes local x 184 to 200, over the caption's full height.
  return Pnt.X >= W - CloseButtonSize && Pnt.X <= W;
}

bool tGUIWindow::ContainsRightCorner(tPoint Pnt) {
  return !CaptionCloseButtonContains(Pnt) && tGUIPanel::ContainsRightCorner(Pnt);
}

void tGUIWindow::Update() {
  tGeometryServer* GS = Engine->Renderer->GeometryServer;
  const auto F = [](int32_t V) { return static_cast<float>(V); };
  GS->CreateTriangle(ResizeCornerGeometry, F(X1), F(Y1), -16, 16, 0);
  // Starting at 21, the body reaches under the last row of the 22-pixel caption, which leaves no
  // gap between them.
  GS->CreateRect(Geometry, F(X + BorderWidth), F(Y + 21), F(X1 - BorderWidth), F(Y1 - BorderWidth), 0);
  GS->CreateRect(CloseButtonGeometry, F(X1 - CloseButtonSize), F(Y + 2), F(X1), F(Y + 18), 0);
  GS->CreateBevelRect(CaptionGeometry, F(X - 5), F(Y), F(X1 + 5), F(Y + CaptionHeight), 0, F(BevelRadius));
  GS->CreateRect(LeftBorderGeometry, F(X), F(Y + 11), F(X + BorderWidth), F(Y1), 0);
  GS->CreateRect(RightBorderGeometry, F(X1 - BorderWidth), F(Y + 11), F(X1), F(Y1), 0);
  GS->CreateRect(BottomBorderGeometry, F(X), F(Y1 - BorderWidth), F(X1), F(Y1), 0);
}

void tGUIWindow::Render() {
  tRenderDevice* R = Engine->Renderer;
  // The borders and the corner are drawn before the mask begins, so they are neither part of it
  // nor clipped by it.
  R->AddBuffer(LeftBorderGeometry, LeftBorderShader);
  R->AddBuffer(RightBorderGeometry, RightBorderShader);
  R->AddBuffer(BottomBorderGeometry, BottomBorderShader);
  R->AddBuffer(ResizeCornerGeometry, ResizeCornerButtonHighlighted ? ResizeCornerHighlightShader : ResizeCornerShader);
  // Body and caption make the mask; the title, the close button and the
  // children are then drawn only inside them, until PostRender.
  R->BeginTransform(QFT_BEGINMASK, nullptr);
  tGUIPanel::Render();
  R->AddBuffer(CaptionGeometry, CaptionHighlighted ? CaptionHighlightShader : CaptionShader);
  R->BeginTransform(QFT_USEMASK, nullptr);
  const std::string Title = GetRegionTitle();
  // Glyphs appear about 35 pixels below the Y given, so Y - 24 puts their middle at Y + 11, half
  // the 22-pixel caption. CenterTextVertical would centre the title in the whole height H instead.
  OutTextXY(CenterTextHorizontal(Title), Y - 24, Title, &QC_RED);
  tShaderResource* Close = CloseButtonShader;
  if (CloseButtonHighlighted) {
    Close = CloseButtonHighlightShader;
  } else if (CaptionHighlighted) {
    Close = CloseButtonCaptionHighlightedShader;
  }
  R->AddBuffer(CloseButtonGeometry, Close);
  if (RequestingClose) OutTextXY(20, 20, "Closing...", &QC_FLESH);
}

void tGUIWindow::PostRender() { Engine->Renderer->EndTransform(QFT_USEMASK); }

void tGUIWindow::GUI_MouseInside(tPoint Pnt) {
  tGUIPanel::GUI_MouseInside(Pnt);
  // Set first, because the cursor and the caption highlight below both depend on it.
  CloseButtonHighlighted = CaptionCloseButtonContains(Pnt);
  tCursorForm Form = CFORM_ARROW;
  if (ContainsRightCorner(Pnt)) {
    Form = CFORM_CORNERRESIZE;
  } else if (CaptionContains(Pnt) && !CloseButtonHighlighted) {
    Form = CFORM_MOVE;
  }
  Engine->GUI->SetCursorForm(Form);
  ResizeCornerButtonHighlighted = FBeenSized || ContainsRightCorner(Pnt);
  CaptionHighlighted = CaptionContains(Pnt) && !CloseButtonHighlighted;
}

void tGUIWindow::GUI_MouseOutside(tPoint Pnt) {
  tGUIPanel::GUI_MouseOutside(Pnt);
  Engine->GUI->SetCursorForm(CFORM_ARROW);
  CaptionHighlighted = false;
  CloseButtonHighlighted = false;
  // The corner stays lit while a resize that started on it goes on.
  ResizeCornerButtonHighlighted = FBeenSized;
}

void tGUIWindow::GUI_MouseLeft(tPoint Pnt, bool KeyState) {
  tGUIPanel::GUI_MouseLeft(Pnt, KeyState);
  // Nothing but Init clears this flag, so a press on the button commits the window to closing.
  if (KeyState && CaptionCloseButtonContains(Pnt)) RequestingClose = true;
}

void tGUIWindow::GUI_LDoubleClick(tPoint Pnt) {
  if (!CaptionContains(Pnt)) return;
  // While an animation runs the state is neither of these two, and the double-click does nothing.
  if (FRegionState == REGION_MINIMIZED) {
    Maximize();
  } else if (FRegionState == REGION_MAXIMIZED) {
    Minimize();
  }
}

tGUIMessage tGUIWindow::GUI_Timer(float DeltaTime) {
  if (FRegionState == REGION_SHRINKED) {
    // Queued before the close is requested, since the command list goes away with the window.
    ExecuteCommandsStack(true);
    return GUIMSG_REQUEST_CLOSE;
  }
  // Closing rolls the window up first, then shrinks it.
  if (RequestingClose) {
    // Closing an open window takes many calls: Minimize starts the rolling, the base timer takes a
    // step per call, and the call that finds the window minimized starts the shrinking.
    if (IsMinimized()) FRegionState = REGION_SHRINKING;
    if (IsMaximized()) Minimize();
  }
  return tGUIPanel::GUI_Timer(DeltaTime);
}
