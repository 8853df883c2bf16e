/*
 * Keeps a mesh as sub-meshes in four levels of detail, and draws, measures, resizes, copies and
 * stores them. FLOD is the level AddSubMesh fills, so the loaders and Replicate set it before they
 * add anything; drawing, measuring and resizing work on level 1. The bounding box is kept until an
 * operation here clears BoxMeasured, and any new method that moves or adds geometry must clear it
 * too. SaveToStream sets the layout that both LoadFromStream and CacheFrom read back.
 */
#include "M_OGLMeshResource.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Globals.h"
#include "M_SharedMesh.h"
#include "M_Vector.h"
#include "O_Engine.h"
#include "O_FileSystem.h"
#include "O_GeometryServer.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_Stream.h"
#include "O_VertexArray.h"
#include "Q_Exceptions.h"
#include "Utils.h"

Q_DEFINE_CLASS(tOGLMeshResource, tMeshResource)

void tOGLMeshResource::Init() {
  tMeshResource::Init();
  LastResizedDimension = 0.0f;
  FLOD = 1;
  for (tSubMeshesList*& List : FLODs) {
    List = new tSubMeshesList;
    List->Init();
  }
}

void tOGLMeshResource::Done() {
  // The sub-meshes go before the list that holds them, and the base class is closed last.
  for (tSubMeshesList*& List : FLODs) {
    List->DeallocateAllItems();
    DonePlain(List);
  }
  tMeshResource::Done();
}

// Levels count from 1 and the array from 0: level 1 is FLODs[0], level 4 is FLODs[3].
tSubMeshesList& tOGLMeshResource::GetLOD(int32_t LOD) {
  CheckRange(LOD, 1, LODCount);
  return *FLODs[LOD - 1];
}

void tOGLMeshResource::AcceptParameter(const std::string& ParamName, const std::string& ParamValue) {
  if (ParamName != "CURRENTLOD") UnknownToken(ParamName, ParamValue);
  // The text is checked before it is converted, so a malformed number is reported as such and not
  // as a wrong level.
  Logger->Guard(IsCorrectInt(ParamValue), "Invalid numeric format for LOD number");
  const int32_t LOD = Str2Int(ParamValue);
  Logger->Guard(LOD >= 1 && LOD <= LODCount, "Invalid LOD number");
  FLOD = LOD;
}

void tOGLMeshResource::AddSubMesh(tSubMesh* SubMesh) {
  Logger->Guard(SubMesh != nullptr, "SubMesh isn't assigned in AddSubMesh()");
  GetLOD(FLOD).AddItem(SubMesh->AllocateListItem());
  // Cleared for any level, though only level 1 is measured; for the others it merely costs one
  // more measuring.
  BoxMeasured = false;
}

void tOGLMeshResource::RenderSubMeshes() {
  // The box is measured from the vertices, so it is asked for only once RequestUsage has said that
  // the mesh can be used.
  if (!RequestUsage()) return;
  // The current transformation places the mesh, so the view's planes taken
  // from it are in the mesh's own coordinates.
  if (Engine->Renderer->CullBoxAgainstFrustum(Bounds()) == OUTSIDE_FRUSTUM) return;
  tSubMeshesList& Drawn = GetLOD(1);
  for (int32_t I = 1; I <= Drawn.GetTotalItems(); ++I) Drawn.GetSubMesh(I)->Render();
}

const tBoundingBox& tOGLMeshResource::Bounds() {
  if (BoxMeasured) return Box;
  // Reversed limits, so that the first vertex replaces both. If Min is still above Max after the
  // loops, no vertex was met.
  tVector3 Min = {1e30f, 1e30f, 1e30f}, Max = {-1e30f, -1e30f, -1e30f};
  tSubMeshesList& Drawn = GetLOD(1);
  for (int32_t I = 1; I <= Drawn.GetTotalItems(); ++I) {
    tSubMesh* S = Drawn.GetSubMesh(I);
    if (!S->LocalGeometryPool) continue;
    // Every vertex held, whether an index reaches it or not: a box too large
    // only draws a mesh that could have been skipped.
    const tVector3* V = S->LocalGeometryPool->GetVertices();
    // A pool without vertices counts as 0 and adds nothing to the box.
    const int32_t Count = V ? S->LocalGeometryPool->GetAllocatedVertexCount() : 0;
    for (int32_t N = 0; N < Count; ++N) {
      // The vertices lie around their sub-mesh's own origin: x from -1 to 1 under a translation of
      // 5 gives 4 to 6, so Center.X is 5 and W is 2.
      const tVector3 P = V[N] + S->Translation;
      Min = {std::min(Min.X, P.X), std::min(Min.Y, P.Y), std::min(Min.Z, P.Z)};
      Max = {std::max(Max.X, P.X), std::max(Max.Y, P.Y), std::max(Max.Z, P.Z)};
    }
  }
  if (Min.X > Max.X) Min = Max = {0, 0, 0};  // no vertex: nothing is drawn anyway
  Box.Min = Min;
  Box.Max = Max;
  Box.Center = (Min + Max) * 0.5f;
  Box.W = Max.X - Min.X;
  Box.H = Max.Y - Min.Y;
  Box.D = Max.Z - Min.Z;
  BoxMeasured = true;
  return Box;
}

