/*
 * Draws, copies, saves and loads one part of a mesh: an owned vertex array, a borrowed shader and
 * a translation. The translation is held both as a vector and as a matrix, and SetTranslationVec
 * keeps the two in step. Plain streams and caches share LoadBody, which takes the reading, array
 * loading and checking as functions. Saving and loading must use the same field order: name block,
 * vector, matrix, geometry.
 */
#include "O_Mesh.h"

#include <cmath>
#include <cstring>

#include "Globals.h"
#include "O_Engine.h"
#include "O_FileSystem.h"
#include "O_INIFile.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_ResourcesManager.h"
#include "O_Shader.h"
#include "O_Stream.h"
#include "O_VertexArray.h"
#include "Utils.h"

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
  // Indices are 1-based and the translation sits in row 4, so V = (5, 0, -2) makes that row 5, 0,
  // -2, 1.
  TranslationMat(4, 1) = V.X;
  TranslationMat(4, 2) = V.Y;
  TranslationMat(4, 3) = V.Z;
}

void tSubMesh::SetGeometryPool(tVertexArray* VA) { LocalGeometryPool = VA; }

void tSubMesh::Render() {
  tRenderDevice* Renderer = Engine->Renderer;
  // The matrix is multiplied onto the current transformation and ended after the buffer is added,
  // so the translation stays with this sub-mesh.
  Renderer->BeginTransform(QFT_MULT, &TranslationMat);
  Renderer->AddBuffer(LocalGeometryPool, LocalShader);
  Renderer->EndTransform(QFT_MULT);
}

tSubMesh* tSubMesh::Replicate() {
  auto* Copy = NewObject<tSubMesh>();
  // The source must already have geometry, as its array is copied without a nil test.
  Copy->SetGeometryPool(LocalGeometryPool->Replicate());
  Copy->LocalShader = LocalShader;
  Copy->SetTranslationVec(Translation);
  return Copy;
}

void tSubMesh::SaveToStream(tStream& Stream) {
  tProcScope Trail("tSubMesh.SaveToStream()");
  // Both guards stand before the first write, so a refused sub-mesh puts no bytes in the stream.
  Logger->Guard(LocalShader != nullptr, "Unable to save a sub-mesh without a shader");
  Logger->Guard(LocalGeometryPool != nullptr, "Unable to save a sub-mesh without geometry");
  tQObject::SaveToStream(Stream);
  // Zeros after the name, so the same mesh always gives the same bytes.
  uint8_t Block[ShaderNameBlockSize] = {};
  const std::string Name = LocalShader->GetFileName();
  // The length has to fit in one byte: a 300-character name is cut to 255, which with the length
  // byte fills the 256-byte block exactly.
  const size_t N = Name.size() < 255 ? Name.size() : 255;
  Block[0] = static_cast<uint8_t>(N);
  std::memcpy(Block + 1, Name.data(), N);
  Stream.BlockWrite(Block, ShaderNameBlockSize);
  Stream.BlockWrite(Translation.Vec, 12);
  Stream.BlockWrite(TranslationMat.Data(), 64);
  LocalGeometryPool->SaveToStream(Stream);
}

void tSubMesh::LoadFromStream(tIStream& Stream) {
  tProcScope Trail("tSubMesh.LoadFromStream()");
  tQObject::LoadFromStream(Stream);
  // Here the check asks only for a non-empty name; the cache path tests the fields much more
  // closely.
  LoadBody([&](void* Buffer, int32_t Count) { Stream.BlockRead(Buffer, Count); },
           [&](tVertexArray* VA) { VA->LoadFromStream(Stream); },
           [](const uint8_t* NameBlock) { Logger->Guard(NameBlock[0] != 0, "Sub-mesh stream without a shader name"); });
}

