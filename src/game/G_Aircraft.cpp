#include "G_Aircraft.h"

#include <algorithm>
#include <cmath>

#include "G_Weapon.h"
#include "Globals.h"
#include "M_Matrix.h"
#include "M_Tabs.h"
#include "M_Vector.h"
#include "O_AudioSource.h"
#include "O_AudioSubSystem.h"
#include "O_Camera.h"
#include "O_Console.h"
#include "O_Engine.h"
#include "O_GUIManager.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_VarsManager.h"
#include "O_Viewport.h"
#include "O_World.h"
#include "R_Colors.h"
#include "Utils.h"

Q_DEFINE_CLASS(tAirplaneActor, tMeshActor)

namespace {

// Radians to the 16-bit angle units of the rotation tables (65535/2π, the engine's factor).
constexpr double AngleUnitsPerRadian = 10430.2192;

void SetCursor(tCursorForm Form) {
  if (Engine->GUI) Engine->GUI->SetCursorForm(Form);
}

// A unit quaternion of Q (the identity for a zero one), so that rounding drift
// over many steps never lets arccos of W leave its domain.
tVector4 Normalised(const tVector4& Q) {
  const float Length = std::sqrt(Q.X * Q.X + Q.Y * Q.Y + Q.Z * Q.Z + Q.W * Q.W);
  if (!(Length > 0) || !std::isfinite(Length)) return {0, 0, 0, 1};
  tVector4 N = Q / Length;
  N.W = std::clamp(N.W, -1.0f, 1.0f);
  return N;
}

}  // namespace

void tAirplaneActor::Init(const std::string& Params) {
  tProcScope Trail("tAirplaneActor.Init()");
  Logger->Guard(UpCaseStr(ClassName()) != UpCaseStr("tAirplaneActor"),
                "Unable to spawn tAirplaneActor - this is wrapping class only");
  SceneNode = nullptr;
  Distance = 3;
  OrbitKeyDown = false;
  PointerCentred = CentredTheMouse = false;
  tMeshActor::Init(Params);
  CrashedTrigger = Flying;
  CameraType = "Following";
  Registrations.AddVars({{"CameraType", &CameraType}});
  _rRollRate = _rPitchRate = _rYawRate = 0;
  _rSpeed = 20.0f;
  _rMaxSpeed = 60.0f;
  _rAcceleration = 0;
  _rDrag = 0.1f;
  _quatAttitude = FromEuler(0, 0, 0);
  _vecBaseHeading = {0, 1, 0};
  // The aircraft reads the left button itself.
  Console->UnBind(KeyFire);
  EngineSound = Engine->Audio->CreateSource("sounds\\BigEngine3.wav");
  EngineSound->LoopSound(true);
  EngineSound->Play(this);
  std::string WeaponClass;
  EngineVars->GetVar("PrimaryWeapon", WeaponClass);
  PrimaryWeapon = tWeapon::MakeCarried(WeaponClass);
}

void tAirplaneActor::Spawned() {
  tMeshActor::Spawned();
  // The chase camera starts behind the new aircraft, looking at it.
  tCamera* Camera = Engine->World->GetCamera();
  Camera->SetCameraPosition(ChasePoint());
  Camera->SetViewingDirection(_vecPosition - ChasePoint());
  // The family's own line, the same for every aircraft class (tBiplane, tPursuitPlane).
  Console->Display("tAirplaneActor has been spawned");
  Linker->InstantiateClassByName("tAnnouncer", "sounds\\announcer\\play.wav");
}

void tAirplaneActor::Render() {
  tProcScope Trail("tAirplaneActor.Render()");
  tMatrix4 Translation = Identity_Matrix4;
  MTranslateMatrixF(&Translation, _vecPosition);
  Engine->Renderer->BeginTransform(QFT_MULT, &Translation);
  Engine->Renderer->BeginTransform(QFT_MULT, &_matRotation);
  tMeshActor::Render();
  Engine->Renderer->EndTransform(QFT_MULT);
  Engine->Renderer->EndTransform(QFT_MULT);
  // Queued while the frame is drawn, so that it is shown in this frame.
  if (Crashed()) Engine->Renderer->AddTextString(200, 100, CrashText, &QC_RED);
}

void tAirplaneActor::Done() {
  tProcScope Trail("tAirplaneActor.Done()");
  // The variable outlives the aircraft: nothing may write into this one any more.
  Registrations.TakeBack();
  SetCursor(CFORM_ARROW);
  if (PrimaryWeapon) DisposeObject(PrimaryWeapon);
  if (EngineSound) DisposeObject(EngineSound);
  tMeshActor::Done();
}

