#include "R_VAMender.h"

#include <cmath>

#include "Globals.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_VertexArray.h"
#include "R_GLEntryPoints.h"
#include "R_VertexEmitters.h"
#include "Utils.h"

Q_DEFINE_CLASS(tOGLVertexArrayMender, tVertexArrayMender)

// ---- tVectorsArray --------------------------------------------------------------

void tVectorsArray::Init() {
  FUsed = -1;
  FAllocated = 1000;
  FVectors.assign(static_cast<size_t>(FAllocated), tVector3{});
}

void tVectorsArray::SetVector(int32_t Index, const tVector3& V) {
  Logger->Guard(Index >= 0 && Index < IndexLimit, "Index exceeded in tVectorsArray.SetVector");
  if (Index > FUsed) FUsed = Index;
  if (Index >= FAllocated) {
    while (Index >= FAllocated) FAllocated *= 2;
    FVectors.resize(static_cast<size_t>(FAllocated), tVector3{});
  }
  FVectors[Index] = V;
}

tVector3 tVectorsArray::GetVector(int32_t Index) {
  // The trail is only worth building when the check fails.
  if (Index < 0 || Index > FUsed) {
    tProcScope Trail("tVectorsArray.GetVector(" + Int2Str(Index) + ")");
    Logger->Fatal("Index exceeded in tVectorsArray.GetVector");
  }
  return FVectors[Index];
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
  tVertexArray* VA = Engine->Renderer->VertexArrayManager->AllocateVA(3 * Faces, 0, Normals, GL_TRIANGLES);
  auto* Builder = NewObject<tVertexArrayBuilder>();
  Builder->BeginPrimitive(GL_TRIANGLES, VA);
  for (int32_t F = 0; F < Faces; ++F) {
    const tVector3 Face = FFaces->GetVector(F), TextureFace = FTextureFaces->GetVector(F);
    for (int32_t K = 0; K < 3; ++K) {
      // Indices went in as floats: rounding (halves to even) gives them back.
      const int32_t VI = static_cast<int32_t>(std::lrint(Face.Vec[K]));
      const int32_t TI = static_cast<int32_t>(std::lrint(TextureFace.Vec[K]));
      const tVector3 T = FTextureVertices->GetVector(TI);
      Builder->SetNormalV(FNormals->GetVector(VI));
      Builder->SetTexCoord(0, T.X, T.Y);
      Builder->EmitVertexV(FVertices->GetVector(VI));
    }
  }
  Builder->EndPrimitive();
  tQObject::DisposeObject(Builder);
  return VA;
}
