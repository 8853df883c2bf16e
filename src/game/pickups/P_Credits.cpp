/*
 * Sets up, draws and releases a credits pickup made of a mesh and a quad that faces the camera.
 * Init reads the position and loads the resources, but the quad's vertices are first written in
 * Render, which then keeps them between frames. Done releases the quad and the mesh before the
 * base class finishes.
 */
#include "P_Credits.h"

#include "Globals.h"
#include "O_Camera.h"
#include "O_Engine.h"
#include "O_GeometryServer.h"
#include "O_Linker.h"
#include "O_Mesh.h"
#include "O_RenderDevice.h"
#include "O_ResourcesManager.h"
#include "O_Shader.h"
#include "O_VertexArray.h"
#include "O_World.h"
#include "Utils.h"

Q_DEFINE_CLASS(tCreditsPickup, tPickup)

void tCreditsPickup::Init(const std::string& Params) {
  tPickup::Init(Params);
  float P[3];
  ReadClassNumbers(ClassName(), Params, P, 3, "a position: three numbers X Y Z, in quotes (\"40 100 50\")", true);
  Position = {P[0], P[1], P[2]};
  SceneNode = static_cast<tMeshResource*>(Resources->LoadMesh("Pickups\\Credits_Pickup.ase", 3.0f));
  Shader = static_cast<tShaderResource*>(Resources->LoadShader("shaders\\effects\\particle.shader"));
  Glow = Engine->Renderer->VertexArrayManager->AllocateVA(4, 3, GN_FALSE, PRIM_QUADS);
  // Makes the first Render fill the new array even when the camera has not moved.
  GlowBuilt = false;
}

void tCreditsPickup::Render() {
  tRenderDevice* Renderer = Engine->Renderer;
  if (!GlowBuilt || Engine->GetWorld()->GetCamera()->IsPositionChanged()) {
    Renderer->GeometryServer->CreateQuad_CameraFaced(Glow, Position, GlowSize);
    GlowBuilt = true;
  }
  Renderer->AddBuffer(Glow, Shader);
  SceneNode->RenderSubMeshes();
}

void tCreditsPickup::Taken(tActor* By) {
  Linker->InstantiateClassByName("tAnnouncer", "sounds\\pickups\\credits.wav");
}

void tCreditsPickup::Done() {
  DisposeObject(Glow);
  DisposeObject(SceneNode);
  tPickup::Done();
}
