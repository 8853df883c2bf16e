/*
 * Builds a square grid of terrain heights from a parsed height-map description. AcceptParameter
 * mostly just stores what the description says, in whatever order it comes; EndLoad does the work
 * once the parameters are in: it checks the shaders, has LoadRawHeightData read the samples, then
 * derives the texture steps. Size comes from the length of the sample file, not from the
 * description, and both DeltaTex and LandscapeHeight depend on it, so the samples must be read
 * before either is used.
 */
#include "Q_HeightMap.h"

#include <algorithm>
#include <cmath>

#include "Globals.h"
#include "O_FileSystem.h"
#include "O_INIFile.h"
#include "O_OutputDevice.h"
#include "O_ResourcesManager.h"
#include "O_Shader.h"
#include "Utils.h"

Q_DEFINE_CLASS(tHeightMapResource, tResource)

void tHeightMapResource::Init() {
  tResource::Init();
  HeightMapFileName.clear();
  HeightDataLine = 0;
  HeightData.clear();
  HScale = 1.0f;
  Size = 0;
  ShaderLOD_Hi = nullptr;
  ShaderLOD_Lo = nullptr;
  TileDetailTexture = 92.0f;
}

void tHeightMapResource::Done() {
  HeightData = {};
  tResource::Done();
}

void tHeightMapResource::AcceptParameter(const std::string& ParamName, const std::string& ParamValue) {
  tProcScope Trail("tHeightMapResource.AcceptParameter(" + ParamName + "," + ParamValue + ")");
  if (ParamName == "RESOURCETYPE") {
    if (ParamValue != "QHM")
      Logger->Fatal("Can only accept QHM params in " + ItemPlace() + ": the resource type is \"" + ParamValue + "\"");
  } else if (ParamName == "RESOURCEVERSION") {
    // Every version reads the same.
  } else if (ParamName == "SHADERNAME") {
    // A null shader is not refused here but by the guards in EndLoad, which also catch a
    // description that names none.
    ShaderLOD_Hi = static_cast<tShaderResource*>(Resources->LoadShader(GetToken(ParamValue, 1)));
  } else if (ParamName == "LOWDETAILSHADERNAME") {
    ShaderLOD_Lo = static_cast<tShaderResource*>(Resources->LoadShader(GetToken(ParamValue, 1)));
  } else if (ParamName == "HEIGHTDATA") {
    HeightMapFileName = GetToken(ParamValue, 1);
    // Kept because the samples are read in EndLoad, when ItemLine may have moved on to another
    // item.
    HeightDataLine = ItemLine;
  } else if (ParamName == "HSCALE") {
    Logger->Guard(IsCorrectGLD(ParamValue), "HScale should be a float number: ", ParamValue, " in ", ItemPlace());
    // A sample is at most 65535: heights stay finite, and far below where
    // the terrain's squared distances would lose all precision.
    const double Scale = Str2GLD(ParamValue);
    // Written as a negation so that NaN, which fails the comparison, is refused too; 1000 and
    // -1000 still pass.
    if (!(std::abs(Scale) <= MaxHScale))
      Logger->Fatal("HScale " + ParamValue + " in " + ItemPlace() + " is out of range: at most " + GLD2Str(MaxHScale, 0) +
                    " either way");
    HScale = static_cast<float>(Scale);
  } else if (ParamName == "TILEDETAILTEXTURE") {
    Logger->Guard(IsCorrectGLD(ParamValue), "TileDetailTexture should be a float number: ", ParamValue, " in ",
                  ItemPlace());
    TileDetailTexture = Str2Flt(ParamValue);
  } else {
    UnknownToken(ParamName, ParamValue);
  }
}

std::string tHeightMapResource::GetCachingDir() {
  return CachingDirOf("HeighmapsCachingDir");
}

void tHeightMapResource::BeginLoad() {
  tResource::BeginLoad();
  HeightData = {};
}

