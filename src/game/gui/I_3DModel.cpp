#include "I_3DModel.h"

#include <cmath>

#include "Globals.h"
#include "M_Matrix.h"
#include "M_Trans.h"
#include "O_Engine.h"
#include "O_Mesh.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_ResourcesManager.h"
#include "O_Viewport.h"
#include "Q_KeyCodes.h"
#include "Utils.h"

Q_DEFINE_CLASS(tGUI3DModel, tGUIPanel)

namespace {

constexpr double FullTurn = 65536;

double WrapTurn(double Units) {
  const double T = std::fmod(Units, FullTurn);
  return T < 0 ? T + FullTurn : T;
}

}  // namespace

void tGUI3DModel::Init(const std::string& Param) {
  tProcScope Trail("tGUI3DModel.Init(" + Param + ")");
  tGUIPanel::Init(Param);
  // The panel's update fills a bevelled rectangle it never draws: it needs
  // the geometry, and a shader set (none) to count as loaded.
  AllocateGeometry(12, PRIM_POLYGON);
  SetShader(nullptr);
  SetText(GetRegionTitle());
  LoadModel(TextBuffer);
  Turn = 0;
  Drift = StartDrift;
  Speed = StartSpeed;
  Locked = false;
}

void tGUI3DModel::Done() {
  tProcScope Trail("tGUI3DModel.Done()");
  if (Mesh) DisposeObject(Mesh);
  tGUIPanel::Done();
}

void tGUI3DModel::LoadModel(const std::string& Text) {
  const std::string SizeText = GetToken(Text, 2);
  if (!IsCorrectInt(SizeText) || Str2Int(SizeText) <= 0)
    Logger->Fatal("Only positive size meshes allowed: the 3D model's \"" + Text + "\" gives the size \"" + SizeText +
                  "\"; it is <mesh file> <size>, the size a whole number of 1 or more" + ReadingPlace());
  Size = Str2Int(SizeText);
  Logger->Log("Initialized size: " + GetToken(Text, 2));
  Mesh = static_cast<tMeshResource*>(Resources->LoadMesh(GetToken(Text, 1), static_cast<float>(Size)));
}

void tGUI3DModel::GUI_MouseLeft(tPoint Pnt, bool KeyState) {
  tGUIPanel::GUI_MouseLeft(Pnt, KeyState);
  Locked = KeyState;
  const tMouseCursorInformation* M = Engine->Viewport->GetMouseCursorInfo();
  LastMouseX = M->MouseX;
  LastMouseY = M->MouseY;
}

tGUIMessage tGUI3DModel::GUI_Timer(float DeltaSeconds) {
  if (!FBindedConsoleVariable.empty()) {
    std::string Value;
    GetBoundVar(Value);
    if (Value != TextBuffer) {
      SetText(Value);
      DisposeObject(Mesh);
      for (int32_t I = 0; I < TotalItems; ++I)
        if (TextItems[I].ItemText == Value) {
          Value = TextItems[I].ItemValue;
          break;
        }
      LoadModel(Value);
      Drift = StartDrift;
      Speed = StartSpeed;
    }
  }
  if (Locked) {
    TurnWithMouse();
  } else {
    Turn = WrapTurn(Turn + static_cast<double>(Speed) * DeltaSeconds);
  }
  return tGUIPanel::GUI_Timer(DeltaSeconds);
}

void tGUI3DModel::TurnWithMouse() {
  // The button's state comes from the input device, so a release anywhere,
  // even outside the widget, ends the drag; this step's motion still counts.
  if (!Engine->Viewport->GetInputDevice()->IsKeyDown(KeyLButton)) Locked = false;
  const tMouseCursorInformation* M = Engine->Viewport->GetMouseCursorInfo();
  const int32_t DX = M->MouseX - LastMouseX, DY = M->MouseY - LastMouseY;
  LastMouseX = M->MouseX;
  LastMouseY = M->MouseY;
  Speed = DX * 1000;
  Turn = WrapTurn(Turn + DX * 100);
  Drift += DY * 150;
  if (Drift > MaxDrift) Drift = MaxDrift;
  if (Drift < MinDrift) Drift = MinDrift;
}

tMatrix4 tGUI3DModel::ModelView(float WorldFOV, int32_t ViewportWidth, int32_t ViewportHeight) const {
  // The mesh's shaders select the world's perspective (its field of view over
  // the whole window). Scaling the eye's x and y by the ratio of the widget's
  // own perspective to the world's gives exactly the widget's perspective,
  // without touching the projection the world keeps using.
  const tMatrix4 Own = M_Perspective(FieldOfView, static_cast<float>(W) / static_cast<float>(H), 1, 100);
  const tMatrix4 World =
      M_Perspective(WorldFOV, static_cast<float>(ViewportWidth) / static_cast<float>(ViewportHeight), 1, 100);
  tMatrix4 R = Identity_Matrix4;
  MRotateMatrixXF(&R, Drift);
  MRotateMatrixZF(&R, GetAngle());
  tMatrix4 T = Identity_Matrix4;
  MTranslateMatrixZF(&T, -Distance);
  MScaleMatrixF(&T, Own(1, 1) / World(1, 1), Own(2, 2) / World(2, 2), 1);
  return R * T;
}

void tGUI3DModel::Render() {
  if (W <= 0 || H <= 0) return;
  tRenderDevice* Renderer = Engine->Renderer;
  const int32_t VW = Engine->Viewport->GetViewportWidth(), VH = Engine->Viewport->GetViewportHeight();
  const tMatrix4 MV = ModelView(Renderer->GetFOV(), VW, VH);
  // GL counts viewport rows from the bottom of the window.
  Renderer->SetViewport(X, VH - Y1, W, H);
  Renderer->BeginTransform(QFT_REPLACE, &MV);
  Mesh->RenderSubMeshes();
  Renderer->EndTransform(QFT_REPLACE);
  Renderer->SetViewport(0, 0, VW, VH);
}
