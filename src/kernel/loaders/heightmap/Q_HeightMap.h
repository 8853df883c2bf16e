// tHeightMapResource: a terrain's height map, read from a QHM description
// (two surface shaders, a vertical scale, a detail-texture tiling) and the
// raw file of height samples it names. It is not kept by the resources
// manager: the terrain that loads it owns it and gives it its file name, the
// description's name in upper case.
//
// The raw file is headerless and square: Size² bytes (8-bit samples) or
// 2·Size² bytes (unsigned 16-bit little-endian samples); sample i belongs to
// grid point (X, Y) with i = X·Size + Y. Heights are sample × HScale.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "O_Resource.h"
#include "Q_Types.h"

class tShaderResource;

class tHeightMapResource : public tResource {
  Q_CLASS(tHeightMapResource, tResource)
public:
  // The height seen outside rows and columns 2..Size-1.
  static constexpr float OutsideHeight = 6.0f;

  void Init() override;
  void Done() override;
  // The description's parameters (names in upper case), in any order.
  void AcceptParameter(const std::string& ParamName, const std::string& ParamValue) override;
  // engine.ini [ResourcesCache] HeighmapsCachingDir; nothing is written there.
  std::string GetCachingDir() override;
  std::string GetLoaderName() override { return "tHeightMapLoader"; }
  // Releases the heights of an earlier load.
  void BeginLoad() override;
  // Checks both shaders, reads the raw data with the scale then in force
  // and computes DeltaTex.
  void EndLoad() override;

  // The height of grid point (X, Y) for 2 <= X, Y <= Size-1, OutsideHeight elsewhere.
  virtual float LandscapeHeight(int32_t X, int32_t Y);

  // Reads HFileName into heights and sets Size from the file's length.
  std::vector<float> LoadRawHeightData(const std::string& HFileName);
  // The samples' file and the description's line that names it, for
  // messages: "terrain\island.raw (HEIGHTDATA of terrain\island.qhm, line 8)".
  std::string SamplesPlace(const std::string& HFileName);

  std::string HeightMapFileName;
  int32_t HeightDataLine = 0;  // the description's line of HEIGHTDATA; 0 when not known
  std::vector<float> HeightData;  // Size × Size, index X·Size + Y
  float HScale = 1.0f;
  static constexpr double MaxHScale = 1000;  // the largest scale either way
  int32_t Size = 0;
  tShaderResource* ShaderLOD_Hi = nullptr;  // the resources manager's
  tShaderResource* ShaderLOD_Lo = nullptr;  // the resources manager's
  float TileDetailTexture = 92.0f;
  tVector4 DeltaTex = {0, 0, 0, 0};  // texture steps per sample: 1/Size twice, TileDetailTexture/Size twice
};
