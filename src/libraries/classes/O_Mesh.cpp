#include "O_Mesh.h"

#include "Globals.h"
#include "O_Engine.h"
#include "O_INIFile.h"
#include "O_RenderDevice.h"
#include "O_VertexArray.h"

Q_DEFINE_CLASS(tSubMesh, tRenderable)
Q_DEFINE_CLASS(tMeshResource, tResource)
Q_DEFINE_CLASS(tMeshLoader, tLoader)

void tSubMesh::Init() {
  tRenderable::Init();
  TranslationMat = Identity_Matrix4;
  Translation = {0, 0, 0};
  LocalGeometryPool = nullptr;
  LocalShader = nullptr;
}

void tSubMesh::Done() {
  // A sub-mesh may end before it was given geometry.
  if (LocalGeometryPool) tQObject::DisposeObject(LocalGeometryPool);
  tRenderable::Done();
}

void tSubMesh::SetTranslationVec(const tVector3& V) {
  Translation = V;
  TranslationMat(4, 1) = V.X;
  TranslationMat(4, 2) = V.Y;
  TranslationMat(4, 3) = V.Z;
}

void tSubMesh::SetGeometryPool(tVertexArray* VA) { LocalGeometryPool = VA; }

void tSubMesh::Render() {
  tRenderDevice* Renderer = Engine->Renderer;
  Renderer->BeginTransform(QFT_MULT, &TranslationMat);
  Renderer->AddBuffer(LocalGeometryPool, LocalShader);
  Renderer->EndTransform(QFT_MULT);
}

tSubMesh* tSubMesh::Replicate() {
  auto* Copy = NewObject<tSubMesh>();
  Copy->SetGeometryPool(LocalGeometryPool->Replicate());
  Copy->LocalShader = LocalShader;
  Copy->SetTranslationVec(Translation);
  return Copy;
}

tSubMesh* tSubMeshesList::GetSubMesh(int32_t Index) const {
  tListItem* Item = GetItem(Index);
  return Item ? static_cast<tSubMesh*>(Item->ItemElement) : nullptr;
}

std::string tMeshResource::GetCachingDir() { return EngineINI->GetValue("ResourcesCache", "MeshesCachingDir"); }
