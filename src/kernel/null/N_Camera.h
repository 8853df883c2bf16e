// tNullCamera: the camera every world starts with. It looks nowhere (the
// identity view, a zero viewing direction) and keeps the position and target
// it is given. Its camera commands ("StopCamera", "FOV", "ZoomIn",
// "ZoomOut") exist while it does and are silent; a working camera registers
// the same names with handlers of its own.
#pragma once

#include <string>

#include "O_Camera.h"
#include "O_Registrations.h"

class tNullCamera : public tCamera {
  Q_CLASS(tNullCamera, tCamera)
public:
  void Init() override;
  void Done() override;
  void Tick(float DeltaSeconds) override {}
  void RenderFrame() override {}
  tMatrix4 GetViewingTransformation() override { return Identity_Matrix4; }
  tVector3 GetViewingDirection() override { return {0, 0, 0}; }
  void SetViewingDirection(const tVector3& D) override {}

  // The handler of all four commands: it ignores its parameters and shows nothing.
  void IgnoreC(const std::string& Params) {}

private:
  tRegistrations Registrations;
};