// Only the translations change; the vertices stay as they are.
void tOGLMeshResource::Translate(const tVector3& V) {
  BoxMeasured = false;
  tSubMeshesList& Moved = GetLOD(1);
  for (int32_t I = 1; I <= Moved.GetTotalItems(); ++I) {
    tSubMesh* S = Moved.GetSubMesh(I);
    S->SetTranslationVec(S->Translation + V);
  }
}

void tOGLMeshResource::Resize(float NewSize) {
  tProcScope Trail("tOGLMeshResource.Resize(" + Flt2Str(NewSize) + ")");
  Logger->Log("Mesh file name: " + GetFileName());
  tSubMeshesList& Level = GetLOD(1);
  Logger->Guard(Level.GetTotalItems() > 0, "Unable to rescale a mesh without geometry: ", GetFileName());
  LastResizedDimension = NewSize;
  BoxMeasured = false;
  tGeometryServer* Server = Engine->Renderer->GeometryServer;
  // One pair of limits passes through all the sub-meshes, so the extent is that of the whole mesh
  // and not of its widest part.
  float MinX = 1e21f, MaxX = -1e21f;
  // The translations are baked into the positions first, so that a second
  // resize starts from where the first one left the geometry.
  for (int32_t I = 1; I <= Level.GetTotalItems(); ++I) {
    tSubMesh* S = Level.GetSubMesh(I);
    // From here until SetTranslationVec below, the old translation is contained in the vertices as
    // well, so nothing in between may add it again.
    Server->Translate(S->LocalGeometryPool, S->Translation);
    Server->MinMaxX(S->LocalGeometryPool, MinX, MaxX);
  }
  const float Extent = MaxX - MinX;
  Logger->Guard(Extent != 0.0f, "Unable to rescale a zero model");
  // The factor comes from x alone and scales the whole sub-mesh: x from 2 to 6 resized to 10 gives
  // 10 / 4 = 2.5.
  const float Factor = NewSize / Extent;
  for (int32_t I = 1; I <= Level.GetTotalItems(); ++I) {
    tSubMesh* S = Level.GetSubMesh(I);
    Server->Scale(S->LocalGeometryPool, Factor);
    S->SetTranslationVec(Server->TranslateToCenter(S->LocalGeometryPool));
  }
  // The minus makes a new vector, so the argument does not change while Translate moves the first
  // sub-mesh. With translations of x 5 and 8 the result is 0 and 3: the distances between
  // sub-meshes are kept.
  Translate(-Level.GetSubMesh(1)->Translation);
}

tMeshResource* tOGLMeshResource::Replicate() {
  tProcScope Trail("tOGLMeshResource.Replicate()");
  tMeshResource* Made = Engine->Renderer->CreateMesh();
  // CreateMesh returns the device's kind of mesh, so the class is checked before the unchecked
  // cast.
  Logger->Guard(Made->DynamicCast("tOGLMeshResource"), "Unable to replicate a mesh into a ",
                Made->ClassName());
  auto* Copy = static_cast<tOGLMeshResource*>(Made);
  Copy->SetBindedFileName(GetFileName());
  for (int32_t LOD = 1; LOD <= LODCount; ++LOD) {
    // The copy's level moves along with the source's, so each replica lands in the level it came
    // from.
    Copy->FLOD = LOD;
    tSubMeshesList& Source = GetLOD(LOD);
    for (int32_t I = 1; I <= Source.GetTotalItems(); ++I) Copy->AddSubMesh(Source.GetSubMesh(I)->Replicate());
  }
  Copy->LastResizedDimension = LastResizedDimension;
  return Copy;
}