void tAirplaneActor::UpdateControls() {
  tViewport* Viewport = Engine->Viewport;
  const tMouseCursorInformation& Mouse = *Viewport->GetMouseCursorInfo();
  // The mouse steers from the moment the pointer is seen where this aircraft
  // centres it: before that its place is where the player left it (on the
  // menu's "Play"), and the motion counted is the menu's, which would be
  // read as a jerk of the stick.
  // A window open over the level (a menu opened from the console) has the
  // pointer: the aircraft neither centres it nor steers by it, and once the
  // window is gone it steers again from the centre, as after "Play".
  WindowHasThePointer = Engine->GUI && Engine->GUI->HasOpenWindow();
  if (WindowHasThePointer) PointerCentred = CentredTheMouse = false;
  if (Mouse.MouseX == 0 && Mouse.MouseY == 0 && CentredTheMouse) PointerCentred = true;
  // The console view, while it is down, has the mouse as it has the keys:
  // the pointer moved over it steers nothing (it is still centred below);
  // from the step its closing key is read, the mouse steers again.
  const bool ConsoleDown = Console && Console->LocalHUDTakesInput;
  const bool Steers = PointerCentred && !ConsoleDown;
  // Halves round to the even number, as the engine's Round does.
  const int32_t MouseRoll = Steers ? static_cast<int32_t>(std::lrint(Mouse.CenterOffsX * 0.2)) : 0;
  const int32_t MousePitch = Steers ? static_cast<int32_t>(std::lrint(Mouse.CenterOffsY * 0.2)) : 0;
  // The console stands behind the user interface on the input road: it sees
  // a key pressed only when no view took it, and every release. A key held
  // while the console view is down is up for the aircraft until it is let
  // go, so that one held when the view opened counts again only from a new
  // press.
  const auto Down = [this, ConsoleDown](uint8_t Key) {
    const bool Held = Console && Console->IsKeyDownThisStep(Key);
    if (!Held)
      HeldOverConsole.reset(Key);
    else if (ConsoleDown)
      HeldOverConsole.set(Key);
    return Held && !HeldOverConsole.test(Key);
  };
  // The second of two quick presses comes as a double click, which the
  // button's release ends: the button is held from either press.
  const bool FireHeld = Down(KeyFire) || Down(KeyLDoubleClick);

  tAirplaneControlState& C = _ControlState;
  C.bRollingLeft = Down(KeyRollLeft);
  C.bRollingRight = Down(KeyRollRight);
  C.bPitchingUp = Down(KeyPitchUp);
  C.bPitchingDown = Down(KeyPitchDown);
  C.bYawingLeft = Down(KeyYawLeft);
  C.bYawingRight = Down(KeyYawRight);
  C.bThrottlingUp = Down(KeyThrottleUp);
  C.bThrottlingDown = Down(KeyThrottleDown);
  // The mouse overrides the keys.
  C.iRollAmount = MouseRoll;
  if (MouseRoll != 0) {
    C.bRollingLeft = MouseRoll < 0;
    C.bRollingRight = MouseRoll > 0;
  }
  C.iPitchAmount = MousePitch;
  if (MousePitch != 0) {
    C.bPitchingUp = MousePitch > 0;
    C.bPitchingDown = MousePitch < 0;
  }
  if (FireHeld && !Engine->EnginePaused) PrimaryWeapon->Fire(this, _vecPosition, _vecHeading);
  // One orbit per press; a press during an orbit (the engine paused) starts none.
  if (Down(KeyOrbit) && !OrbitKeyDown && !Engine->EnginePaused)
    Linker->InstantiateClassByName("tFXInfiniteOrbit", GLD2Str(_vecPosition.X, 2) + " " +
                                                           GLD2Str(_vecPosition.Y, 2) + " " +
                                                           GLD2Str(_vecPosition.Z, 2));
  OrbitKeyDown = Down(KeyOrbit);
  if (!Engine->EnginePaused && !WindowHasThePointer) {
    Viewport->CenterMouse();
    CentredTheMouse = true;
  }
}

void tAirplaneActor::Turn(float DeltaSeconds) {
  float Yaw, Pitch, Roll;
  ToEuler(_quatAttitude, Yaw, Pitch, Roll);
  // The bank-to-turn term works per step, not per second.
  const float S = DeltaSeconds > 0 ? 1.0f : 0.0f;
  const tVector4 Delta = FromEuler(DeltaSeconds * _rYawRate - S * 0.07f * Yaw, DeltaSeconds * _rRollRate,
                                   -_rPitchRate * DeltaSeconds);
  _quatAttitude = Normalised(QuatProduct(_quatAttitude, Delta));
  tVector3 Axis;
  float Angle;
  ToAngleAxis(_quatAttitude, Axis, Angle);
  _matRotation = Identity_Matrix4;
  MRotateMatrixAxisV(&_matRotation, RoundAngle16(Angle * AngleUnitsPerRadian), Axis);
  const tVector4 Heading = _matRotation * Vector4(_vecBaseHeading);
  _vecHeading = {Heading.X, Heading.Y, Heading.Z};
}

