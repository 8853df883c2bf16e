// The bitmap decoder and the BMP loader: pixels decoded from files of every
// header layout the loader reads (rows flipped, blue and red exchanged, the
// data offset and the row padding honoured, bit-field masks of whole bytes
// followed), the refusals with their texts, textures larger than the GL
// device holds refused while they load, the files of the bmpsuite
// collection, and 24-bit files written.
#include "B_BMPLoader.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Globals.h"
#include "O_FileSystem.h"
#include "O_Object.h"
#include "R_OGLRenderDevice.h"
#include "R_Textures.h"
#include "TestBytes.h"
#include "TestData.h"
#include "TestFileSystem.h"
#include "TestGLWindow.h"

namespace bmp_loader_test {

// A bitmap of Width × Height pixels whose pixel (X, Y) (Y counted from the
// top) is (R, G, B, A) = (X, Y, X + Y, 200 + X), stored as the format wants:
// bottom row first, blue first, rows padded to four bytes. Gap bytes lie
// between the 54-byte header and the pixels, as larger headers and palettes do.
tBytes MakeBMP(int32_t Width, int32_t Height, int Bits, size_t Gap = 0, uint32_t Compression = 0) {
  const size_t RowBytes = (size_t(Width) * Bits / 8 + 3) / 4 * 4;
  tBytes B(54 + Gap + RowBytes * Height, 0);
  B[0] = 'B';
  B[1] = 'M';
  Put32(B, 10, static_cast<uint32_t>(54 + Gap));
  Put32(B, 14, static_cast<uint32_t>(40 + Gap));
  Put32(B, 18, static_cast<uint32_t>(Width));
  Put32(B, 22, static_cast<uint32_t>(Height));
  B[26] = 1;
  B[28] = static_cast<uint8_t>(Bits);
  Put32(B, 30, Compression);
  // Other depths keep zero pixels: only their headers are read.
  for (int32_t Row = 0; Bits >= 24 && Row < Height; ++Row) {
    uint8_t* P = B.data() + 54 + Gap + RowBytes * Row;
    const int32_t Y = Height - 1 - Row;
    for (int32_t X = 0; X < Width; ++X) {
      *P++ = static_cast<uint8_t>(X + Y);
      *P++ = static_cast<uint8_t>(Y);
      *P++ = static_cast<uint8_t>(X);
      if (Bits == 32) *P++ = static_cast<uint8_t>(200 + X);
    }
  }
  return B;
}

tBytes ReadBytes(const std::string& Path) {
  const std::string Text = ReadFile(Path);
  return tBytes(Text.begin(), Text.end());
}

// The bytes SaveBitmap writes for Image, through the engine's file writer.
tBytes Save(const tBMPRec& Image) {
  tTestFileSystem T;
  T.Mirror();
  tStream* Stream = FileSystem->CreateFileWriter("saved.bmp", {WF_HALTONERRORS, WF_OVERWRITE});
  auto* Loader = NewObject<tBMPLoader>();
  Loader->SaveBitmap(*Stream, Image);
  tQObject::DisposeObject(Loader);
  DonePlain(Stream);
  return ReadBytes(T.Data + "/saved.bmp");
}

std::string Examine(const tBytes& File) {
  tBMPLayout Layout;
  return tBMPLoader::Examine("TEST.BMP", File.data(), static_cast<int64_t>(File.size()), Layout);
}

tBMPRec Decode(const tBytes& File) {
  auto* Loader = NewObject<tBMPLoader>();
  const tBMPRec Image = Loader->Decode("TEST.BMP", File.data(), static_cast<int64_t>(File.size()));
  tQObject::DisposeObject(Loader);
  return Image;
}

TEST(BMPLoader, DecodesEveryLayoutTopRowFirstInRGBOrder) {
  struct tCase {
    int32_t Width, Height;
    int Bits;
    size_t Gap;
  } Cases[] = {
      {256, 128, 24, 0}, {4, 2, 24, 0}, {1, 4, 24, 0}, {2, 2, 24, 0}, {4, 2, 32, 0},
      {4, 2, 24, 68},  // a 108-byte (v4) information header
      {2, 2, 32, 84},  // a 124-byte (v5) information header
      {4, 4, 24, 1024},  // a palette of 256 colours
  };
  for (const tCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Width) + "x" + std::to_string(C.Height) + "x" + std::to_string(C.Bits) +
                 " gap " + std::to_string(C.Gap));
    tBMPRec Image = Decode(MakeBMP(C.Width, C.Height, C.Bits, C.Gap));
    EXPECT_EQ(Image.Width, C.Width);
    EXPECT_EQ(Image.Height, C.Height);
    EXPECT_EQ(Image.Depth, 1);
    EXPECT_EQ(Image.TextureType, Q_TEXTURE_2D);
    ASSERT_EQ(Image.UseAlpha, C.Bits == 32);
    ASSERT_EQ(Image.PixelData == nullptr, C.Bits == 32);
    for (int32_t Y = 0; Y < C.Height; ++Y)
      for (int32_t X = 0; X < C.Width; ++X) {
        const size_t I = size_t(Y) * C.Width + X;
        const uint8_t R = X, G = Y, B = X + Y;
        if (C.Bits == 24) {
          const tRGB P = Image.PixelData[I];
          ASSERT_TRUE(P.R == R && P.G == G && P.B == B) << X << "," << Y;
        } else {
          const tRGBA P = Image.PixelDataA[I];
          ASSERT_TRUE(P.R == R && P.G == G && P.B == B && P.A == uint8_t(200 + X)) << X << "," << Y;
        }
      }
    FreePixels(Image);
  }
}

