// The DDS loader: volumes of 8, 24 and 32 bits and cube maps of 24 and 32
// bits decoded (volumes flipped per slice, channels taken where the masks
// place them, blue first without masks), the first level of each cube face
// read past the smaller ones, the kind of texture told from the caps words,
// the refusals with their texts, and the real files of the pfim collection.
#include "B_DDSLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "O_Object.h"
#include "TestBytes.h"
#include "TestData.h"
#include "TestFileSystem.h"

namespace dds_loader_test {

constexpr uint32_t Volume = 0x200000, Cube = 0x200, AllFaces = 0xFC00;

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

// B with a pixel format that names the compression FourCC.
tBytes Compressed(tBytes B, const char* FourCC) {
  Put32(B, 80, 0x4);
  std::copy(FourCC, FourCC + 4, B.begin() + 84);
  return B;
}

tBytes WithMasks(tBytes B, uint32_t R, uint32_t G, uint32_t Bl, uint32_t A) {
  Put32(B, 92, R);
  Put32(B, 96, G);
  Put32(B, 100, Bl);
  Put32(B, 104, A);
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

  // Cube faces, 32 bits, 3 × 3 (no power of two needed): BGRA to RGBA, same order.
  tBMPRec C = Decode(MakeDDS(3, 3, 0, 32, Cube | AllFaces));
  EXPECT_EQ(C.TextureType, Q_TEXTURE_CUBE_MAP);
  EXPECT_EQ(C.Depth, 6);
  ASSERT_TRUE(C.UseAlpha);
  for (int N = 0; N < 54; ++N) {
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

// Channels come from where the header's masks place them, whatever the
// order a writer chose; a file without masks is blue first.
TEST(DDSLoader, ReadsTheChannelsWhereTheMasksPlaceThem) {
  constexpr uint32_t Byte0 = 0xFF, Byte1 = 0xFF00, Byte2 = 0xFF0000, Byte3 = 0xFF000000;
  const struct {
    const char* Name;
    tBytes File;
    int R, G, B, A;  // the stored byte of a pixel each channel comes from; -1: opaque
  } Cases[] = {
      {"R8G8B8A8 cube, red first", WithMasks(MakeDDS(2, 2, 0, 32, Cube | AllFaces), Byte0, Byte1, Byte2, Byte3), 0, 1, 2, 3},
      {"A8R8G8B8 cube, blue first", WithMasks(MakeDDS(2, 2, 0, 32, Cube | AllFaces), Byte2, Byte1, Byte0, Byte3), 2, 1, 0, 3},
      {"X8R8G8B8 cube", WithMasks(MakeDDS(2, 2, 0, 32, Cube | AllFaces), Byte2, Byte1, Byte0, 0), 2, 1, 0, -1},
      {"R8G8B8 cube", WithMasks(MakeDDS(2, 2, 0, 24, Cube | AllFaces), Byte0, Byte1, Byte2, 0), 0, 1, 2, -1},
      {"B8G8R8 cube", WithMasks(MakeDDS(2, 2, 0, 24, Cube | AllFaces), Byte2, Byte1, Byte0, 0), 2, 1, 0, -1},
      {"cube without masks", MakeDDS(2, 2, 0, 32, Cube | AllFaces), 2, 1, 0, 3},
      {"R8G8B8A8 volume, red first", WithMasks(MakeDDS(2, 2, 2, 32, Volume), Byte0, Byte1, Byte2, Byte3), 0, 1, 2, 3},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    tBMPRec Image = Decode(C.File);
    const int Bytes = Image.UseAlpha ? 4 : 3;
    for (int N = 0; N < 24; ++N) {
      // Volumes flip the rows of each slice: pixel N of the image is stored at Source.
      const int Source = Image.TextureType == Q_TEXTURE_3D ? (N / 4) * 4 + (1 - N % 4 / 2) * 2 + N % 2 : N;
      if (Image.TextureType == Q_TEXTURE_3D && N >= 8) break;
      const auto Channel = [&](int Byte) { return Byte < 0 ? uint8_t(255) : uint8_t(Bytes * Source + Byte); };
      if (Image.UseAlpha) {
        const tRGBA P = Image.PixelDataA[N];
        ASSERT_TRUE(P.R == Channel(C.R) && P.G == Channel(C.G) && P.B == Channel(C.B) && P.A == Channel(C.A)) << N;
      } else {
        const tRGB P = Image.PixelData[N];
        ASSERT_TRUE(P.R == Channel(C.R) && P.G == Channel(C.G) && P.B == Channel(C.B)) << N;
      }
    }
    FreePixels(Image);
  }
  // A luminance volume gives its one byte as grey.
  tBMPRec Grey = Decode(WithMasks(MakeDDS(4, 2, 2, 8, Volume), 0xFF, 0, 0, 0));
  for (int I = 0; I < 16; ++I) ASSERT_TRUE(Grey.PixelData[I].R == I && Grey.PixelData[I].B == I) << I;
  FreePixels(Grey);
}

// A cube map whose faces carry mipmap levels stores each face with all its
// levels; only the first level of each face is read.
TEST(DDSLoader, SkipsTheSmallerLevelsOfEachCubeFace) {
  const struct {
    int32_t Side, Levels, Bits;
  } Cases[] = {{4, 3, 32}, {4, 2, 24}, {2, 2, 32}, {8, 4, 24}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Side) + " pixels, " + std::to_string(C.Levels) + " levels, " +
                 std::to_string(C.Bits) + " bits");
    const size_t Pixel = C.Bits / 8, First = size_t(C.Side) * C.Side * Pixel;
    size_t Face = 0;
    for (int32_t L = 0; L < C.Levels; ++L) Face += size_t(C.Side >> L) * (C.Side >> L) * Pixel;
    tBytes B = MakeDDS(C.Side, C.Side, 0, C.Bits, Cube | AllFaces);
    B.resize(128 + 6 * Face);
    Put32(B, 8, 0x1007 | 0x20000);  // DDSD_MIPMAPCOUNT
    Put32(B, 28, C.Levels);
    // The first level of face F holds bytes 10 F + 1; the smaller levels 0xEE.
    for (size_t F = 0; F < 6; ++F)
      for (size_t I = 0; I < Face; ++I) B[128 + F * Face + I] = I < First ? uint8_t(10 * F + 1) : 0xEE;
    tBMPRec Image = Decode(B);
    const uint8_t* Bytes = Image.UseAlpha ? reinterpret_cast<uint8_t*>(Image.PixelDataA)
                                          : reinterpret_cast<uint8_t*>(Image.PixelData);
    for (size_t F = 0; F < 6; ++F)
      for (size_t I = 0; I < First; ++I) ASSERT_EQ(Bytes[F * First + I], 10 * F + 1) << F << " " << I;
    FreePixels(Image);
    // One byte short of the last face's smallest level.
    B.pop_back();
    EXPECT_EQ(Examine(B), "File TEST.DDS is shorter than its header and the pixels it announces");
  }
}

TEST(DDSLoader, RefusesWithTheTextsOfItsLimits) {
  tBytes Short = MakeDDS(4, 4, 4, 24, Volume);
  Short.pop_back();
  tBytes ShortCube = MakeDDS(4, 4, 0, 32, Cube | AllFaces);
  ShortCube.resize(ShortCube.size() - 4);
  tBytes NotDDS = MakeDDS(4, 4, 1, 24, Volume);
  NotDDS[3] = 'Z';
  tBytes ManyLevels = MakeDDS(4, 4, 0, 32, Cube | AllFaces);
  Put32(ManyLevels, 8, 0x20000);
  Put32(ManyLevels, 28, 4);
  tBytes DepthWithoutVolume = MakeDDS(4, 4, 4, 24, 0);
  Put32(DepthWithoutVolume, 8, 0x800000);
  const struct {
    tBytes File;
    std::string Text;
  } Cases[] = {
      {NotDDS, "File TEST.DDS is not a DDS file: it does not begin with \"DDS \""},
      {tBytes(200, 'x'), "File TEST.DDS is not a DDS file: it does not begin with \"DDS \""},
      {MakeDDS(4, 4, 1, 24, 0, 0), "It is not a volume texture(no DDSD_TEXTURE flag) ! TEST.DDS has the caps word 1 0, "
                                   "without the flag DDSCAPS_TEXTURE (0x1000); its caps word 2 is 0 and its depth 1"},
      // A volume whose depth, mipmap count and depth flag are all 0, its caps word 1 without the texture flag.
      {MakeDDS(4, 4, 0, 32, Volume, 0x2), "It is not a volume texture(no DDSD_TEXTURE flag) ! TEST.DDS has the caps word 1 2, "
                                          "without the flag DDSCAPS_TEXTURE (0x1000); its caps word 2 is 2097152 and its depth 0"},
      {Compressed(MakeDDS(4, 4, 0, 0, Cube | AllFaces), "DXT5"),
       "CubeMap can be 24 or 32 bits only ! TEST.DDS is block-compressed (FourCC \"DXT5\"): only uncompressed cube maps, "
       "of 24 or 32 bits per pixel, load"},
      {Compressed(MakeDDS(4, 4, 2, 0, Volume), "DXT1"),
       "Can only decode 24 or 32 bits per pixel images: TEST.DDS is 4 x 4 x 2 pixels of 0 bits; it is block-compressed "
       "(FourCC \"DXT1\"): only uncompressed volumes load"},
      {MakeDDS(4, 4, 1, 24, 0),
       "It is not a volume texture or cubemap) ! 0 is the caps word 2 of TEST.DDS, a 2D texture: save it as a BMP file"},
      {MakeDDS(4, 4, 1, 24, 0x400),
       "It is not a volume texture or cubemap) ! 1024 is the caps word 2 of TEST.DDS, a 2D texture: save it as a BMP "
       "file"},
      {MakeDDS(4, 4, 0, 24, Cube | (AllFaces & ~0x8000u)),
       "All six faces of cubemap must be available ! TEST.DDS has the caps word 2 32256"},
      {MakeDDS(4, 4, 0, 8, Cube | AllFaces), "CubeMap can be 24 or 32 bits only ! TEST.DDS has 8 bits per pixel"},
      {MakeDDS(4, 4, 0, 0, Cube | AllFaces), "CubeMap can be 24 or 32 bits only ! TEST.DDS has 0 bits per pixel"},
      {MakeDDS(4, 4, 2, 16, Volume), "Can only decode 24 or 32 bits per pixel images: TEST.DDS is 4 x 4 x 2 pixels of 16 bits"},
      {MakeDDS(4, 4, 2, 0, Volume), "Can only decode 24 or 32 bits per pixel images: TEST.DDS is 4 x 4 x 2 pixels of 0 bits"},
      {MakeDDS(6, 4, 2, 24, Volume), "Unable to decode non-power-of-two texture: TEST.DDS is 6 x 4 x 2 pixels of 24 bits"},
      {MakeDDS(4, 4, 0, 24, Volume),
       "File TEST.DDS is a volume texture (caps word 2 2097152) of depth 0: a volume holds at least one slice"},
      {MakeDDS(0, 4, 0, 24, Cube | AllFaces), "Unable to decode empty texture: TEST.DDS has faces of 0 x 4 pixels"},
      {MakeDDS(4, 2, 0, 24, Cube | AllFaces),
       "File TEST.DDS has cube faces of 4 x 2 pixels: the faces of a cube map must be square"},
      {ManyLevels, "File TEST.DDS announces 4 mipmap levels (its mipmap count) for faces of 4 x 4 pixels"},
      {WithMasks(MakeDDS(4, 4, 0, 32, Cube | AllFaces), 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000),
       "File TEST.DDS has channel masks the loader cannot read (32 bits per pixel, red 0x3FF00000, green 0x000FFC00, "
       "blue 0x000003FF, alpha 0xC0000000)"},
      {WithMasks(MakeDDS(4, 4, 0, 24, Cube | AllFaces), 0xFF, 0xFF, 0xFF0000, 0),
       "File TEST.DDS has channel masks the loader cannot read (24 bits per pixel, red 0x000000FF, green 0x000000FF, "
       "blue 0x00FF0000, alpha 0x00000000)"},
      {WithMasks(MakeDDS(4, 4, 2, 8, Volume), 0, 0, 0, 0xFF),
       "File TEST.DDS has channel masks the loader cannot read (8 bits per pixel, red 0x00000000, green 0x00000000, "
       "blue 0x00000000, alpha 0x000000FF)"},
      {tBytes(127, 0), "File TEST.DDS is shorter than its header"},
      {Short, "File TEST.DDS is shorter than its header and the pixels it announces"},
      {ShortCube, "File TEST.DDS is shorter than its header and the pixels it announces"},
      {DepthWithoutVolume, "It is not a volume texture or cubemap) ! 0 is the caps word 2 of TEST.DDS, which gives a "
                           "depth of 4 but lacks the volume flag (0x200000)"},
      // Other kinds of image saved under the name are said to be what they are.
      {Beginning("BM", 200), "File TEST.DDS is not a DDS file: it does not begin with \"DDS \"; it is a BMP image"},
      {Beginning("\x89PNG\r\n\x1A\n", 60), "File TEST.DDS is shorter than its header; it is a PNG image"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Examine(C.File), C.Text);
  // A depth no file can hold is refused by length, without a block for it.
  tBytes Deep = MakeDDS(1024, 1024, 1, 32, Volume);
  Put32(Deep, 24, 0x7FFFFFFF);
  EXPECT_EQ(Examine(Deep), "File TEST.DDS is shorter than its header and the pixels it announces");
  ExpectFatal([&] { Decode(Cases[8].File); }, "All six faces of cubemap must be available !");

  // The kind is asked of the open stream before the texture exists, which
  // knows no file name: a file the loader refuses is taken for a 2D
  // texture, whose load then refuses it, naming the file.
  tTestFileSystem T;
  const struct {
    tBytes File;
    tTextureType Kind;
  } Kinds[] = {{MakeDDS(4, 4, 1, 24, 0), Q_TEXTURE_2D},
               {NotDDS, Q_TEXTURE_2D},
               {MakeDDS(4, 4, 2, 24, Volume), Q_TEXTURE_3D},
               {MakeDDS(4, 4, 0, 24, Cube | AllFaces), Q_TEXTURE_CUBE_MAP}};
  for (const auto& K : Kinds) {
    tIFileMapper* Stream = T.Map("kind.dds", std::string(K.File.begin(), K.File.end()));
    EXPECT_EQ(tDDSLoader::ClassInfo().EstimateTextureType(*Stream), K.Kind);
    DonePlain(Stream);
  }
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
  // The same volume with its depth field cleared.
  tBytes NoDepth = File;
  Put32(NoDepth, 24, 0);
  EXPECT_EQ(Examine(NoDepth),
            "File TEST.DDS is a volume texture (caps word 2 2097152) of depth 0: a volume holds at least one slice");
}

}  // namespace dds_loader_test