void tHeightMapResource::EndLoad() {
  tProcScope Trail("tHeightMapResource.EndLoad()");
  tResource::EndLoad();
  Logger->Guard(ShaderLOD_Hi != nullptr, "No HI shader defined");
  Logger->Guard(ShaderLOD_Lo != nullptr, "No LO shader defined");
  if (HeightMapFileName.empty())
    Logger->Fatal(GetWrittenName() +
                  " names no HEIGHTDATA: the file of the height map's samples (as HEIGHTDATA terrain\\island.raw)");
  // HScale is multiplied into the heights here, so a scale set afterwards has no effect on them
  // until the next load.
  HeightData = LoadRawHeightData(HeightMapFileName);
  Logger->Log("Precalculating detail texture steps...");
  const float S = static_cast<float>(Size);
  DeltaTex = {1.0f / S, 1.0f / S, TileDetailTexture / S, TileDetailTexture / S};
}

float tHeightMapResource::LandscapeHeight(int32_t X, int32_t Y) {
  // With Size 512 the accepted range is 2 to 511: rows and columns 0 and 1 have samples but answer
  // OutsideHeight. With Size 0 every point is outside.
  if (X < 2 || Y < 2 || X > Size - 1 || Y > Size - 1) return OutsideHeight;
  return HeightData[static_cast<size_t>(X) * Size + Y];
}

std::string tHeightMapResource::SamplesPlace(const std::string& HFileName) {
  return HFileName + " (HEIGHTDATA of " + GetWrittenName() +
         (HeightDataLine > 0 ? ", line " + Int2Str(HeightDataLine) : std::string()) + ")";
}

std::vector<float> tHeightMapResource::LoadRawHeightData(const std::string& HFileName) {
  // A file that cannot be opened is refused by the file system, which names
  // the place being read: the description's line that names the file.
  tProcScope Trail("LoadRawHeightData(" + SamplesPlace(HFileName) + ")");
  tXQMLStream* Stream = nullptr;
  {
    const tReadingPlace Here([&](bool) {
      return " in " + GetWrittenName() + (HeightDataLine > 0 ? ", line " + Int2Str(HeightDataLine) : std::string());
    });
    Stream = FileSystem->CreateFileReader(HFileName, {RF_HALTONERRORS});
  }
  const int32_t N = Stream->GetSize();
  // The rounded root is squared again to test the length. 262144 bytes give 512, so 8-bit samples;
  // 131072 give 362, whose square is 131044, so the 16-bit test follows and finds 256. An empty
  // file passes as 8-bit with Size 0.
  Size = static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(N))));
  const bool EightBit = static_cast<int64_t>(Size) * Size == N;
  if (!EightBit) {
    Size = static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(N / 2))));
    // Compared with N itself, not N / 2, so that an odd length is refused.
    if (2 * static_cast<int64_t>(Size) * Size != N) {
      const uint8_t* Head = N >= 2 ? Stream->MapStream() : nullptr;
      const bool Bitmap = Head && Head[0] == 'B' && Head[1] == 'M';
      DonePlain(Stream);
      Logger->Fatal("Unable to determine heightmap dimensions: " + SamplesPlace(HFileName) + " holds " + Int2Str(N) +
                    " bytes" + (Bitmap ? ", and is a BMP image" : "") +
                    "; raw samples make a square, S x S bytes of 8-bit ones or 2 x S x S of 16-bit ones");
    }
  }
  std::vector<float> Heights(static_cast<size_t>(Size) * Size);
  // An empty file has nothing to map.
  const uint8_t* Bytes = N > 0 ? Stream->MapStream() : nullptr;
  // Declared outside the fallback because Bytes may point into it until the loops below are done.
  std::vector<uint8_t> Read;
  if (N > 0 && !Bytes) {
    Read.resize(static_cast<size_t>(N));
    Stream->BlockRead(Read.data(), N);
    Bytes = Read.data();
  }
  if (EightBit) {
    Logger->Log("Loading 8-bit heightmap");
    for (size_t I = 0; I < Heights.size(); ++I) Heights[I] = Bytes[I] * HScale;
  } else {
    Logger->Log("Loading 16-bit heightmap");
    for (size_t I = 0; I < Heights.size(); ++I) {
      // The low byte comes first, whatever the machine's own order: bytes 0x34 0x12 make 0x1234,
      // 4660, which HScale 0.5 turns into 2330.
      const uint32_t Sample = Bytes[2 * I] | (static_cast<uint32_t>(Bytes[2 * I + 1]) << 8);
      Heights[I] = static_cast<float>(Sample) * HScale;
    }
  }
  // Not earlier: Bytes may point into the stream's mapping.
  DonePlain(Stream);
  return Heights;
}