// A file of MakeBMP (Gap at least 16) with bit-field masks: the red, green,
// blue and alpha masks at offset 54, inside a larger information header or
// after a 40-byte one.
tBytes WithMasks(tBytes B, uint32_t R, uint32_t G, uint32_t Bl, uint32_t A, uint32_t Compression = 3) {
  Put32(B, 30, Compression);
  Put32(B, 54, R);
  Put32(B, 58, G);
  Put32(B, 62, Bl);
  Put32(B, 66, A);
  return B;
}
// The same with the three masks that follow a 40-byte header (Gap 12).
tBytes WithMasks(tBytes B, uint32_t R, uint32_t G, uint32_t Bl) {
  Put32(B, 30, 3);
  Put32(B, 54, R);
  Put32(B, 58, G);
  Put32(B, 62, Bl);
  return B;
}

// 32-bit files with bit-field masks, as image tools write them when the
// picture has alpha, are read when each mask is one whole byte.
TEST(BMPLoader, ReadsBitFieldFilesWhoseMasksAreWholeBytes) {
  constexpr uint32_t Byte0 = 0xFF, Byte1 = 0xFF00, Byte2 = 0xFF0000, Byte3 = 0xFF000000;
  // MakeBMP stores (X, Y, X + Y, 200 + X) as the bytes X + Y, Y, X, 200 + X.
  const struct {
    const char* Name;
    tBytes File;
    int R, G, B, A;  // the stored byte each channel comes from; -1: opaque
  } Cases[] = {
      // ImageMagick's 32-bit files with alpha: a 124-byte (v5) header.
      {"v5, the loader's own layout", WithMasks(MakeBMP(4, 2, 32, 84), Byte2, Byte1, Byte0, Byte3), 2, 1, 0, 3},
      // SDL's: a 108-byte (v4) header.
      {"v4, the loader's own layout", WithMasks(MakeBMP(4, 2, 32, 68), Byte2, Byte1, Byte0, Byte3), 2, 1, 0, 3},
      {"v4, red first", WithMasks(MakeBMP(4, 2, 32, 68), Byte0, Byte1, Byte2, Byte3), 0, 1, 2, 3},
      {"v4, no alpha", WithMasks(MakeBMP(4, 2, 32, 68), Byte2, Byte1, Byte0, 0), 2, 1, 0, -1},
      // A 40-byte header followed by three masks: no alpha mask.
      {"v3 and three masks", WithMasks(MakeBMP(4, 2, 32, 12), Byte1, Byte2, Byte3), 1, 2, 3, -1},
      {"v3 and four masks", WithMasks(MakeBMP(4, 2, 32, 16), Byte3, Byte2, Byte1, Byte0, 6), 3, 2, 1, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    tBMPRec Image = Decode(C.File);
    ASSERT_TRUE(Image.UseAlpha);
    for (int32_t Y = 0; Y < 2; ++Y)
      for (int32_t X = 0; X < 4; ++X) {
        const uint8_t Stored[] = {uint8_t(X + Y), uint8_t(Y), uint8_t(X), uint8_t(200 + X)};
        const auto Channel = [&](int Byte) { return Byte < 0 ? uint8_t(255) : Stored[Byte]; };
        const tRGBA P = Image.PixelDataA[Y * 4 + X];
        ASSERT_TRUE(P.R == Channel(C.R) && P.G == Channel(C.G) && P.B == Channel(C.B) && P.A == Channel(C.A))
            << X << "," << Y;
      }
    FreePixels(Image);
  }
}

tBytes Cut(tBytes B, size_t Size) {
  B.resize(Size);
  return B;
}

TEST(BMPLoader, RefusesWithTheTextsOfItsLimits) {
  tBytes Short = MakeBMP(4, 4, 24);
  Short.pop_back();
  tBytes InsideHeader = MakeBMP(4, 4, 24);
  Put32(InsideHeader, 10, 40);
  tBytes TopDown = MakeBMP(64, 64, 24);
  Put32(TopDown, 22, static_cast<uint32_t>(-64));
  tBytes HugeOffset = MakeBMP(4, 4, 24);
  Put32(HugeOffset, 10, 0xFFFFFFF0u);
  // An OS/2 1.x file: a 12-byte information header of 16-bit sizes, whose
  // palette lies where a Windows header keeps its compression.
  tBytes OS2(14 + 12 + 4 * 4 * 3, 0);
  OS2[0] = 'B', OS2[1] = 'M', OS2[10] = 26, OS2[14] = 12, OS2[18] = 4, OS2[20] = 4, OS2[22] = 1, OS2[24] = 24;
  tBytes Array = MakeBMP(4, 4, 24);
  Array[1] = 'A';
  tBytes NotBMP = MakeBMP(4, 4, 24);
  NotBMP[0] = 'P';
  const std::string SaveAs = ": save it as a 24-bit or 32-bit Windows BMP without compression or bit-field masks";
  // Masks given after a 40-byte header, for bits that are not whole bytes or that the loader does not read.
  const tBytes Masks16 = WithMasks(MakeBMP(4, 4, 16, 16), 0xF800, 0x07E0, 0x001F, 0);
  const tBytes Masks10 = WithMasks(MakeBMP(4, 4, 32, 16), 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000, 6);
  const tBytes Twice = WithMasks(MakeBMP(4, 4, 32, 16), 0xFF, 0xFF, 0xFF00, 0, 6);
  const struct {
    tBytes File;
    std::string Text;
  } Cases[] = {
      {MakeBMP(100, 64, 24), "Unable to decode non-power-of-two texture: TEST.BMP is 100 x 64 pixels of 24 bits"},
      {MakeBMP(64, 100, 24), "Unable to decode non-power-of-two texture: TEST.BMP is 64 x 100 pixels of 24 bits"},
      {TopDown, "File TEST.BMP is a top-down BMP (height -64): save it with its rows bottom-up, as BMP files usually are"},
      {MakeBMP(0, 4, 24), "Unable to decode empty texture: TEST.BMP is 0 x 4 pixels of 24 bits"},
      {MakeBMP(4, 0, 32), "Unable to decode empty texture: TEST.BMP is 4 x 0 pixels of 32 bits"},
      {MakeBMP(4, 4, 8), "Only 24-bit and 32-bit bitmaps are supported: TEST.BMP has 8 bits per pixel"},
      {MakeBMP(4, 4, 16), "Only 24-bit and 32-bit bitmaps are supported: TEST.BMP has 16 bits per pixel"},
      {MakeBMP(4, 4, 24, 0, 1), "Compressed bitmaps are not supported: TEST.BMP has compression 1"},
      {MakeBMP(4, 4, 8, 0, 2), "Compressed bitmaps are not supported: TEST.BMP has compression 2"},
      // A 64-byte header is OS/2's, whose compressions 3 and 4 are not Windows' masks and JPEG.
      {MakeBMP(4, 4, 1, 24, 3), "Compressed bitmaps are not supported: TEST.BMP is an OS/2 2.x bitmap (an information "
                                "header of 64 bytes) compressed with Huffman 1D coding (compression 3)"},
      {MakeBMP(4, 4, 24, 24, 4), "Compressed bitmaps are not supported: TEST.BMP is an OS/2 2.x bitmap (an information "
                                 "header of 64 bytes) compressed with 24-bit run-length coding (compression 4)"},
      {MakeBMP(4, 4, 24, 24, 1), "Compressed bitmaps are not supported: TEST.BMP has compression 1"},
      {Masks16, "File TEST.BMP is a BMP with bit-field masks the loader cannot read (16 bits per pixel, red 0x0000F800, "
                "green 0x000007E0, blue 0x0000001F, alpha 0x00000000)" + SaveAs},
      {Masks10, "File TEST.BMP is a BMP with bit-field masks the loader cannot read (32 bits per pixel, red 0x3FF00000, "
                "green 0x000FFC00, blue 0x000003FF, alpha 0xC0000000)" + SaveAs},
      {Twice, "File TEST.BMP is a BMP with bit-field masks the loader cannot read (32 bits per pixel, red 0x000000FF, "
              "green 0x000000FF, blue 0x0000FF00, alpha 0x00000000)" + SaveAs},
      {OS2, "File TEST.BMP is an OS/2 bitmap (an information header of 12 bytes)" + SaveAs},
      {Array, "File TEST.BMP is an OS/2 bitmap array, not a BMP file" + SaveAs},
      {NotBMP, "File TEST.BMP is not a BMP file: it does not begin with \"BM\""},
      {tBytes(1, 'B'), "File TEST.BMP is shorter than its header"},
      {tBytes(53, 'B'), "File TEST.BMP is not a BMP file: it does not begin with \"BM\""},
      // Other kinds of image saved under the name are said to be what they are.
      {Beginning("\x89PNG\r\n\x1A\n", 200), "File TEST.BMP is not a BMP file: it does not begin with \"BM\"; it is a PNG image"},
      {Beginning("\xFF\xD8\xFF\xE0", 200), "File TEST.BMP is not a BMP file: it does not begin with \"BM\"; it is a JPEG image"},
      {Beginning("DDS ", 200), "File TEST.BMP is not a BMP file: it does not begin with \"BM\"; it is a DDS image"},
      {Beginning("GIF89a", 200), "File TEST.BMP is not a BMP file: it does not begin with \"BM\"; it is a GIF image"},
      {Beginning("RIFF1234WAVEfmt ", 200), "File TEST.BMP is not a BMP file: it does not begin with \"BM\"; it is a WAV sound"},
      {Beginning("\x89PN", 200), "File TEST.BMP is not a BMP file: it does not begin with \"BM\""},
      {Cut(MakeBMP(4, 4, 24), 53), "File TEST.BMP is shorter than its header"},
      {Cut(WithMasks(MakeBMP(4, 4, 32, 16), 0xFF, 0xFF00, 0xFF0000, 0, 6), 69), "File TEST.BMP is shorter than its header"},
      {Short, "File TEST.BMP is shorter than its header and the pixels it announces"},
      {HugeOffset, "File TEST.BMP is shorter than its header and the pixels it announces"},
      {InsideHeader, "File TEST.BMP has its pixels inside its header"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Examine(C.File), C.Text);
  // Masks the pixels would overlap.
  tBytes MasksInPixels = WithMasks(MakeBMP(4, 4, 32, 16), 0xFF, 0xFF00, 0xFF0000, 0, 6);
  Put32(MasksInPixels, 10, 62);
  EXPECT_EQ(Examine(MasksInPixels), "File TEST.BMP has its pixels inside its header");
  // Through the fatal path, as a load ends on them.
  ExpectFatal([&] { Decode(Cases[0].File); }, "Unable to decode non-power-of-two texture: TEST.BMP is 100 x 64");
  ExpectFatal([&] { Decode(Short); }, "File TEST.BMP is shorter than its header and the pixels it announces");
}

// Each file of the collection is read or refused as the loader's limits say:
// its pictures are 127 pixels wide, so the uncompressed 24- and 32-bit ones
// end in the power-of-two refusal; damaged files never get further than a refusal.
TEST(BMPLoader, TheBmpsuiteFilesAreReadOrRefusedAsTheLimitsSay) {
  SKIP_WITHOUT_TEST_DATA();
  const std::string Suite = TestDataDir() + "/bmp/bmpsuite-2.8/";
  const std::string Pow2 = "Unable to decode non-power-of-two texture";
  const std::string Bits = "Only 24-bit and 32-bit bitmaps are supported";
  const std::string Compressed = "Compressed bitmaps are not supported";
  const std::string Masks = "File TEST.BMP is a BMP with bit-field masks the loader cannot read";
  const std::string OS2 = "File TEST.BMP is an OS/2 bitmap (";
  const struct {
    const char* File;
    std::string Text;
  } Cases[] = {
      {"g/rgb24.bmp", Pow2},         {"g/rgb24pal.bmp", Pow2},     {"g/rgb32.bmp", Pow2},
      {"g/rgb32bf.bmp", Masks},      {"g/rgb32bfdef.bmp", Pow2},   {"g/rgb16.bmp", Bits},
      {"g/rgb16bfdef.bmp", Masks},   {"g/pal8.bmp", Bits},         {"g/pal8v5.bmp", Bits},
      {"g/pal8rle.bmp", Compressed}, {"g/pal8os2.bmp", OS2},       {"g/pal1.bmp", Bits},
      {"g/pal4rle.bmp", Compressed}, {"q/rgb24largepal.bmp", Pow2}, {"q/rgb24prof.bmp", Pow2},
      {"q/rgb32fakealpha.bmp", Pow2}, {"q/rgb24jpeg.bmp", Compressed}, {"q/rgb32-xbgr.bmp", Pow2},
      {"q/rgba32abf.bmp", Pow2},     {"q/rgb32-111110.bmp", Masks}, {"q/pal8os2v2-16.bmp", OS2},
      {"b/badbitcount.bmp", Bits},   {"b/badrle.bmp", Compressed}, {"b/badwidth.bmp", Bits},
      {"b/reallybig.bmp", Pow2},     {"b/badplanes.bmp", Bits},    {"b/shortfile.bmp", Bits},
      {"x/ba-bm.bmp", "File TEST.BMP is an OS/2 bitmap array, not a BMP file"},
      {"q/pal1huffmsb.bmp", "Compressed bitmaps are not supported: TEST.BMP is an OS/2 2.x bitmap (an information "
                            "header of 64 bytes) compressed with Huffman 1D coding (compression 3)"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Examine(ReadBytes(Suite + C.File)).substr(0, C.Text.size()), C.Text) << C.File;
  // The pictures refused only for their width decode, once their headers say
  // 64 pixels, to the bytes their rows hold: top row first, in RGB(A) order.
  int Decoded = 0;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Suite)) {
    if (Entry.path().extension() != ".bmp") continue;
    tBytes File = ReadBytes(Entry.path());
    if (Examine(File).rfind(Pow2, 0) != 0) continue;
    Put32(File, 18, 64);
    tBMPLayout L;
    const std::string Refused = tBMPLoader::Examine("TEST.BMP", File.data(), static_cast<int64_t>(File.size()), L);
    if (Refused.rfind(Pow2, 0) == 0) continue;  // its height is not a power of two either
    ASSERT_EQ(Refused, "") << Entry.path();
    tBMPRec Image = Decode(File);
    const int32_t Bytes = L.BitsPerPixel / 8;
    int Wrong = 0;
    for (int32_t Y = 0; Y < L.Image.Height; ++Y)
      for (int32_t X = 0; X < 64; ++X) {
        const uint8_t* Stored = File.data() + L.PixelOffset + (L.Image.Height - 1 - Y) * L.RowBytes + X * Bytes;
        const size_t I = size_t(Y) * 64 + X;
        // 32-bit pixels keep their channels where the file's masks put them.
        const tChannelOrder& O = L.Order;
        const uint8_t Alpha = O.A == tChannelOrder::NoAlpha ? 255 : Stored[O.A];
        const bool Same = Bytes == 3 ? Image.PixelData[I].R == Stored[2] && Image.PixelData[I].G == Stored[1] &&
                                           Image.PixelData[I].B == Stored[0]
                                     : Image.PixelDataA[I].R == Stored[O.R] && Image.PixelDataA[I].G == Stored[O.G] &&
                                           Image.PixelDataA[I].B == Stored[O.B] && Image.PixelDataA[I].A == Alpha;
        Wrong += !Same;
      }
    EXPECT_EQ(Wrong, 0) << Entry.path();
    FreePixels(Image);
    ++Decoded;
  }
  EXPECT_EQ(Decoded, 15);
}

// A texture the GL device cannot hold is refused while it loads, naming the
// file, its size and the device's limit for its kind, before anything
// reaches GL. The loaders ask the engine's render device, here the real one.
TEST(BitmapLoaders, RefuseTexturesLargerThanTheDeviceHolds) {
  tTestGLWindow W{64, 64};
  auto* Device = NewObject<tOGLRenderDevice>();
  W.TestEngine->Renderer = Device;
  const struct {
    tTextureType Kind;
    GLenum Limit;
    const char* Name;
  } Kinds[] = {{Q_TEXTURE_2D, GL_MAX_TEXTURE_SIZE, "GL_MAX_TEXTURE_SIZE"},
               {Q_TEXTURE_3D, GL_MAX_3D_TEXTURE_SIZE, "GL_MAX_3D_TEXTURE_SIZE"},
               {Q_TEXTURE_CUBE_MAP, GL_MAX_CUBE_MAP_TEXTURE_SIZE, "GL_MAX_CUBE_MAP_TEXTURE_SIZE"}};
  for (const auto& K : Kinds) {
    GLint Max = 0;
    glGetIntegerv(K.Limit, &Max);
    ASSERT_GT(Max, 0) << K.Name;
    const int32_t Depth = K.Kind == Q_TEXTURE_3D ? 1 : K.Kind == Q_TEXTURE_CUBE_MAP ? 6 : 1;
    EXPECT_EQ(tBitmapDecoder::DeviceRefusal("T.DDS", {Max, Max, Depth, false, K.Kind, nullptr, nullptr}), "");
    const std::string Limit = ", larger than this display's limit of " + std::to_string(Max) + " (" + K.Name + ")";
    const std::string Big = std::to_string(Max + 1);
    EXPECT_EQ(tBitmapDecoder::DeviceRefusal("T.DDS", {Max + 1, 1, Depth, false, K.Kind, nullptr, nullptr}),
              "Texture T.DDS is " + Big + " x 1" + (K.Kind == Q_TEXTURE_3D ? " x 1" : "") + " pixels" + Limit);
    EXPECT_EQ(tBitmapDecoder::DeviceRefusal("T.DDS", {1, Max + 1, Depth, false, K.Kind, nullptr, nullptr}),
              "Texture T.DDS is 1 x " + Big + (K.Kind == Q_TEXTURE_3D ? " x 1" : "") + " pixels" + Limit);
    if (K.Kind == Q_TEXTURE_3D) {
      EXPECT_EQ(tBitmapDecoder::DeviceRefusal("T.DDS", {1, 1, Max + 1, false, K.Kind, nullptr, nullptr}),
                "Texture T.DDS is 1 x 1 x " + Big + " pixels" + Limit);
    }
  }

  // A bitmap one row high and twice as wide as the device holds, through the loader.
  GLint Max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &Max);
  tTestFileSystem T;
  const auto Texture = [](const std::string& Name) {
    auto* Texture = NewObject<t2DTexture>();
    Texture->SetBindedFileName(Name);
    return Texture;
  };
  const auto Load = [&](const tBytes& File, tResource* Texture) {
    tIFileMapper* Stream = T.Map("wide.bmp", std::string(File.begin(), File.end()));
    auto* Loader = NewObject<tBMPLoader>();
    Loader->Load(*Stream, Texture);
    tQObject::DisposeObject(Loader);
    DonePlain(Stream);
  };
  ExpectFatal([&] { Load(MakeBMP(2 * Max, 1, 32), Texture("TEXTURES\\WIDE.BMP")); },
              "Texture TEXTURES\\WIDE.BMP is " + std::to_string(2 * Max) + " x 1 pixels, larger than this display's "
              "limit of " + std::to_string(Max) + " (GL_MAX_TEXTURE_SIZE)");
  // One the device holds loads.
  t2DTexture* Fits = Texture("TEXTURES\\FITS.BMP");
  Load(MakeBMP(4, 1, 32), Fits);
  EXPECT_TRUE(Fits->Attached);
  EXPECT_EQ(Fits->Image.Width, 4);
  tQObject::DisposeObject(Fits);
  W.TestEngine->Renderer = nullptr;
  tQObject::DisposeObject(Device);
}

