// A sub-mesh's translation and ownership, and the 1-based list of sub-meshes.
#include "O_Mesh.h"

#include <gtest/gtest.h>

#include "O_VertexArray.h"

namespace {

// Counts the Done calls of the counting arrays. It lives outside the class because the arrays are
// gone when the count is read, and a test using it sets it to 0 first.
int ArraysDisposed = 0;

class tCountedArray : public tVertexArray {
  Q_CLASS(tCountedArray, tVertexArray)
public:
  void Done() override {
    ++ArraysDisposed;
    tVertexArray::Done();
  }
  void FeedIntoGPU() override {}
  tVector3* GetVertices() override { return nullptr; }
  tVector3* GetNormals() override { return nullptr; }
  tVector3* GetBinormals() override { return nullptr; }
  tVector3* GetTangents() override { return nullptr; }
  tVector2* GetTexCoords(int32_t) override { return nullptr; }
  tPrimitive Primitive() override { return PRIM_TRIANGLES; }
  int32_t GetActiveVertexCount() override { return 0; }
  int32_t GetAllocatedVertexCount() override { return 0; }
  tElementsArray* GetIndices() override { return nullptr; }
  void SetActiveVertexCount(int32_t) override {}
  void SetIndices(tElementsArray*) override {}
  void AllocVertices(int32_t, int32_t, tGenNormals, tPrimitive) override {}
  // A copy is a counting array too, so its disposal also shows in ArraysDisposed.
  tVertexArray* Replicate() override { return NewObject<tCountedArray>(); }
  void LoadFromCache(tCacheable&) override {}
};
Q_DEFINE_CLASS(tCountedArray, tVertexArray)

TEST(SubMesh, TranslationGoesIntoTheFourthRowOnly) {
  auto* S = NewObject<tSubMesh>();
  // Indices are one-based, row first. SetTranslationVec may write row 4, columns 1 to 3;
  // rebuilding the matrix from identity would lose this 0.5.
  S->TranslationMat(1, 2) = 0.5f;  // set by someone else: kept
  S->SetTranslationVec({1, 2, 3});
  EXPECT_EQ(S->Translation.Y, 2.0f);
  EXPECT_EQ(S->TranslationMat(4, 1), 1.0f);
  EXPECT_EQ(S->TranslationMat(4, 2), 2.0f);
  EXPECT_EQ(S->TranslationMat(4, 3), 3.0f);
  EXPECT_EQ(S->TranslationMat(4, 4), 1.0f);
  EXPECT_EQ(S->TranslationMat(1, 4), 0.0f);
  EXPECT_EQ(S->TranslationMat(1, 2), 0.5f);
  tQObject::DisposeObject(S);
}

TEST(SubMesh, ReplicaOwnsItsOwnGeometryAndDisposingEachFreesOnlyIts) {
  ArraysDisposed = 0;
  auto* S = NewObject<tSubMesh>();
  S->SetGeometryPool(NewObject<tCountedArray>());
  S->SetTranslationVec({4, 5, 6});
  tSubMesh* Copy = S->Replicate();
  // The replica needs an array of its own: with a shared one, each sub-mesh would dispose the same
  // array and the second disposal would be fatal. The shader, in contrast, is the same pointer in
  // both.
  EXPECT_NE(Copy->LocalGeometryPool, S->LocalGeometryPool);
  EXPECT_EQ(Copy->LocalShader, S->LocalShader);
  EXPECT_EQ(Copy->TranslationMat(4, 3), 6.0f);
  tQObject::DisposeObject(Copy);
  // The copy's array is gone and the original's still lives, hence 1; disposing S adds its own and
  // gives 2.
  EXPECT_EQ(ArraysDisposed, 1);
  tQObject::DisposeObject(S);
  EXPECT_EQ(ArraysDisposed, 2);
}

TEST(SubMeshesList, GetSubMeshIsOneBasedAndNilOutside) {
  tSubMeshesList List;
  List.Init();
  auto* A = NewObject<tSubMesh>();
  auto* B = NewObject<tSubMesh>();
  List.AddItem(A->AllocateListItem());
  List.AddItem(B->AllocateListItem());
  EXPECT_EQ(List.GetSubMesh(0), nullptr);
  EXPECT_EQ(List.GetSubMesh(1), A);
  EXPECT_EQ(List.GetSubMesh(2), B);
  EXPECT_EQ(List.GetSubMesh(3), nullptr);
  List.DeallocateAllItems();
  List.Done();
}

}  // namespace
