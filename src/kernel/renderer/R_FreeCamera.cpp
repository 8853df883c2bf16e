#include "R_FreeCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Globals.h"
#include "M_Matrix.h"
#include "M_Tabs.h"
#include "M_Vector.h"
#include "O_Console.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_Viewport.h"
#include "O_World.h"
#include "Utils.h"

Q_DEFINE_CLASS(tFreeCamera, tCamera)

namespace {

constexpr int32_t MaxVertAngle = 34560;
constexpr int32_t MaxBank = 7680;

// Values beyond 32 bits are held at the limit, so a huge value written to a
// variable or given to a command never overflows the arithmetic.
int32_t Clamp32(double Value) {
  if (!(Value > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (Value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(Value);
}

// Rounds to the nearest integer, halves to even.
int32_t Round(double Value) { return Clamp32(std::nearbyint(Value)); }

int32_t AddAngle(int32_t Angle, int32_t Delta) { return Clamp32(static_cast<double>(Angle) + Delta); }

// The heading counts only by its low 16 bits, so it wraps instead of stopping.
int32_t AddHeading(int32_t Angle, int32_t Delta) {
  return static_cast<int32_t>(static_cast<uint32_t>(Angle) + static_cast<uint32_t>(Delta));
}

// A command's value: blanks and tabs, an optional sign and decimal digits,
// nothing after them, within 32 bits.
bool ReadCommandInt(const std::string& Text, int32_t& Value) {
  size_t P = Text.find_first_not_of(" \t");
  if (P == std::string::npos) return false;
  const bool Negative = Text[P] == '-';
  if (Text[P] == '+' || Text[P] == '-') ++P;
  if (P == Text.size()) return false;
  int64_t N = 0;
  for (; P < Text.size(); ++P) {
    if (Text[P] < '0' || Text[P] > '9') return false;
    N = N * 10 + (Text[P] - '0');
    if (N > int64_t{1} << 31) return false;
  }
  if (Negative) N = -N;
  if (N > std::numeric_limits<int32_t>::max()) return false;
  Value = static_cast<int32_t>(N);
  return true;
}

}  // namespace

void tFreeCamera::Init() {
  tProcScope Trail("tFreeCamera.Init()");
  // First: the camera replaced here takes back the command names used below.
  tCamera::Init();
  SetDefaultConfig();
  Registrations.AddVars({{"CameraX", &CameraPosition.X},
                         {"CameraY", &CameraPosition.Y},
                         {"CameraZ", &CameraPosition.Z},
                         {"TargetX", &CameraTarget.X},
                         {"TargetY", &CameraTarget.Y},
                         {"TargetZ", &CameraTarget.Z},
                         {"VertAngle", &VertAngle},
                         {"HorizAngle", &HorizAngle},
                         {"Rotation", &Rotation},
                         {"LookUp", &LookUp},
                         {"LookDown", &LookDown},
                         {"LookLeft", &LookLeft},
                         {"LookRight", &LookRight},
                         {"MoveUp", &MoveUp},
                         {"MoveDown", &MoveDown},
                         {"MoveLeft", &MoveLeft},
                         {"MoveRight", &MoveRight},
                         {"RotateCamera", &RotateCamera},
                         {"RaiseCamera", &RaiseCamera},
                         {"LeaveCamera", &LeaveCamera},
                         {"CameraDeltaAngle", &CameraDeltaAngle},
                         {"CameraSpeed", &CameraSpeed},
                         {"FlightMode", &FlightMode},
                         {"MouseLook", &MouseLook}});
  Registrations.AddCommand("StopCamera", ConsoleProc(this, &tFreeCamera::StopCameraC));
  Registrations.AddCommand("FOV", ConsoleProc(this, &tFreeCamera::FOVC));
  Registrations.AddCommand("ZoomIn", ConsoleProc(this, &tFreeCamera::ZoomInC));
  Registrations.AddCommand("ZoomOut", ConsoleProc(this, &tFreeCamera::ZoomOutC));
  // The answer is not needed: a world without a terrain ends the program here,
  // since the camera keeps itself above the terrain.
  Engine->GetWorld()->GetTerrainForPoint(CameraPosition);
}

void tFreeCamera::Done() {
  tProcScope Trail("tFreeCamera.Done()");
  // The variables stay defined, keeping the camera's last values, but no
  // longer point into this object.
  Registrations.TakeBack();
  tCamera::Done();
}

void tFreeCamera::SetDefaultConfig() {
  CameraPosition = {64, 64, 32};
  CameraTarget = {128, 128, 128};
  FOV = 70;
  TrackTarget = false;
  VertAngle = 0x5600;
  HorizAngle = 0x1C00;
  Rotation = 0;
  FlightMode = true;
  CameraDeltaAngle = 65536;
  CameraSpeed = 50.0f;
  StopCameraC("");
  Engine->Renderer->SetFOV(static_cast<float>(FOV));
}

tMatrix4 tFreeCamera::GetViewingTransformation() {
  TransformMatrix = Identity_Matrix4;
  MRotateMatrixF(&TransformMatrix, tAngle16(-VertAngle), tAngle16(Rotation), tAngle16(HorizAngle));
  MTranslateMatrixF(&TransformMatrix, -CameraPosition.X, -CameraPosition.Y, -CameraPosition.Z);
  return TransformMatrix;
}

tVector3 tFreeCamera::GetViewingDirection() {
  const uint16_t H = tAngle16(HorizAngle).Units, V = tAngle16(VertAngle).Units;
  return {SinTable[H], CosTable[H], -CosTable[V]};
}

void tFreeCamera::SetViewingDirection(const tVector3& D) {
  PositionChanged = true;
  constexpr float Scale = 32768.0f / std::numbers::pi_v<float>;
  if (std::fabs(D.Y) > 0.001f) {
    const float Angle = std::atan(D.X / D.Y);
    HorizAngle = Round(static_cast<double>(Angle * Scale)) - 32768;
    if (D.Y > 0) HorizAngle += 32768;
  }
  // The pitch follows any direction with a horizontal part, along the axes
  // too: an aircraft flying due north is looked at from above as well.
  if (std::hypot(D.X, D.Y) > 0.01f) {
    tVector3 N = D;
    Normalize(N);
    const float Angle = std::acos(N.Z);
    VertAngle = 32768 - Round(static_cast<double>(Angle * Scale));
  }
}

void tFreeCamera::TrackInput() {
  if (Console->IsPlayingDemo()) return;  // a demo steers the camera alone
  const tMouseCursorInformation& I = *Engine->Viewport->GetMouseCursorInfo();
  const int32_t W = I.HalfWidth, H = I.HalfHeight;
  if (MouseLook) {
    // Edge scrolling may have left a flag set; the lines run after this step.
    if (I.MouseX == -W) Console->QueryCommand("Set MoveLeft False");
    if (I.MouseX == W - 1) Console->QueryCommand("Set MoveRight False");
    if (I.MouseY == -H) Console->QueryCommand("Set MoveUp False");
    if (I.MouseY == H - 1) Console->QueryCommand("Set MoveDown False");
    // The whole motion since the last step turns the camera, however many moves it holds.
    if (I.CenterOffsX != 0 || I.CenterOffsY != 0) {
      const int32_t V = Round(I.CenterOffsY * 0.05 * 1024);
      const int32_t D = Round(I.CenterOffsX * 0.05 * 1024);
      Console->SendCommand("Add HorizAngle " + Int2Str(D), true);
      Console->SendCommand("Add VertAngle " + Int2Str(V), true);
    }
    Engine->Viewport->CenterMouse();  // after the reading: it starts the next step's motion from nothing
    return;
  }
  // Each edge holds its flag while the cursor rests on it and lets go once it leaves.
  auto Edge = [](bool AtEdge, bool WasAtEdge, const char* Flag) {
    if (AtEdge)
      Console->SendCommand(std::string("Set ") + Flag + " True", true);
    else if (WasAtEdge)
      Console->SendCommand(std::string("Set ") + Flag + " False", true);
  };
  Edge(I.MouseX <= -W, I.OldMouseX <= -W, "MoveLeft");
  Edge(I.MouseX >= W - 1, I.OldMouseX >= W - 1, "MoveRight");
  Edge(I.MouseY <= -H, I.OldMouseY <= -H, "MoveUp");
  Edge(I.MouseY >= H - 1, I.OldMouseY >= H - 1, "MoveDown");
}

void tFreeCamera::Tick(float DeltaSeconds) {
  TrackInput();
  // A change made between steps (a console line, a variable, the aircraft) counts too.
  PositionChanged = CameraPosition.X != OldCameraPosition.X || CameraPosition.Y != OldCameraPosition.Y ||
                    CameraPosition.Z != OldCameraPosition.Z || VertAngle != OldVertAngle ||
                    HorizAngle != OldHorizAngle || Rotation != OldRotation;
  OldCameraPosition = CameraPosition;
  OldVertAngle = VertAngle;
  OldHorizAngle = HorizAngle;
  OldRotation = Rotation;

  // A paused engine steps with 0: the camera flies on at the measured rate.
  const float dt = DeltaSeconds == 0 ? 1.0f / Engine->CurrentTickRate : DeltaSeconds;
  const float Dist = dt * CameraSpeed;
  const int32_t A = Round(static_cast<double>(CameraDeltaAngle) * dt);
  float& X = CameraPosition.X;
  float& Y = CameraPosition.Y;
  float& Z = CameraPosition.Z;
  auto S = [&] { return SinTable[tAngle16(HorizAngle).Units]; };
  auto C = [&] { return CosTable[tAngle16(HorizAngle).Units]; };

  const bool Any = LookUp || LookDown || LookLeft || LookRight || MoveRight || MoveLeft || MoveUp || MoveDown ||
                   RaiseCamera || LeaveCamera;
  if (LookUp) VertAngle = AddAngle(VertAngle, A);
  if (LookDown) VertAngle = AddAngle(VertAngle, -A);
  if (LookLeft) {
    HorizAngle = AddHeading(HorizAngle, -A);
    if (FlightMode && Rotation < MaxBank) Rotation += 512;
  }
  if (LookRight) {
    HorizAngle = AddHeading(HorizAngle, A);
    if (FlightMode && Rotation > -MaxBank) Rotation -= 512;
  }
  if (MoveRight) {
    if (RotateCamera) {
      HorizAngle = AddHeading(HorizAngle, A);
    } else {
      X = X + Dist * C();
      Y = Y - Dist * S();
    }
  }
  if (MoveLeft) {
    if (RotateCamera) {
      HorizAngle = AddHeading(HorizAngle, -A);
    } else {
      X = X - Dist * C();
      Y = Y + Dist * S();
    }
  }
  if (MoveUp) {
    if (RotateCamera) {
      VertAngle = AddAngle(VertAngle, A);
    } else {
      X = X + Dist * S();
      Y = Y + Dist * C();
    }
  }
  if (MoveDown) {
    if (RotateCamera) {
      VertAngle = AddAngle(VertAngle, -A);
    } else {
      X = X - Dist * S();
      Y = Y - Dist * C();
    }
  }
  if (RaiseCamera) Z = Z + Dist;
  if (LeaveCamera) Z = Z - Dist;
  if (Any) PositionChanged = true;

  // Flight mode levels the bank out by 256 a step, against any turn.
  if (FlightMode) {
    if (Rotation > 0) Rotation -= 256;
    if (Rotation < 0) Rotation += 256;
  }
  VertAngle = std::clamp(VertAngle, 0, MaxVertAngle);
  HorizAngle &= 0xFFFF;
  if (PositionChanged) KeepAboveTerrain();
}

void tFreeCamera::KeepAboveTerrain() {
  // After a reset the world may have no terrain left; its question would end the program.
  tWorld* World = Engine->GetWorld();
  if (!World->HasTerrain()) return;
  tTerrain* Terrain = World->GetTerrainForPoint(CameraPosition);
  const float Lowest = Terrain->GetLowestCameraHeight(Round(CameraPosition.X), Round(CameraPosition.Y));
  if (CameraPosition.Z < Lowest) CameraPosition.Z = Lowest;
}

void tFreeCamera::StopCameraC(const std::string& Params) {
  LookUp = LookDown = LookLeft = LookRight = false;
  MoveUp = MoveDown = MoveLeft = MoveRight = false;
  RotateCamera = RaiseCamera = LeaveCamera = false;
  MouseLook = false;
}

void tFreeCamera::ApplyFOV(int64_t Value, bool ShowTip) {
  FOV = static_cast<int32_t>(std::clamp<int64_t>(Value, 1, 160));
  if (ShowTip) Console->DisplayInfoTip("FOV=" + Int2Str(FOV));
  PositionChanged = true;
  Engine->Renderer->SetFOV(static_cast<float>(FOV));
}

void tFreeCamera::FOVC(const std::string& Params) {
  int32_t N = 0;
  if (!ReadCommandInt(Params, N)) {
    Console->Display("Usage: FOV <angle>");
    return;
  }
  ApplyFOV(N, false);
}

void tFreeCamera::Zoom(const std::string& Params, int32_t Sign, const std::string& Usage) {
  int32_t N = 0;
  if (!ReadCommandInt(Params, N)) {
    Console->Display(Usage);
    return;
  }
  ApplyFOV(FOV + Sign * static_cast<int64_t>(N), true);
}

void tFreeCamera::ZoomInC(const std::string& Params) { Zoom(Params, -1, "Usage: ZoomIn <delta angle>"); }

void tFreeCamera::ZoomOutC(const std::string& Params) { Zoom(Params, 1, "Usage: ZoomOut <delta angle>"); }