TEST(BMPLoader, SavesPaddedBottomUpRowsInBGROrderAndReadsThemBack) {
  std::vector<tRGB> Pixels(3 * 2);
  for (size_t I = 0; I < Pixels.size(); ++I) Pixels[I] = tRGB{uint8_t(10 * I), uint8_t(10 * I + 1), uint8_t(10 * I + 2)};
  const tBMPRec Image{3, 2, 1, false, Q_TEXTURE_2D, Pixels.data(), nullptr};
  const tBytes B = Save(Image);
  ASSERT_EQ(B.size(), 78u);
  const tBytes Header(B.begin(), B.begin() + 54);
  tBytes Expected(54, 0);
  Expected[0] = 'B';
  Expected[1] = 'M';
  Put32(Expected, 2, 78);
  Put32(Expected, 10, 54);
  Put32(Expected, 14, 40);
  Put32(Expected, 18, 3);
  Put32(Expected, 22, 2);
  Expected[26] = 1;
  Expected[28] = 24;
  Put32(Expected, 38, 6000);
  Put32(Expected, 42, 6000);
  EXPECT_EQ(Header, Expected);
  for (int Row = 0; Row < 2; ++Row) {
    for (int X = 0; X < 3; ++X) {
      const uint8_t* P = B.data() + 54 + Row * 12 + X * 3;
      const int I = Row * 3 + X;
      EXPECT_TRUE(P[0] == 10 * I + 2 && P[1] == 10 * I + 1 && P[2] == 10 * I) << I;
      // The caller's pixels are left as they were.
      EXPECT_TRUE(Pixels[I].R == 10 * I && Pixels[I].B == 10 * I + 2) << I;
    }
    EXPECT_EQ(tBytes(B.begin() + 54 + Row * 12 + 9, B.begin() + 54 + Row * 12 + 12), tBytes(3, 0));
  }

  // A power-of-two image saved and read again: the rows are bottom first in
  // the buffer and in the file, and the decoder puts the top row first.
  std::vector<tRGB> Square(4 * 2);
  for (size_t I = 0; I < Square.size(); ++I) Square[I] = tRGB{uint8_t(I), uint8_t(2 * I), uint8_t(3 * I)};
  const std::vector<tRGB> Original = Square;
  tBMPRec Read = Decode(Save(tBMPRec{4, 2, 1, false, Q_TEXTURE_2D, Square.data(), nullptr}));
  for (size_t I = 0; I < Square.size(); ++I)
    EXPECT_TRUE(Square[I].R == Original[I].R && Square[I].B == Original[I].B) << "left alone: " << I;
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 4; ++X) {
      const tRGB A = Read.PixelData[Y * 4 + X], E = Original[(1 - Y) * 4 + X];
      EXPECT_TRUE(A.R == E.R && A.G == E.G && A.B == E.B) << X << "," << Y;
    }
  FreePixels(Read);
}

}  // namespace bmp_loader_test
