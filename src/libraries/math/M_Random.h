// M_Random: the engine's shared random generator. Random(N) is a uniform
// whole number 0 .. N - 1; RandSeed restarts the sequence, so a test (or a
// replay) gets the same draws from the same seed.
#pragma once

#include <cstdint>

// A uniform integer in [0, N); 0 when N is not above 0.
int32_t Random(int32_t N);
void RandSeed(uint32_t Seed);