namespace {

// Why a cached sub-mesh's fields are not what SaveToStream writes, or an
// empty text: the name of an existing shader file, upper-cased like every
// resource's name, zeros after it, and a translation matrix that is the
// identity with the translation in row 4.
std::string CachedSubMeshFault(const uint8_t* NameBlock, const tVector3& Translation, const tMatrix4& Mat) {
  const int32_t Length = NameBlock[0];
  if (Length == 0) return "a sub-mesh names no shader";
  // A length byte is at most 255, so the name cannot run past the block.
  const std::string Name(reinterpret_cast<const char*>(NameBlock + 1), Length);
  bool Printable = true;
  // The cast keeps characters above 127 from counting as negative and so as control characters.
  for (const char C : Name) Printable = Printable && static_cast<unsigned char>(C) >= ' ';
  // With a length of 10, bytes 11 to 255 must be zero.
  for (int32_t I = Length + 1; I < tSubMesh::ShaderNameBlockSize; ++I) Printable = Printable && NameBlock[I] == 0;
  if (!Printable || Name != UpCaseStr(Name)) return "a sub-mesh's shader name is damaged";
  // The file is looked up now so that a missing shader is reported as a cache fault before
  // LoadShader is called.
  const tDirectoryEntry* Shader = FileSystem->GetDirectoryEntry(Name);
  if (!Shader || Shader->IsDirectory()) return "a sub-mesh names the missing shader " + Name;
  tMatrix4 Expected = Identity_Matrix4;
  Expected(4, 1) = Translation.X;
  Expected(4, 2) = Translation.Y;
  Expected(4, 3) = Translation.Z;
  const bool Finite = std::isfinite(Translation.X) && std::isfinite(Translation.Y) && std::isfinite(Translation.Z);
  // The comparison is by bytes, so even 0 and -0 differ. Equal NaN bytes would pass it, which is
  // why finiteness is tested separately.
  if (!Finite || std::memcmp(&Expected, &Mat, sizeof Mat) != 0) return "a sub-mesh's translation is damaged";
  return "";
}

}  // namespace

void tSubMesh::LoadFromCache(tCacheable& Cache) {
  tProcScope Trail("tSubMesh.LoadFromCache()");
  Cache.ReadCacheHeader(ClassName());
  LoadBody([&](void* Buffer, int32_t Count) { Cache.ReadCacheBlock(Buffer, Count); },
           [&](tVertexArray* VA) { VA->LoadFromCache(Cache); },
           [&](const uint8_t* NameBlock) {
             // Translation and TranslationMat already hold the values from the cache, because
             // LoadBody calls the check after reading them.
             const std::string Fault = CachedSubMeshFault(NameBlock, Translation, TranslationMat);
             if (!Fault.empty()) Cache.RefuseCache(Fault);
           });
}

void tSubMesh::LoadBody(const std::function<void(void*, int32_t)>& Read,
                        const std::function<void(tVertexArray*)>& LoadArray,
                        const std::function<void(const uint8_t*)>& Check) {
  uint8_t Block[ShaderNameBlockSize];
  // These three reads mirror the writes in SaveToStream; changing a size or the order on one side
  // alone would shift everything after it.
  Read(Block, ShaderNameBlockSize);
  Read(Translation.Vec, 12);
  Read(TranslationMat.Data(), 64);
  Check(Block);
  // The sub-mesh owns the array before it is read, so a refused read leaves nothing behind.
  SetGeometryPool(Engine->Renderer->VertexArrayManager->AllocateEmptyVA());
  LoadArray(LocalGeometryPool);
  const std::string ShaderName(reinterpret_cast<const char*>(Block + 1), Block[0]);
  LocalShader = static_cast<tShaderResource*>(Resources->LoadShader(ShaderName));
}

tSubMesh* tSubMeshesList::GetSubMesh(int32_t Index) const {
  // GetItem gives nil outside the list, where Get would go through the range check.
  tListItem* Item = GetItem(Index);
  return Item ? static_cast<tSubMesh*>(Item->ItemElement) : nullptr;
}

std::string tMeshResource::GetCachingDir() { return CachingDirOf("MeshesCachingDir"); }
