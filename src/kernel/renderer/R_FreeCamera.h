// tFreeCamera: the fly-through camera of a scene, steered through console
// variables. Key bindings set its input flags ("+MoveUp" holds MoveUp while
// the key is down); each fixed step it turns and moves by those flags, banks
// in flight mode and stays at or above the terrain's lowest camera height.
// The mouse scrolls it at the window edges or, in mouse-look mode, turns it,
// by running "Set" and "Add" lines on its own variables. Constructing it makes
// it the world's camera; it needs the terrain to be spawned first. Its 24
// variables stay defined after it is disposed, but no longer reach into it.
#pragma once

#include <cstdint>
#include <string>

#include "O_Camera.h"
#include "O_Registrations.h"

class tFreeCamera : public tCamera {
  Q_CLASS(tFreeCamera, tCamera)
public:
  void Init() override;
  void Done() override;
  void Tick(float DeltaSeconds) override;
  void RenderFrame() override {}
  tMatrix4 GetViewingTransformation() override;
  tVector3 GetViewingDirection() override;
  void SetViewingDirection(const tVector3& D) override;

  // Turns the mouse into console lines: edge scrolling or mouse look.
  void TrackInput();
  void SetDefaultConfig();

  // The command handlers; the parameter text is a signed 32-bit integer.
  void StopCameraC(const std::string& Params);
  void FOVC(const std::string& Params);
  void ZoomInC(const std::string& Params);
  void ZoomOutC(const std::string& Params);

  tVector3 OldCameraPosition = {0, 0, 0};
  int32_t OldVertAngle = 0, OldHorizAngle = 0, OldRotation = 0;
  bool TrackTarget = false;
  int32_t VertAngle = 0;   // pitch in 16-bit angle units: 0 down, 16,384 level; kept in 0..34,560
  int32_t HorizAngle = 0;  // heading: 0 looks along +Y, 16,384 along +X
  int32_t Rotation = 0;    // bank
  int32_t FOV = 0;         // degrees, 1..160
  bool LookUp = false, LookDown = false, LookLeft = false, LookRight = false;
  bool MoveUp = false, MoveDown = false, MoveLeft = false, MoveRight = false;
  bool RotateCamera = false, RaiseCamera = false, LeaveCamera = false;
  int32_t CameraDeltaAngle = 0;  // angle units a second
  float CameraSpeed = 0;         // world units a second
  bool FlightMode = false;
  tVector3 LockedDirection = {0, 0, 0};
  tMatrix4 TransformMatrix = Identity_Matrix4;
  bool MouseLook = false;

private:
  // The field of view becomes Value within 1..160 and goes to the renderer;
  // the zoom commands show the new value as a tip.
  void ApplyFOV(int64_t Value, bool ShowTip);
  // "ZoomIn" and "ZoomOut": the field of view moves by Sign times the value.
  void Zoom(const std::string& Params, int32_t Sign, const std::string& Usage);
  // Lifts the camera to the terrain's lowest camera height under it.
  void KeepAboveTerrain();

  tRegistrations Registrations;
};
