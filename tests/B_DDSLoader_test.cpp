// The DDS loader: volumes of 8, 24 and 32 bits and cube maps of 24 and 32
// bits decoded (volumes flipped per slice, both turned from blue-first into
// RGB order), the kind of texture told from the caps words, the refusals with
// their texts, and the real files of the pfim collection.
#include "B_DDSLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "O_Object.h"
#include "TestData.h"
#include "TestFileSystem.h"

namespace {

using tBytes = std::vector<uint8_t>;

constexpr uint32_t Volume = 0x200000, Cube = 0x200, AllFaces = 0xFC00;

void Put32(tBytes& B, size_t At, uint32_t V) {
  for (int I = 0; I < 4; ++I) B[At + I] = static_cast<uint8_t>(V >> (8 * I));
}

// A surface whose stored bytes count up from 0 (wrapping at 256).
tBytes MakeDDS(uint32_t Width, uint32_t Height, uint32_t Depth, uint32_t Bits, uint32_t Caps2,
               uint32_t Caps1 = 0x1000) {
  const size_t Slices = Caps2 & Volume ? Depth : 6;
  tBytes B(128 + size_t(Width) * Height * Slices * Bits / 8, 0);
  B[0] = 'D', B[1] = 'D', B[2] = 'S', B[3] = ' ';
  Put32(B, 4, 124);
  Put32(B, 12, Height);
  Put32(B, 16, Width);
  Put32(B, 24, Depth);
  Put32(B, 88, Bits);
  Put32(B, 108, Caps1);
  Put32(B, 112, Caps2);
  for (size_t I = 128; I < B.size(); ++I) B[I] = static_cast<uint8_t>(I - 128);
  return B;
}

std::string Examine(const tBytes& File) {
  tDDSLayout Layout;
  return tDDSLoader::Examine("TEST.DDS", File.data(), static_cast<int64_t>(File.size()), Layout);
}

tBMPRec Decode(const tBytes& File) {
  auto* Loader = NewObject<tDDSLoader>();
  const tBMPRec Image = Loader->Decode("TEST.DDS", File.data(), static_cast<int64_t>(File.size()));
  tQObject::DisposeObject(Loader);
  return Image;
}

TEST(DDSLoader, VolumesFlipEachSliceAndCubeFacesKeepTheirRows) {
  // 4 × 2 × 3 volume, 24 bits: stored pixel n has the bytes 3n, 3n+1, 3n+2 (blue first).
  tBMPRec V = Decode(MakeDDS(4, 2, 3, 24, Volume));
  EXPECT_EQ(V.TextureType, Q_TEXTURE_3D);
  EXPECT_EQ(V.Depth, 3);
  ASSERT_FALSE(V.UseAlpha);
  for (int Z = 0; Z < 3; ++Z)
    for (int Y = 0; Y < 2; ++Y)
      for (int X = 0; X < 4; ++X) {
        const int Stored = Z * 8 + (1 - Y) * 4 + X;
        const tRGB P = V.PixelData[Z * 8 + Y * 4 + X];
        ASSERT_TRUE(P.R == 3 * Stored + 2 && P.G == 3 * Stored + 1 && P.B == 3 * Stored) << Z << Y << X;
      }
  FreePixels(V);

  // 8 bits: grey, rows as stored.
  tBMPRec Grey = Decode(MakeDDS(4, 2, 2, 8, Volume));
  for (int I = 0; I < 16; ++I)
    ASSERT_TRUE(Grey.PixelData[I].R == I && Grey.PixelData[I].G == I && Grey.PixelData[I].B == I) << I;
  FreePixels(Grey);

  // Both bits set: a volume.
  tBMPRec Both = Decode(MakeDDS(2, 2, 2, 32, Volume | Cube | AllFaces));
  EXPECT_EQ(Both.TextureType, Q_TEXTURE_3D);
  EXPECT_TRUE(Both.UseAlpha);
  FreePixels(Both);

  // Cube faces, 32 bits, 3 × 2 (no power of two needed): BGRA to RGBA, same order.
  tBMPRec C = Decode(MakeDDS(3, 2, 0, 32, Cube | AllFaces));
  EXPECT_EQ(C.TextureType, Q_TEXTURE_CUBE_MAP);
  EXPECT_EQ(C.Depth, 6);
  ASSERT_TRUE(C.UseAlpha);
  for (int N = 0; N < 36; ++N) {
    const tRGBA P = C.PixelDataA[N];
    const uint8_t B = 4 * N;
    ASSERT_TRUE(P.R == uint8_t(B + 2) && P.G == uint8_t(B + 1) && P.B == B && P.A == uint8_t(B + 3)) << N;
  }
  FreePixels(C);
  tBMPRec C24 = Decode(MakeDDS(2, 2, 0, 24, Cube | AllFaces));
  ASSERT_FALSE(C24.UseAlpha);
  EXPECT_TRUE(C24.PixelData[23].R == 71 && C24.PixelData[23].B == 69);
  FreePixels(C24);
}

TEST(DDSLoader, RefusesWithTheTextsOfItsLimits) {
  tBytes Short = MakeDDS(4, 4, 4, 24, Volume);
  Short.pop_back();
  tBytes ShortCube = MakeDDS(4, 4, 0, 32, Cube | AllFaces);
  ShortCube.resize(ShortCube.size() - 4);
  const struct {
    tBytes File;
    std::string Text;
  } Cases[] = {
      {MakeDDS(4, 4, 1, 24, 0, 0), "It is not a volume texture(no DDSD_TEXTURE flag) !"},
      {MakeDDS(4, 4, 1, 24, 0), "It is not a volume texture or cubemap) ! 0"},
      {MakeDDS(4, 4, 1, 24, 0x400), "It is not a volume texture or cubemap) ! 1024"},
      {MakeDDS(4, 4, 0, 24, Cube | (AllFaces & ~0x8000u)), "All six faces of cubemap must be available !"},
      {MakeDDS(4, 4, 0, 8, Cube | AllFaces), "CubeMap can be 24 or 32 bits only !"},
      {MakeDDS(4, 4, 0, 0, Cube | AllFaces), "CubeMap can be 24 or 32 bits only !"},  // compressed
      {MakeDDS(4, 4, 2, 16, Volume), "Can only decode 24 or 32 bits per pixel images"},
      {MakeDDS(4, 4, 2, 0, Volume), "Can only decode 24 or 32 bits per pixel images"},
      {MakeDDS(6, 4, 2, 24, Volume), "Unable to decode non-power-of-two texture"},
      {MakeDDS(4, 4, 0, 24, Volume), "Unable to decode empty texture"},
      {MakeDDS(0, 4, 0, 24, Cube | AllFaces), "Unable to decode empty texture"},
      {tBytes(127, 0), "File TEST.DDS is shorter than its header"},
      {Short, "File TEST.DDS is shorter than its header and the pixels it announces"},
      {ShortCube, "File TEST.DDS is shorter than its header and the pixels it announces"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Examine(C.File), C.Text);
  // A depth no file can hold is refused by length, without a block for it.
  tBytes Deep = MakeDDS(1024, 1024, 1, 32, Volume);
  Put32(Deep, 24, 0x7FFFFFFF);
  EXPECT_EQ(Examine(Deep), "File TEST.DDS is shorter than its header and the pixels it announces");
  ExpectFatal([&] { Decode(Cases[3].File); }, "All six faces of cubemap must be available !");

  // The kind is asked of the open stream before the texture exists; a 2D file ends there.
  tTestFileSystem T;
  const tBytes Flat = MakeDDS(4, 4, 1, 24, 0);
  tIFileMapper* Stream = T.Map("flat.dds", std::string(Flat.begin(), Flat.end()));
  ExpectFatal([&] { tDDSLoader::ClassInfo().EstimateTextureType(*Stream); },
              "It is not a volume texture or cubemap) ! 0");
  DonePlain(Stream);
}

// The pfim files are 2D surfaces (refused) but for one volume, which decodes.
TEST(DDSLoader, ThePfimFilesAreReadOrRefusedAsTheLimitsSay) {
  SKIP_WITHOUT_TEST_DATA();
  const std::string Dir = TestDataDir() + "/dds/pfim/";
  const std::string Flat = "It is not a volume texture or cubemap) ! ";  // and the caps word
  for (const char* Name : {"dxt1-simple.dds", "dxt1-alpha.dds", "wose_BC1_UNORM.DDS", "dxt3-simple.dds",
                           "dxt5-simple.dds", "dxt5-simple-odd.dds", "dxt5-simple-1x1.dds", "32-bit-uncompressed.dds",
                           "32-bit-uncompressed-odd.dds", "24-bit-uncompressed-bgr-odd.dds",
                           "24-bit-uncompressed-odd.dds", "dds_A8B8G8R8.dds", "dds_R5G6B5.dds", "dds_a1r5g5b5.dds",
                           "dds_A4R4G4B4.dds", "bc5-simple.dds", "bc7-simple.dds"}) {
    const std::string Text = ReadFile(Dir + Name);
    EXPECT_EQ(Examine(tBytes(Text.begin(), Text.end())).substr(0, Flat.size()), Flat) << Name;
  }
  const std::string Text = ReadFile(Dir + "TestVolume_Noise3D.dds");
  const tBytes File(Text.begin(), Text.end());
  tBMPRec V = Decode(File);
  EXPECT_EQ(V.Width, 64);
  EXPECT_EQ(V.Height, 64);
  EXPECT_EQ(V.Depth, 64);
  ASSERT_TRUE(V.UseAlpha);
  // The top row of the first slice is the file's last row of it, blue first.
  const uint8_t* Stored = File.data() + 128 + 63 * 64 * 4;
  EXPECT_TRUE(V.PixelDataA[0].R == Stored[2] && V.PixelDataA[0].G == Stored[1] && V.PixelDataA[0].B == Stored[0] &&
              V.PixelDataA[0].A == Stored[3]);
  FreePixels(V);
}

}  // namespace
