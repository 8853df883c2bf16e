// The numbers and layouts of the renderer's shared types that disk caches store.
#include "R_Types.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// Caches hold these as raw numbers, so renumbering an enumerator would change what existing files
// mean.
TEST(RendererTypes, NumbersStoredInCaches) {
  EXPECT_EQ(GN_TRUE, 0);
  EXPECT_EQ(GN_FALSE, 1);
  EXPECT_EQ(GN_TANGENT_BASIS, 2);
  EXPECT_EQ(Q_TEXTURE_2D, 0);
  EXPECT_EQ(Q_TEXTURE_3D, 1);
  EXPECT_EQ(Q_TEXTURE_CUBE_MAP, 2);
  // Each enum fills one 32-bit word of the saved record; a narrower type would shift the fields
  // after it.
  EXPECT_EQ(sizeof(tGenNormals), 4u);
  EXPECT_EQ(sizeof(tTextureType), 4u);
}

// The record follows a 512-byte header in a stream, so FGenNormals at offset 8 is read from byte
// 520.
TEST(RendererTypes, AllocationRecordIsFourWordsInOrder) {
  EXPECT_EQ(offsetof(tVAAllocationInfo, FActiveVertexCount), 0u);
  EXPECT_EQ(offsetof(tVAAllocationInfo, FTex), 4u);
  EXPECT_EQ(offsetof(tVAAllocationInfo, FGenNormals), 8u);
  EXPECT_EQ(offsetof(tVAAllocationInfo, FPrimitive), 12u);
}

TEST(RendererTypes, AnimationParametersShareTheirStorage) {
  tTextureAnimationParams P{};
  P.Iterations = 7;
  P.FPS = 25.0f;
  // Only addresses are compared, because reading a union member other than the one last written is
  // undefined in C++.
  EXPECT_EQ(static_cast<const void*>(&P.DeltaU), static_cast<const void*>(&P.Iterations));
  EXPECT_EQ(static_cast<const void*>(&P.Angle), static_cast<const void*>(&P.Iterations));
  EXPECT_EQ(static_cast<const void*>(&P.DeltaV), static_cast<const void*>(&P.FPS));
}

}  // namespace
