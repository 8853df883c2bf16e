/*
 * Fills one shared index list with ascending numbers and points the arrays made by AllocateVA at
 * it. Init must therefore run before AllocateVA, and those arrays must not draw through the list
 * after Done.
 */
#include "O_VertexArray.h"

#include "Globals.h"
#include "O_OutputDevice.h"
#include "Utils.h"

Q_DEFINE_CLASS(tGPUBuffer, tQObject)
Q_DEFINE_CLASS(tVertexArray, tGPUBuffer)
Q_DEFINE_CLASS(tElementsArray, tGPUBuffer)
Q_DEFINE_CLASS(tVertexArrayManager, tQObject)

int32_t tVertexArray::ReachedVertexCount() {
  const tElementsArray* Indices = GetIndices();
  // With 100 vertices held and an active count of 60, counting indices give 60; a separate index
  // list gives 100, because there 60 counts indices.
  return !Indices || Indices->CountsUp ? GetActiveVertexCount() : GetAllocatedVertexCount();
}

void tVertexArrayManager::Init() {
  tQObject::Init();
  CommonIndices = AllocateEmptyEA();
  CommonIndices->AllocIndices(CommonIndicesCount);
  uint32_t* Indices = CommonIndices->GetIndices();
  for (int32_t I = 0; I < CommonIndicesCount; ++I) Indices[I] = static_cast<uint32_t>(I);
  // Set once the fill is complete, since ReachedVertexCount relies on it to read an active count
  // as vertices.
  CommonIndices->CountsUp = true;
}

void tVertexArrayManager::Done() {
  tQObject::DisposeObject(CommonIndices);
  tQObject::Done();
}

tVertexArray* tVertexArrayManager::AllocateVA(int32_t Count, int32_t TexHigh, tGenNormals GenNormals,
                                              tPrimitive Primitive) {
  tProcScope Trail("tVertexArrayManager.AllocateVA(" + Int2Str(Count) + "," + Int2Str(TexHigh) + ")");
  tVertexArray* VA = AllocateEmptyVA();
  VA->AllocVertices(Count, TexHigh, GenNormals, Primitive);
  VA->SetIndices(GetCommonIndices());
  return VA;
}
