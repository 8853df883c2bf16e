/*
 * Defines tOrbitCameraStandIn, a tEffect, under the class name tFXOrbitCamera.
 */
#include "WeaponScene.h"

namespace weapon_scene {

Q_DEFINE_CLASS_NAMED(tOrbitCameraStandIn, tEffect, "tFXOrbitCamera")

}  // namespace weapon_scene
