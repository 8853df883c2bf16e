#include "R_VAMender.h"

#include <algorithm>

#include "Globals.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_VertexArray.h"
#include "R_GLEntryPoints.h"
#include "Utils.h"

Q_DEFINE_CLASS(tOGLVertexArrayMender, tVertexArrayMender)

// ---- tVectorsArray --------------------------------------------------------------

void tVectorsArray::Init() {
  FUsed = -1;
  FAllocated = 1000;
  FVectors.clear();
}

void tVectorsArray::SetVectorGrowing(int32_t Index, const tVector3& V) {
  Logger->Guard(Index >= 0 && Index < IndexLimit, "Index exceeded in tVectorsArray.SetVector");
  FUsed = Index;
  while (Index >= FAllocated) FAllocated *= 2;
  FVectors.resize(static_cast<size_t>(Index) + 1, tVector3{});
  FVectors[Index] = V;
}

void tVectorsArray::IndexExceeded(int32_t Index) {
  // The trail is only worth building when the check fails.
  tProcScope Trail("tVectorsArray.GetVector(" + Int2Str(Index) + ")");
  Logger->Fatal("Index exceeded in tVectorsArray.GetVector");
}

// ---- tOGLVertexArrayMender ------------------------------------------------------

void tOGLVertexArrayMender::Init() {
  tVertexArrayMender::Init();
  for (tVectorsArray** List : {&FVertices, &FNormals, &FTextureVertices, &FTextureFaces, &FFaces}) {
    *List = new tVectorsArray;
    (*List)->Init();
  }
}

void tOGLVertexArrayMender::Done() {
  for (tVectorsArray** List : {&FVertices, &FNormals, &FTextureVertices, &FTextureFaces, &FFaces}) DonePlain(*List);
  tVertexArrayMender::Done();
}

void tOGLVertexArrayMender::EmitFace(int32_t Index, int32_t A, int32_t B, int32_t C) {
  FFaces->SetVector(Index, {static_cast<float>(A), static_cast<float>(B), static_cast<float>(C)});
}

void tOGLVertexArrayMender::EmitTextureFace(int32_t Index, int32_t A, int32_t B, int32_t C) {
  FTextureFaces->SetVector(Index, {static_cast<float>(A), static_cast<float>(B), static_cast<float>(C)});
}

tVertexArray* tOGLVertexArrayMender::CreateVertexArray() {
  tProcScope Trail("tOGLVertexArrayMender.CreateVertexArray()");
  const int32_t Faces = FFaces->FUsed + 1;
  const tGenNormals Normals = FNormals->FUsed > 0 ? GN_TANGENT_BASIS : GN_FALSE;
  // Faces are fewer than IndexLimit; more than an array holds end in the allocation's check.
  tVertexArray* VA = Engine->Renderer->VertexArrayManager->AllocateVA(3 * Faces, 0, Normals, PRIM_TRIANGLES);
  if (Faces == 0) return VA;
  // The array is exactly one vertex a corner, so its streams are written
  // straight, as a vertex-array builder writes them: the position, the
  // normal when the array has normals, the texture vertex's x and y.
  tVector3* Positions = VA->GetVertices();
  tVector3* NormalsOut = VA->GetNormals();
  tVector2* TexCoords = VA->GetTexCoords(0);
  const tVector3* FaceList = FFaces->FVectors.data();
  const tVector3* TextureFaceList = FTextureFaces->FVectors.data();
  const tVector3* VertexList = FVertices->FVectors.data();
  const tVector3* NormalList = FNormals->FVectors.data();
  const tVector3* TextureVertexList = FTextureVertices->FVectors.data();
  // What the lookups may reach: a face or corner beyond it takes the checked
  // lookups in their order (texture face; texture vertex, normal, position),
  // one of which ends the program.
  const int32_t TexturedFaces = std::min(Faces, FTextureFaces->FUsed + 1);
  const int32_t LastVertex = std::min(FVertices->FUsed, FNormals->FUsed);
  const int32_t LastTextureVertex = FTextureVertices->FUsed;
  int32_t Corner = 0;
  for (int32_t F = 0; F < Faces; ++F) {
    if (F >= TexturedFaces) FTextureFaces->GetVector(F);
    const tVector3& Face = FaceList[F];
    const tVector3& TextureFace = TextureFaceList[F];
    for (int32_t K = 0; K < 3; ++K, ++Corner) {
      // Indices went in as floats, which hold whole numbers only (of at
      // most 2^31), so the conversion back through 64 bits gives them exactly.
      const int32_t VI = static_cast<int32_t>(static_cast<int64_t>(Face.Vec[K]));
      const int32_t TI = static_cast<int32_t>(static_cast<int64_t>(TextureFace.Vec[K]));
      if (VI < 0 || VI > LastVertex || TI < 0 || TI > LastTextureVertex) {
        FTextureVertices->GetVector(TI);
        FNormals->GetVector(VI);
        FVertices->GetVector(VI);
      }
      Positions[Corner] = VertexList[VI];
      if (NormalsOut) NormalsOut[Corner] = NormalList[VI];
      TexCoords[Corner] = {TextureVertexList[TI].X, TextureVertexList[TI].Y};
    }
  }
  return VA;
}
