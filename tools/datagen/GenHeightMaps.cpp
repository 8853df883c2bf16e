// The island height map: 1025 × 1025 unsigned 16-bit little-endian samples
// (sample i is grid point X = i / 1025, Y = i % 1025), an island with a
// wandering coast that meets the sea at height 7 before the map's border:
// sandy beaches, lowlands with hills from a few octaves of value noise of a
// fixed seed, and one steep peak. Integer arithmetic only, so every build
// makes the same bytes.
#include <cstdint>
#include <vector>

#include "ContentWriter.h"
#include "Generators.h"

namespace {

constexpr int32_t Size = 1025;

// A hash of a lattice point, 0..65535.
uint32_t Lattice(int32_t X, int32_t Y, uint32_t Seed) {
  uint32_t H = static_cast<uint32_t>(X) * 374761393u + static_cast<uint32_t>(Y) * 668265263u + Seed * 2246822519u;
  H = (H ^ (H >> 13)) * 1274126177u;
  return (H ^ (H >> 16)) & 0xFFFF;
}

// Value noise with cells of Cell samples, bilinear, 0..65535.
int64_t Noise(int32_t X, int32_t Y, int32_t Cell, uint32_t Seed) {
  const int32_t CX = X / Cell, CY = Y / Cell, FX = X % Cell, FY = Y % Cell;
  const int64_t A = Lattice(CX, CY, Seed), B = Lattice(CX + 1, CY, Seed);
  const int64_t C = Lattice(CX, CY + 1, Seed), D = Lattice(CX + 1, CY + 1, Seed);
  const int64_t Top = A * (Cell - FX) + B * FX, Bottom = C * (Cell - FX) + D * FX;
  return (Top * (Cell - FY) + Bottom * FY) / (static_cast<int64_t>(Cell) * Cell);
}

}  // namespace

void GenerateHeightMaps(tContentWriter& Writer) {
  std::vector<uint8_t> Bytes;
  Bytes.reserve(static_cast<size_t>(Size) * Size * 2);
  const int64_t Centre = Size / 2, Radius = Size * 2 / 5;
  // The peak stands north-east of the centre, on a round foot of PeakRadius samples.
  const int64_t PeakX = 580, PeakY = 470, PeakRadius = 190;
  for (int32_t X = 0; X < Size; ++X) {
    for (int32_t Y = 0; Y < Size; ++Y) {
      const int64_t DX = X - Centre, DY = Y - Centre;
      // The coast wanders: the radius here is 85..115 % of Radius.
      const int64_t Coast = Radius * (55706 + Noise(X, Y, 256, 4) * 2 / 5) / 65536;
      // 1 at the centre, 0 at the coast, negative beyond: the island's dome (in 1/4096).
      const int64_t Dome = 4096 - (DX * DX + DY * DY) * 4096 / (Coast * Coast);
      // Heights in 1/100 units (HSCALE 0.01); the sea is at 7 units.
      int64_t H = 0;
      if (Dome <= 0) {
        H = 700 + Dome * 4;  // the sea floor falls away from the shore
      } else {
        // Lowlands rising gently from the beach, with hills of up to 30 units
        // that grow only some way inland, so the shore keeps a sandy strip.
        const int64_t Hills = Noise(X, Y, 128, 1) / 2 + Noise(X, Y, 32, 2) / 4 + Noise(X, Y, 8, 3) / 16;
        const int64_t Inland = Dome < 1024 ? Dome : 1024;
        H = 700 + Dome * 1500 / 4096 + Hills * 3000 / 53248 * Inland / 1024;
        // The peak: a bell (1 - d²/r²)² of 130 units.
        const int64_t PX = X - PeakX, PY = Y - PeakY;
        const int64_t Bell = 4096 - (PX * PX + PY * PY) * 4096 / (PeakRadius * PeakRadius);
        if (Bell > 0) H += 13000 * Bell / 4096 * Bell / 4096;
      }
      if (H < 0) H = 0;
      if (H > 65535) H = 65535;
      PutU16(Bytes, static_cast<uint16_t>(H));
    }
  }
  Writer.Write("terrain/island.raw", Bytes);
}
