// tCreditsPickup: credits lying in the world, a mesh with a glowing square
// that always faces the camera. Taking it plays the credits sound.
#pragma once

#include <string>

#include "G_Pickup.h"

class tMeshResource;
class tShaderResource;
class tVertexArray;

class tCreditsPickup : public tPickup {
  Q_CLASS(tCreditsPickup, tPickup)
public:
  static constexpr float GlowSize = 6.0f;
  static constexpr float Reach = 3.0f;  // the mesh's size

  // Params: "x y z", the pickup's position.
  void Init(const std::string& Params) override;
  void Done() override;
  // The glow is rebuilt when the camera moved (and the first time); the mesh
  // is drawn under the current transformation, where it was modelled.
  void Render() override;
  tVector3 GetPickupPosition() override { return Position; }
  float GetPickupRadius() override { return Reach; }
  void Taken(tActor* By) override;

  tVector3 Position = {0, 0, 0};
  tShaderResource* Shader = nullptr;   // shared: the resources manager's
  tVertexArray* Glow = nullptr;        // owned: one quad
  tMeshResource* SceneNode = nullptr;  // owned
  bool GlowBuilt = false;
};
