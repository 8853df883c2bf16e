/*
 * Moves the world's camera round a circle built once from where it stood. Init pauses the engine
 * and derives two perpendicular radius vectors, Update blends them by the cosine and sine of an
 * angle that grows with LifeTime, and FeedbackSignal unpauses the engine when LifeTime reaches
 * TTL.
 */
#include "FX_OrbitCamera.h"

#include <cmath>
#include <numbers>

#include "Globals.h"
#include "M_Vector.h"
#include "O_Camera.h"
#include "O_Engine.h"
#include "O_World.h"
#include "Utils.h"

Q_DEFINE_CLASS(tFXOrbitCamera, tEffect)

namespace {

constexpr float Tiny = 1e-4f;

// A unit vector orthogonal to the unit vector N. The engine's construction
// fails for N along (1, 2, 3); then the axis N leans least on serves.
tVector3 OrthogonalTo(const tVector3& N) {
  tVector3 Axis = GetOrthogonalVector(N);
  if (Len(Axis) < Tiny) {
    const float X = std::fabs(N.X), Y = std::fabs(N.Y), Z = std::fabs(N.Z);
    // For N = (0.27, 0.53, 0.80) X is smallest, so the X axis is crossed with N; the axis furthest
    // from parallel cannot give a near-zero product.
    const tVector3 Least = X <= Y && X <= Z ? tVector3{1, 0, 0} : Y <= Z ? tVector3{0, 1, 0} : tVector3{0, 0, 1};
    Axis = Cross(N, Least);
  }
  Normalize(Axis);
  return Axis;
}

}  // namespace

void tFXOrbitCamera::Init(const std::string& Params) {
  tEffect::Init(Params);
  TTL = 3.0f;
  LifeTime = 0;
  float T[3];
  ReadClassNumbers(ClassName(), Params, T, 3, "the point to orbit: three numbers X Y Z, in quotes (\"40 100 50\")",
                   true);
  CameraTarget = {T[0], T[1], T[2]};
  Engine->EnginePaused = true;
  CameraOrigin = Engine->GetWorld()->GetCamera()->GetCameraPosition();
  const tVector3 Offset = CameraOrigin - CameraTarget;
  Distance = Len(Offset);
  // At the point itself there is no orbit: both radius vectors stay zero.
  OrbitAxis = OrbitUp = OrbitLeft = {0, 0, 0};
  if (Distance >= Tiny) {
    OrbitUp = Offset / Distance;
    OrbitAxis = OrthogonalTo(OrbitUp);
    OrbitLeft = Cross(OrbitAxis, OrbitUp);
    Normalize(OrbitLeft);
    // Both vectors are scaled back to the starting distance only after the cross product, so the
    // path is a true circle that begins at the camera's own position.
    OrbitUp = OrbitUp * Distance;
    OrbitLeft = OrbitLeft * Distance;
  }
  Phi = 0;
}

void tFXOrbitCamera::Update(float DeltaSeconds) {
  LifeTime += 1.0f / Engine->CurrentTickRate;
  // With TTL 3, a LifeTime of 0.75 gives a quarter turn, which puts the camera at CameraTarget +
  // OrbitLeft.
  const double A = LifeTime / TTL * 2 * std::numbers::pi + Phi;
  const tVector3 P = CameraTarget + OrbitUp * static_cast<float>(std::cos(A)) + OrbitLeft * static_cast<float>(std::sin(A));
  tCamera* Camera = Engine->GetWorld()->GetCamera();
  Camera->SetCameraPosition(P);
  if (Distance >= Tiny) Camera->SetViewingDirection(CameraTarget - P);
}

tFeedbackSignal tFXOrbitCamera::FeedbackSignal() {
  if (LifeTime >= TTL) {
    Engine->EnginePaused = false;
    Kill();
  }
  return tEffect::FeedbackSignal();
}
