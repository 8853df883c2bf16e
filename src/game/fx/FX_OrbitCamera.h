// tFXOrbitCamera: pauses the engine and flies the world's camera once around
// a point in 3 seconds, looking at the point, then unpauses. The world steps
// with 0 seconds while paused, so the orbit advances by the measured length of
// one main-loop iteration at each step instead.
//
// The orbit lies in the plane through the camera's start offset and a vector
// orthogonal to it. An offset that gives no orthogonal vector by the usual
// construction takes one from the coordinate axes, and a camera at the point
// itself stays there looking where it looked: no step hands the camera a
// zero or undefined direction.
#pragma once

#include <string>

#include "O_Spawnable.h"

class tFXOrbitCamera : public tEffect {
  Q_CLASS(tFXOrbitCamera, tEffect)
public:
  // Params: "x y z", the point to orbit.
  void Init(const std::string& Params) override;
  void Render() override {}
  // Moves the camera to its place on the orbit (the given step is ignored).
  void Update(float DeltaSeconds) override;
  // Unpauses the engine and asks to be removed once the turn is done.
  tFeedbackSignal FeedbackSignal() override;

  float LifeTime = 0;  // seconds
  float TTL = 3.0f;    // seconds of one turn
  tVector3 CameraOrigin = {0, 0, 0};
  tVector3 CameraTarget = {0, 0, 0};
  float Distance = 0;  // the orbit's radius
  float Phi = 0;       // the start angle, radians
  tVector3 OrbitAxis = {0, 0, 0};
  tVector3 OrbitUp = {0, 0, 0};    // the radius vector at angle 0
  tVector3 OrbitLeft = {0, 0, 0};  // the radius vector a quarter turn on
};