tMeshResource* tOGLMeshResource::Share() {
  auto* Shared = NewObject<tSharedMesh>();
  // A bare pointer without ownership: this mesh must outlive every call made through the shared
  // one.
  Shared->Source = this;
  Shared->SetBindedFileName(GetFileName());
  return Shared;
}

void tOGLMeshResource::SaveToStream(tStream& Stream) {
  tProcScope Trail("tOGLMeshResource.SaveToStream()");
  tMeshResource::SaveToStream(Stream);
  Stream.BlockWrite(&LastResizedDimension, 4);
  for (int32_t LOD = 1; LOD <= LODCount; ++LOD) {
    tSubMeshesList& Level = GetLOD(LOD);
    const int32_t Count = Level.GetTotalItems();
    // The count is written for an empty level too, so a reader finds four counts whatever the mesh
    // holds.
    Stream.BlockWrite(&Count, 4);
    for (int32_t I = 1; I <= Count; ++I) Level.GetSubMesh(I)->SaveToStream(Stream);
  }
}

void tOGLMeshResource::LoadFromStream(tIStream& Stream) {
  tProcScope Trail("tOGLMeshResource.LoadFromStream()");
  tMeshResource::LoadFromStream(Stream);
  Stream.BlockRead(&LastResizedDimension, 4);
  for (int32_t LOD = 1; LOD <= LODCount; ++LOD) {
    Logger->Log("Reading LOD " + Int2Str(LOD));
    FLOD = LOD;
    int32_t Count = 0;
    Stream.BlockRead(&Count, 4);
    Logger->Log("... Submeshes in this LOD " + Int2Str(Count));
    // A negative count would skip the loop and leave the damage unnoticed.
    Logger->Guard(Count >= 0, "Invalid count of sub-meshes: ", Int2Str(Count));
    for (int32_t I = 0; I < Count; ++I) {
      auto* S = NewObject<tSubMesh>();
      AddSubMesh(S);  // owned by the mesh before it is read
      S->LoadFromStream(Stream);
    }
  }
}

void tOGLMeshResource::CacheTo() {
  tProcScope Trail("tOGLMeshResource.CacheTo()");
  // The cache holds the same layout as a stream, so a change to SaveToStream has to be followed in
  // CacheFrom.
  WriteCache([&](tStream& Stream) { SaveToStream(Stream); });
}

void tOGLMeshResource::CacheFrom() {
  tProcScope Trail("tOGLMeshResource.CacheFrom()");
  tMeshResource::CacheFrom();
  // The sub-meshes are read aside and join the mesh only when the whole
  // cache was read, so a refused cache leaves the mesh as Init made it.
  std::vector<std::vector<tSubMesh*>> Levels(LODCount);
  float Dimension = 0.0f;
  try {
    ReadCacheHeader(ClassName());
    ReadCacheBlock(&Dimension, 4);
    // Written as a negated range so that NaN, which fails every comparison, is refused along with
    // negative and infinite sizes.
    if (!(Dimension >= 0.0f && Dimension <= std::numeric_limits<float>::max())) RefuseCache("its size is damaged");
    for (std::vector<tSubMesh*>& Level : Levels) {
      int32_t Count = 0;
      ReadCacheBlock(&Count, 4);
      // Each sub-mesh stream is longer than its header: a larger count cannot fit.
      if (Count < 0 || Count > CacheContentSize / ObjectHeaderSize) RefuseCache("its count of sub-meshes is damaged");
      // The first level is the one drawn and sized: without a sub-mesh there the mesh is of no use.
      if (Count == 0 && &Level == &Levels.front()) RefuseCache("it holds no sub-mesh");
      for (int32_t I = 0; I < Count; ++I) {
        // Listed before it is read, so that a sub-mesh whose reading fails is disposed by the
        // handler below.
        Level.push_back(NewObject<tSubMesh>());
        Level.back()->LoadFromCache(*this);
      }
    }
    if (CacheRead != CacheContentSize) RefuseCache("it holds more than its sub-meshes");
  } catch (...) {
    for (std::vector<tSubMesh*>& Level : Levels)
      for (tSubMesh* S : Level) tQObject::DisposeObject(S);
    // The same exception goes on to the caller once the sub-meshes read so far are gone.
    throw;
  }
  // Nothing is refused from here on, so the mesh may now take over what was read.
  LastResizedDimension = Dimension;
  for (int32_t LOD = 1; LOD <= LODCount; ++LOD) {
    FLOD = LOD;
    for (tSubMesh* S : Levels[LOD - 1]) AddSubMesh(S);
  }
}
