// The vertex-array manager's own part: the common index array it makes
// through the concrete manager and owns, and AllocateVA handing out arrays
// that use it without owning it.
#include "O_VertexArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Rises in tPlainIndices::Init and falls in Done, so a test can tell whether an index array is
// still alive without touching a pointer that may be freed.
int IndexArraysAlive = 0;

class tPlainIndices : public tElementsArray {
  Q_CLASS(tPlainIndices, tElementsArray)
public:
  void Init() override {
    tElementsArray::Init();
    ++IndexArraysAlive;
  }
  void Done() override {
    --IndexArraysAlive;
    tElementsArray::Done();
  }
  void FeedIntoGPU() override {}
  void AllocIndices(int32_t Count) override { Indices.resize(Count); }
  uint32_t* GetIndices() override { return Indices.data(); }
  // The count is the vector's size, so it is whatever the last AllocIndices call asked for.
  int32_t GetIndicesCount() override { return static_cast<int32_t>(Indices.size()); }
  std::vector<uint32_t> Indices;
};
Q_DEFINE_CLASS(tPlainIndices, tElementsArray)

// Remembers how it was allocated; no streams.
class tRecordedArray : public tVertexArray {
  Q_CLASS(tRecordedArray, tVertexArray)
public:
  void FeedIntoGPU() override {}
  tVector3* GetVertices() override { return nullptr; }
  tVector3* GetNormals() override { return nullptr; }
  tVector3* GetBinormals() override { return nullptr; }
  tVector3* GetTangents() override { return nullptr; }
  tVector2* GetTexCoords(int32_t) override { return nullptr; }
  tPrimitive Primitive() override { return static_cast<tPrimitive>(Info.FPrimitive); }
  int32_t GetActiveVertexCount() override { return Info.FActiveVertexCount; }
  // No vertex storage exists here, so the allocated count simply repeats the active one.
  int32_t GetAllocatedVertexCount() override { return Info.FActiveVertexCount; }
  tElementsArray* GetIndices() override { return Indices; }
  void SetActiveVertexCount(int32_t Count) override { Info.FActiveVertexCount = Count; }
  // Only the pointer is kept. Nothing in this class disposes it, so the index array must outlive
  // its use here.
  void SetIndices(tElementsArray* I) override { Indices = I; }
  void AllocVertices(int32_t Count, int32_t TexHigh, tGenNormals GenNormals, tPrimitive Primitive) override {
    // Fills the fields in their declared order, so AllocVertices(6, 0, ...) leaves 6 in
    // FActiveVertexCount and 0 in FTex.
    Info = {Count, TexHigh, GenNormals, Primitive};
  }
  tVertexArray* Replicate() override { return nullptr; }
  void LoadFromCache(tCacheable&) override {}
  tVAAllocationInfo Info = {};
  tElementsArray* Indices = nullptr;
};
Q_DEFINE_CLASS(tRecordedArray, tVertexArray)

class tPlainManager : public tVertexArrayManager {
  Q_CLASS(tPlainManager, tVertexArrayManager)
public:
  // The manager's index array comes from here, which is why the tests may cast GetCommonIndices()
  // down to tPlainIndices.
  tElementsArray* AllocateEmptyEA() override { return NewObject<tPlainIndices>(); }
  tVertexArray* AllocateEmptyVA() override { return NewObject<tRecordedArray>(); }
};
Q_DEFINE_CLASS(tPlainManager, tVertexArrayManager)

TEST(VertexArrayManager, CommonIndicesCountFromZeroAndDieWithTheManager) {
  auto* M = NewObject<tPlainManager>();
  auto* Common = static_cast<tPlainIndices*>(M->GetCommonIndices());
  // 1048576 is 2 to the 20th, so the last index is 1048575; the loop below samples both ends and
  // two places between.
  ASSERT_EQ(Common->GetIndicesCount(), 1048576);
  for (int32_t I : {0, 1, 4095, 1048575}) EXPECT_EQ(Common->Indices[I], static_cast<uint32_t>(I));
  EXPECT_EQ(IndexArraysAlive, 1);
  // Common dangles from here on, so only the counter is read afterwards.
  tQObject::DisposeObject(M);
  EXPECT_EQ(IndexArraysAlive, 0);
}

TEST(VertexArrayManager, AllocatedArraysUseTheCommonIndicesWithoutOwningThem) {
  auto* M = NewObject<tPlainManager>();
  auto* VA = static_cast<tRecordedArray*>(M->AllocateVA(6, 0, GN_TANGENT_BASIS, PRIM_TRIANGLES));
  EXPECT_EQ(VA->Indices, M->GetCommonIndices());
  EXPECT_EQ(VA->Info.FActiveVertexCount, 6);
  EXPECT_EQ(VA->Info.FTex, 0);
  EXPECT_EQ(VA->Info.FGenNormals, GN_TANGENT_BASIS);
  // FPrimitive is held as a plain number, so the enumerator is converted before the two are
  // compared.
  EXPECT_EQ(VA->Info.FPrimitive, uint32_t{PRIM_TRIANGLES});
  tQObject::DisposeObject(VA);
  // The array is gone but the shared indices live on; disposing them with it would have brought
  // the counter to 0.
  EXPECT_EQ(IndexArraysAlive, 1);
  tQObject::DisposeObject(M);
}

}  // namespace
