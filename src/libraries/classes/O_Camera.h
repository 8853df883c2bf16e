// tCamera: the world's point of view, a subsystem. Constructing a camera makes
// it the camera of the engine's world, which disposes the camera held before;
// only the world disposes cameras. The base keeps the eye point and the point
// looked at, and flags a change of either for the concrete camera to act on.
#pragma once

#include "O_SubSystem.h"
#include "Q_Types.h"

class tCamera : public tSubSystem {
  Q_CLASS(tCamera, tSubSystem)
public:
  void Init() override;
  void Done() override;

  virtual tMatrix4 GetViewingTransformation() = 0;
  virtual tVector3 GetViewingDirection() = 0;
  virtual tVector3 GetCameraPosition() { return CameraPosition; }
  virtual tVector3 GetCameraTarget() { return CameraTarget; }
  // The concrete camera clears the flag once it has taken the change in.
  virtual bool IsPositionChanged() { return PositionChanged; }
  virtual void SetCameraTarget(const tVector3& T);
  virtual void SetCameraPosition(const tVector3& P);
  virtual void SetViewingDirection(const tVector3& D) = 0;

  bool PositionChanged = false;
  tVector3 CameraPosition = {0, 0, 0};  // the eye point, in world coordinates
  tVector3 CameraTarget = {0, 0, 0};    // the point looked at
};
