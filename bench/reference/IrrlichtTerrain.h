// Irrlicht 1.8's terrain scene node in a window and GL context of its own:
// the reference the quad-tree terrain benchmark measures against. Irrlicht's
// headers do not compile as C++20, so this unit is built as C++17 and shows
// nothing of Irrlicht (nor of X11) to its user.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class tIrrlichtTerrain {
public:
  static constexpr int32_t PatchSize = 17;  // Irrlicht's default patches, 16 cells a side
  static constexpr int32_t Levels = 5;      // and its default number of levels

  // A Width x Height window drawing the terrain of Size x Size Heights
  // (index x·Size + z, y up) with lighting off, seen through a camera of the
  // vertical field of view FOV (degrees) and the planes Near and Far.
  tIrrlichtTerrain(int32_t Width, int32_t Height, int32_t Size, const std::vector<float>& Heights, float FOV,
                   float Near, float Far);
  ~tIrrlichtTerrain();
  tIrrlichtTerrain(const tIrrlichtTerrain&) = delete;
  tIrrlichtTerrain& operator=(const tIrrlichtTerrain&) = delete;

  // Makes this window's GL context current.
  void MakeCurrent();
  // Draws and presents one frame seen from Eye towards Target (x, y, z).
  void DrawFrame(const float Eye[3], const float Target[3]);
  // The triangles of the frame drawn last.
  int64_t TrianglesDrawn();
  // Each patch's level in the frame drawn last (-1: culled), patch index x·Patches + z.
  std::vector<int32_t> PatchLevels();

private:
  struct tState;
  std::unique_ptr<tState> State;
};
