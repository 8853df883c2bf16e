// The hot operations of the math units: the 4×4 product, the table-driven vector rotation and the
// transformation of a point by a matrix, the builders, and the inverses.
#include <benchmark/benchmark.h>

#include "M_Matrix.h"
#include "M_Vector.h"

namespace {

// Chains the three builders on one matrix, starting from identity, so the result mixes rotation,
// translation and unequal scaling.
tMatrix4 SomeTransform() {
  tMatrix4 M = Identity_Matrix4;
  MRotateMatrixF(&M, 1234, 23456, 54321);
  MTranslateMatrixF(&M, 3, -4, 5);
  MScaleMatrixF(&M, 1.5f, 0.5f, 2);
  return M;
}

void BM_MatrixProduct(benchmark::State& State) {
  tMatrix4 A = SomeTransform(), B = SomeTransform();
  for (auto _ : State) {
    // Makes the compiler assume A and B may have changed; otherwise it could compute the product
    // once, outside the loop.
    benchmark::DoNotOptimize(A);
    benchmark::DoNotOptimize(B);
    tMatrix4 C = A * B;
    benchmark::DoNotOptimize(C);
  }
}
BENCHMARK(BM_MatrixProduct);

void BM_RotateVectorZ(benchmark::State& State) {
  tVector3 V = {1, 2, 3};
  int Angle = 0;
  for (auto _ : State) {
    // Turns V in place, so each pass starts from the previous pass's result and has to wait for
    // it.
    RotateVectorZ(&V, Angle);
    Angle += 977;
    benchmark::DoNotOptimize(V);
  }
}
BENCHMARK(BM_RotateVectorZ);

void BM_TransformPoint(benchmark::State& State) {
  const tMatrix4 M = SomeTransform();
  // The fourth component is 1 so that the matrix's translation counts in the product.
  tVector4 V = {1, 2, 3, 1};
  for (auto _ : State) {
    benchmark::DoNotOptimize(V);
    tVector4 R = M * V;
    benchmark::DoNotOptimize(R);
  }
}
BENCHMARK(BM_TransformPoint);

void BM_MRotateMatrixF(benchmark::State& State) {
  tMatrix4 M = SomeTransform();
  for (auto _ : State) {
    // M is never reset: the rotations pile up in it, rounding included.
    MRotateMatrixF(&M, 100, 200, 300);
    benchmark::DoNotOptimize(M);
  }
}
BENCHMARK(BM_MRotateMatrixF);

void BM_InverseMatrix4(benchmark::State& State) {
  tMatrix4 M = SomeTransform();
  for (auto _ : State) {
    benchmark::DoNotOptimize(M);
    tMatrix4 I = InverseMatrix4(M);
    benchmark::DoNotOptimize(I);
  }
}
BENCHMARK(BM_InverseMatrix4);

// Repeats SomeTransform's rotation and translation but leaves out the scaling, so this inverse
// gets a different matrix from BM_InverseMatrix4's.
void BM_InverseMatrix4_TR(benchmark::State& State) {
  tMatrix4 M = Identity_Matrix4;
  MRotateMatrixF(&M, 1234, 23456, 54321);
  MTranslateMatrixF(&M, 3, -4, 5);
  for (auto _ : State) {
    benchmark::DoNotOptimize(M);
    tMatrix4 I = InverseMatrix4_TR(M);
    benchmark::DoNotOptimize(I);
  }
}
BENCHMARK(BM_InverseMatrix4_TR);

}  // namespace
