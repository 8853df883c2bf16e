#include "Q_HeightMap.h"

#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"
#include "TestHeightMaps.h"

namespace {

// An asymmetric map: every sample tells its own grid point.
uint32_t Asymmetric(int32_t X, int32_t Y) { return static_cast<uint32_t>(X * 7 + Y * 3 + 1); }

TEST(HeightMap, RawSizeDecidesTheSampleWidth) {
  struct tCase {
    int32_t Bytes;
    bool Loads;
    int32_t Size;
    const char* Log;
  };
  // 66049 is 257 × 257, so one byte a sample; 132098 is twice that, so two. An empty file counts
  // as a square of side 0 and loads. 66050 is even, yet neither it nor its half, 33025, is a
  // square. The last row is a whole number of 16-bit samples, but 1025 by 513 is no square either.
  const tCase Cases[] = {
      {66049, true, 257, "Loading 8-bit heightmap"},
      {132098, true, 257, "Loading 16-bit heightmap"},
      {0, true, 0, "Loading 8-bit heightmap"},
      {66050, false, 0, nullptr},
      {3, false, 0, nullptr},
      {1025 * 513 * 2, false, 0, nullptr},
  };
  for (size_t Row = 0; const tCase& C : Cases) {
    auto Body = [&] {
      tTestHeightMaps T;
      T.Files.Make("terrain/m.raw", std::string(static_cast<size_t>(C.Bytes), '\x02'));
      T.Files.Make("terrain/m.qhm", tTestHeightMaps::Description("terrain\\m.raw"));
      T.Files.Mirror();
      tHeightMapResource* Map = T.Load("terrain\\m.qhm");
      EXPECT_EQ(Map->Size, C.Size);
      // For the empty file this is 0 × 0, so the sample array has to be empty as well.
      EXPECT_EQ(Map->HeightData.size(), static_cast<size_t>(C.Size) * C.Size);
    };
    if (C.Loads) {
      const tChildResult R = RunInChild(Body, AtRow(Row++));
      EXPECT_EQ(R.ExitCode, 0) << C.Bytes << R.Err;
    } else {
      ExpectFatal(Body,
                  "Unable to determine heightmap dimensions: terrain\\m.raw (HEIGHTDATA of terrain\\m.qhm, line 6) holds " +
                      std::to_string(C.Bytes) + " bytes; raw samples make a square",
                  std::to_string(C.Bytes), AtRow(Row++));
    }
  }
}

TEST(HeightMap, SamplesRunAlongYAndAreScaled) {
  tTestHeightMaps T;
  // HSCALE after HEIGHTDATA scales all the same.
  tHeightMapResource* Map = T.Make("a", 129, Asymmetric, "  HSCALE 0.5\r\n  RESOURCEVERSION anything\r\n");
  EXPECT_EQ(Map->Size, 129);
  // The sample at (2, 3) is 14 + 9 + 1 = 24, which gives 12 at half scale; the swapped point (3,
  // 2) holds 28 and gives 14, so exchanged axes would show.
  EXPECT_FLOAT_EQ(Map->LandscapeHeight(2, 3), Asymmetric(2, 3) * 0.5f);
  EXPECT_FLOAT_EQ(Map->LandscapeHeight(3, 2), Asymmetric(3, 2) * 0.5f);
  // X picks the run and Y the place within it: (2, 3) lies at index 2 × 129 + 3 = 261.
  EXPECT_FLOAT_EQ(Map->HeightData[2 * 129 + 3], Asymmetric(2, 3) * 0.5f);
  EXPECT_FLOAT_EQ(Map->LandscapeHeight(128, 128), Asymmetric(128, 128) * 0.5f);
  // Points off the map answer a height of 6, and so do points too near its low edges: (1, 100) is
  // on the grid and its scaled sample would be 154, yet 6 is expected. The high edge differs, as
  // (128, 128) above still gives its own sample.
  for (auto [X, Y] : {std::pair{1, 100}, {100, 0}, {129, 5}, {5, 129}, {-3, 5}})
    EXPECT_FLOAT_EQ(Map->LandscapeHeight(X, Y), 6.0f) << X << "," << Y;
  // A 16-bit sample of 1000 at half scale.
  tHeightMapResource* Big = T.Make("b", 129, [](int32_t, int32_t) { return 1000u; }, "  HSCALE 0.5\r\n");
  EXPECT_FLOAT_EQ(Big->LandscapeHeight(64, 64), 500.0f);
}

TEST(HeightMap, DetailTextureStepsFollowTheSize) {
  tTestHeightMaps T;
  tHeightMapResource* Default = T.Make("d", 257, Asymmetric);
  EXPECT_FLOAT_EQ(Default->DeltaTex.X, 1.0f / 257);
  EXPECT_FLOAT_EQ(Default->DeltaTex.Y, 1.0f / 257);
  // Without TILEDETAILTEXTURE the detail steps Z and W use a tiling of 92; X and Y are one
  // sample's share of the map.
  EXPECT_FLOAT_EQ(Default->DeltaTex.Z, 92.0f / 257);
  EXPECT_FLOAT_EQ(Default->DeltaTex.W, 92.0f / 257);
  tHeightMapResource* Tiled = T.Make("t", 129, Asymmetric, "  TILEDETAILTEXTURE 10\r\n  HSCALE 2\r\n");
  EXPECT_FLOAT_EQ(Tiled->DeltaTex.Z, 10.0f / 129);
  EXPECT_FLOAT_EQ(Tiled->LandscapeHeight(2, 3), Asymmetric(2, 3) * 2.0f);  // whole numbers are real numbers
}

TEST(HeightMap, BadDescriptionsAreRefused) {
  struct tCase {
    std::string Text;
    std::string Message;
  };
  const std::string Shaders = "  SHADERNAME shaders\\hi.shader\r\n  LOWDETAILSHADERNAME shaders\\lo.shader\r\n";
  const std::string Raw = "  HEIGHTDATA terrain\\m.raw\r\n";
  auto Section = [](const std::string& Body) { return "!!QHM1.0\r\nHEIGHTMAP\r\n{\r\n" + Body + "}\r\n"; };
  const tCase Cases[] = {
      {Section(Shaders + Raw + "  RESOURCETYPE QSS\r\n"), "Can only accept QHM params in terrain\\m.qhm, line 7"},
      {"!!QMH1.0\r\nHEIGHTMAP\r\n{\r\n" + Shaders + Raw + "}\r\n",
       "Can only accept QHM params in terrain\\m.qhm, line 1: the resource type is \"QMH\""},
      {Section(Shaders), "terrain\\m.qhm names no HEIGHTDATA"},
      {"", "Invalid input stream for parser ! terrain\\m.qhm is empty"},
      {"x", "line 1: expected the header (\"!!\", the resource type and its version: !!QSS1.1 in a shader, !!QHM1.0 in a "
            "height map), found \"x\""},
      {Section(Shaders + Raw + "  HSCALE abc\r\n"), "HScale should be a float number: abc in terrain\\m.qhm, line 7"},
      {Section(Shaders + Raw + "  HSCALE 1e38\r\n"), "HScale 1e38 in terrain\\m.qhm, line 7 is out of range: at most 1000 either way"},
      {Section(Shaders + Raw + "  HSCALE -1e300\r\n"), "HScale -1e300 in terrain\\m.qhm, line 7 is out of range"},
      {Section(Shaders + Raw + "  HSCALE 1000.5\r\n"), "HScale 1000.5 in terrain\\m.qhm, line 7 is out of range"},
      {Section(Shaders + Raw + "  TILEDETAILTEXTURE x\r\n"), "TileDetailTexture should be a float number"},
      // The shaders are checked before the raw file, which is missing here.
      {Section("  LOWDETAILSHADERNAME shaders\\lo.shader\r\n  HEIGHTDATA terrain\\none.raw\r\n"), "No HI shader defined"},
      {Section("  SHADERNAME shaders\\hi.shader\r\n  HEIGHTDATA terrain\\none.raw\r\n"), "No LO shader defined"},
      {Section(Shaders + Raw + "  COLOUR red\r\n"), "COLOUR"},
      // A missing raw file: the file system refuses it, naming the description's line.
      {Section(Shaders + "  HEIGHTDATA terrain\\none.raw\r\n"), "/terrain/none.raw\" in terrain\\m.qhm, line 6"},
      {"!!QHM1.0\r\n" + Shaders + Raw, "Unable to parse XQML script !"},
  };
  for (size_t Row = 0; const tCase& C : Cases) {
    ExpectFatal(
        [&] {
          tTestHeightMaps T;
          // A valid 8-bit map of side 129, so that only the description can be the reason for a
          // refusal.
          T.Files.Make("terrain/m.raw", std::string(129 * 129, '\x01'));
          T.Files.Make("terrain/m.qhm", C.Text);
          T.Files.Mirror();
          T.Load("terrain\\m.qhm");
        },
        C.Message, C.Message, AtRow(Row++));
  }
}

}  // namespace