tVector3 tAirplaneActor::ChasePoint() const { return _vecPosition - (10.0f * _vecHeading - tVector3{0, 0, 5}); }

void tAirplaneActor::SteerCamera() {
  tCamera* Camera = Engine->World->GetCamera();
  const tVector3 Goal = ChasePoint();
  const float W = static_cast<float>(Distance);
  const tVector3 P = (Camera->GetCameraPosition() * W + Goal) / (W + 1);
  const tVector3 V = (Camera->GetViewingDirection() * W + (_vecPosition - P)) / (W + 1);
  if (CameraType == "Following") Camera->SetCameraPosition(P);
  Camera->SetViewingDirection(V);
}

void tAirplaneActor::Update(float DeltaSeconds) {
  if (Crashed()) return;
  tProcScope Trail("tAirplaneActor.Update()");
  UpdateControls();
  const tAirplaneControlState& C = _ControlState;
  if (C.bRollingLeft || C.bRollingRight) {
    if (C.iRollAmount != 0) _rRollRate = C.iRollAmount * 0.25f;
  } else {
    _rRollRate = 0;
  }
  if (C.bPitchingUp || C.bPitchingDown) {
    if (C.iPitchAmount != 0) _rPitchRate = -C.iPitchAmount * 0.25f;
  } else {
    _rPitchRate = 0;
  }
  if (C.bYawingLeft || C.bYawingRight)
    _rYawRate = C.iYawAmount != 0 ? static_cast<float>(C.iYawAmount)
                                  : (C.bYawingLeft ? 1.0f : 0.0f) - (C.bYawingRight ? 1.0f : 0.0f);
  else
    _rYawRate = 0;
  _rAcceleration = C.bThrottlingUp ? 10.0f : C.bThrottlingDown ? -10.0f : 0.0f;

  Turn(DeltaSeconds);
  _rSpeed = std::clamp(_rSpeed + DeltaSeconds * _rAcceleration, 0.0f, _rMaxSpeed);
  _vecPosition = _vecPosition + _vecHeading * (DeltaSeconds * _rSpeed);

  const bool Chased = (CameraType == "Following" || CameraType == "Tracked") && DeltaSeconds > 0;
  if (Chased) SteerCamera();
  // The arrow shows over a window that has the pointer.
  SetCursor(Chased && !WindowHasThePointer ? CFORM_NOCURSOR : CFORM_ARROW);
  PrimaryWeapon->Update(DeltaSeconds);
}

namespace {

void RefuseChassisOfNoAircraft(const tVarValue& Value) {
  // Text of another type is no class name; the linker names it when the line runs.
  const std::string* Chassis = std::get_if<std::string>(&Value);
  tQClass Class;
  // A class that is not registered is left to the linker, which names it when the line runs.
  if (Chassis && Linker->FindClass(*Chassis, Class) && !Class.StaticClass->IsA(&tAirplaneActor::ClassInfo()))
    Logger->Fatal("The variable PlaneChassis holds \"" + *Chassis + "\", which is not an aircraft class");
}

}  // namespace

void tAirplaneActor::AddChassisCheck(tVarsManager& Vars) { Vars.AddReadCheck("PlaneChassis", RefuseChassisOfNoAircraft); }

tFeedbackSignal tAirplaneActor::FeedbackSignal() {
  tWorld* World = Engine->World;
  if (World->HasTerrain() &&
      World->GetTerrainForPoint(_vecPosition)->EstimateSphereCollision(_vecPosition, MeshSize / 5.0f))
    --CrashedTrigger;
  if (_vecPosition.Z < WaterLine) --CrashedTrigger;
  if (Crashed()) --CrashedTrigger;
  if (CrashedTrigger <= 0) {
    std::string Chassis;
    EngineVars->GetVar("PlaneChassis", Chassis);  // its check refuses a class of no aircraft
    Linker->InstantiateClassByName("tAnnouncer", "sounds\\announcer\\lost.wav");
    Linker->InstantiateClassByName("tLostTheMatchAnnouncer", "");
    Kill();
  }
  return tMeshActor::FeedbackSignal();
}
