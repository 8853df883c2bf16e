// The OpenGL textures on a real context under Xvfb: the upload of each kind
// (levels and filters), the pixels read back from GL, binding with one
// enabled target per unit, the six faces of a cube map, and the cache file:
// written on the first load, used on the second with the same pixels, and
// rebuilt from the source when it is short.
#include "R_Textures.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "B_BMPLoader.h"
#include "C_Linker.h"
#include "ChildProcess.h"
#include "F_INIFile.h"
#include "Globals.h"
#include "Q_CacheRecord.h"
#include "R_GLULibrary.h"
#include "RS_ResourcesManager.h"
#include "StandInRenderDevice.h"
#include "TestCaches.h"
#include "TestEnvironment.h"
#include "TestFileSystem.h"
#include "TestGLWindow.h"

namespace {

// A block of Count pixels of Channels bytes whose bytes count up from Seed, allocated as a decoder does.
tBMPRec MakeImage(int32_t W, int32_t H, int32_t D, bool Alpha, tTextureType Type, int Seed = 0) {
  tBMPRec Image{W, H, D, Alpha, Type, nullptr, nullptr};
  const size_t Count = size_t(W) * H * D;
  uint8_t* Bytes;
  if (Alpha) {
    Image.PixelDataA = new tRGBA[Count];
    Bytes = reinterpret_cast<uint8_t*>(Image.PixelDataA);
  } else {
    Image.PixelData = new tRGB[Count];
    Bytes = reinterpret_cast<uint8_t*>(Image.PixelData);
  }
  for (size_t I = 0; I < Count * (Alpha ? 4 : 3); ++I) Bytes[I] = static_cast<uint8_t>(Seed + I * 7);
  return Image;
}

std::vector<uint8_t> Bytes(const tBMPRec& Image) {
  const auto* P = Image.UseAlpha ? reinterpret_cast<const uint8_t*>(Image.PixelDataA)
                                 : reinterpret_cast<const uint8_t*>(Image.PixelData);
  return std::vector<uint8_t>(P, P + PixelBytes(Image));
}

std::vector<uint8_t> ReadBack(GLenum Target, int32_t Level, const tBMPRec& Image) {
  std::vector<uint8_t> Out(static_cast<size_t>(PixelBytes(Image)));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(Target, Level, Image.UseAlpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, Out.data());
  return Out;
}

template <class tTexture>
tTexture* NewTexture() {
  auto* T = NewObject<tTexture>();
  T->SetBindedFileName("TEST");  // a texture in use, as the resources manager leaves it
  return T;
}

class Textures : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(LoadGLULibrary()); }
  tTestGLWindow W{64, 64};
};

TEST_F(Textures, EachKindUploadsItsLevelsAndFiltersAndReadsBackItsPixels) {
  const struct {
    const char* Class;
    GLenum Target;
    bool Alpha;
    GLint MinFilter;
    bool Mipmaps;
  } Cases[] = {
      {"t2DTexture", GL_TEXTURE_2D, true, GL_LINEAR, false},
      {"t2DTexture", GL_TEXTURE_2D, false, GL_LINEAR_MIPMAP_LINEAR, true},
      {"t3DTexture", GL_TEXTURE_3D, true, GL_LINEAR_MIPMAP_LINEAR, true},
      {"t3DTexture", GL_TEXTURE_3D, false, GL_LINEAR_MIPMAP_LINEAR, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Class) + (C.Alpha ? " with alpha" : " without alpha"));
    tTextureFields* T = C.Target == GL_TEXTURE_2D ? static_cast<tTextureFields*>(NewTexture<t2DTexture>())
                                                  : NewTexture<t3DTexture>();
    const bool Is3D = C.Target == GL_TEXTURE_3D;
    const tBMPRec Image = MakeImage(8, 4, Is3D ? 2 : 1, C.Alpha, Is3D ? Q_TEXTURE_3D : Q_TEXTURE_2D);
    const GLboolean WasEnabled = glIsEnabled(C.Target);
    T->AttachImage(Image);
    EXPECT_NE(T->TexID, 0u);
    GLint Bound = -1, MinFilter = 0, MagFilter = 0, Level1Width = 0;
    const GLenum Binding = Is3D ? GL_TEXTURE_BINDING_3D : GL_TEXTURE_BINDING_2D;
    glGetIntegerv(Binding, &Bound);
    EXPECT_EQ(Bound, 0);  // the upload gave the unit's binding and enabled targets back
    EXPECT_EQ(glIsEnabled(C.Target), WasEnabled);
    T->Bind(GL_TEXTURE0_ARB);
    glGetIntegerv(Binding, &Bound);
    EXPECT_EQ(GLuint(Bound), T->TexID);
    glGetTexParameteriv(C.Target, GL_TEXTURE_MIN_FILTER, &MinFilter);
    glGetTexParameteriv(C.Target, GL_TEXTURE_MAG_FILTER, &MagFilter);
    glGetTexLevelParameteriv(C.Target, 1, GL_TEXTURE_WIDTH, &Level1Width);
    EXPECT_EQ(MinFilter, C.MinFilter);
    EXPECT_EQ(MagFilter, GL_LINEAR);
    EXPECT_EQ(Level1Width, C.Mipmaps ? 4 : 0);
    EXPECT_EQ(ReadBack(C.Target, 0, Image), Bytes(Image));
    tQObject::DisposeObject(T);
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Textures, ACubeMapTakesItsSixFacesFromOneBlock) {
  // 64 × 64 RGB faces of 12,288 bytes, each one solid colour (kept by the compression).
  tBMPRec Image = MakeImage(64, 64, 6, false, Q_TEXTURE_CUBE_MAP);
  const tRGB Colours[6] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
  for (int F = 0; F < 6; ++F)
    for (int I = 0; I < 64 * 64; ++I) Image.PixelData[F * 64 * 64 + I] = Colours[F];
  // Mesa keeps small blocks of its texture compression past the context's end.
  tNoLeakCheck MesaCompression;
  auto* T = NewTexture<tCubeTexture>();
  T->AttachImage(Image);
  T->Bind(GL_TEXTURE0_ARB);
  GLint Wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, &Wrap);
  EXPECT_EQ(Wrap, GL_CLAMP_TO_EDGE);
  for (int F = 0; F < 6; ++F) {
    const tBMPRec Face{64, 64, 1, false, Q_TEXTURE_2D, nullptr, nullptr};
    const std::vector<uint8_t> Read = ReadBack(GL_TEXTURE_CUBE_MAP_POSITIVE_X + F, 0, Face);
    EXPECT_TRUE(Read[0] == Colours[F].R && Read[1] == Colours[F].G && Read[2] == Colours[F].B) << F;
    EXPECT_TRUE(Read[12285] == Colours[F].R && Read[12287] == Colours[F].B) << F;
  }
  tQObject::DisposeObject(T);
  glFinish();
}

TEST_F(Textures, BindingLeavesOneEnabledTargetOnTheUnit) {
  tNoLeakCheck MesaCompression;  // the cube map's
  auto* Cube = NewTexture<tCubeTexture>();
  Cube->AttachImage(MakeImage(4, 4, 6, false, Q_TEXTURE_CUBE_MAP));
  auto* Flat = NewTexture<t2DTexture>();
  Flat->AttachImage(MakeImage(4, 4, 1, true, Q_TEXTURE_2D));
  Cube->Bind(GL_TEXTURE0_ARB + 1);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
  Flat->Bind(GL_TEXTURE0_ARB + 1);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_3D));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
  tQObject::DisposeObject(Flat);
  tQObject::DisposeObject(Cube);
  glFinish();
}

TEST_F(Textures, ASecondImageIsFatal) {
  ExpectFatal(
      [] {
        auto* T = NewTexture<t2DTexture>();
        T->AttachImage(MakeImage(2, 2, 1, true, Q_TEXTURE_2D));
        T->AttachImage(MakeImage(2, 2, 1, true, Q_TEXTURE_2D));
      },
      "Image had been already attached");
}

// Makes the texture of the kind a file needs, as the OpenGL device does.
class tTextureDevice : public tStandInRenderDevice {
  Q_CLASS(tTextureDevice, tStandInRenderDevice)
public:
  tTextureResource* CreateTexture(tTextureType Kind) override {
    Made.push_back(Kind);
    if (Kind == Q_TEXTURE_2D) return NewObject<t2DTexture>();
    if (Kind == Q_TEXTURE_3D) return NewObject<t3DTexture>();
    return NewObject<tCubeTexture>();
  }
  std::vector<tTextureType> Made;
};
Q_DEFINE_CLASS(tTextureDevice, tStandInRenderDevice)

// A 4 × 4 24-bit bitmap whose bytes count up from Seed in steps of 5.
std::string Bitmap(int Seed) {
  std::string BMP(54 + 48, '\0');
  const uint8_t Header[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 1, 0, 24};
  std::copy(std::begin(Header), std::end(Header), BMP.begin());
  for (int I = 0; I < 48; ++I) BMP[54 + I] = static_cast<char>(Seed + I * 5);
  return BMP;
}

constexpr const char* WallCache = "Cache/Textures/TEXTURES_WALL.BMP.cached";

// The texture cache through the real resource path: a BMP, its loader, the
// file system, engine.ini's caching folder and the resources manager.
class TextureCache : public Textures {
protected:
  void SetUp() override {
    Textures::SetUp();
    Files.Make("StdConfig/engine.ini", "[ResourcesCache]\r\nTexturesCachingDir=Cache\\Textures\r\n");
    Files.Make("textures/wall.bmp", Bitmap(0));
    Files.Mirror();
    auto* INI = new tQINIFile;
    INI->Init("StdConfig\\engine.ini");
    EngineINI = INI;
    L = NewObject<tObjectsLinker>();
    Linker = L;
    L->AddClass(tBitmapLoader::StaticClass());
    L->AddClass(tBMPLoader::StaticClass());
    M = NewObject<tQResourcesManager>();
    Resources = M;
    Device = NewObject<tTextureDevice>();
    W.TestEngine->Renderer = Device;
  }
  void TearDown() override {
    tQObject::DisposeObject(M);
    Resources = nullptr;
    W.TestEngine->Renderer = nullptr;
    tQObject::DisposeObject(Device);
    DonePlain(EngineINI);
    tQObject::DisposeObject(Files.VFS);
    FileSystem = nullptr;
    Linker = nullptr;
    tQObject::DisposeObject(L);
  }
  // A fresh texture named Name through the resources manager, read back from
  // GL after it loaded; FromCache tells whether it came from its cache.
  std::vector<uint8_t> Load(const std::string& Name, bool& FromCache) {
    M->Loaded->DeallocateAllItems();
    auto* T = static_cast<tTextureFields*>(M->LoadTexture(Name));
    FromCache = T->Image.PixelData == nullptr && T->Attached;
    glBindTexture(GL_TEXTURE_2D, T->TexID);
    return ReadBack(GL_TEXTURE_2D, 0, tBMPRec{4, 4, 1, false, Q_TEXTURE_2D, nullptr, nullptr});
  }
  std::vector<uint8_t> Load(const std::string& Name) {
    bool FromCache;
    return Load(Name, FromCache);
  }
  void SetTime(const std::string& Path, time_t Time) {
    const utimbuf Times{Time, Time};
    utime((Files.Data + "/" + Path).c_str(), &Times);
  }
  tTestFileSystem Files;
  tObjectsLinker* L = nullptr;
  tQResourcesManager* M = nullptr;
  tTextureDevice* Device = nullptr;
};

TEST_F(TextureCache, IsWrittenOnTheFirstLoadUsedOnTheSecondAndRecordsItsSource) {
  Files.WaitUntilSettled("textures/wall.bmp");
  bool FromCache = true;
  const std::vector<uint8_t> First = Load("textures\\wall.bmp", FromCache);
  EXPECT_FALSE(FromCache);
  const std::string Cache = Files.Read(WallCache);
  const std::string Content = ContentOfCache(Cache);
  ASSERT_EQ(Content.size(), 25u + 48);
  const char Expected[25] = {4, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Content.substr(0, 25), std::string(Expected, 25));
  // The cache holds the decoded pixels: top row first, RGB.
  EXPECT_EQ(static_cast<uint8_t>(Content[25]), uint8_t(36 * 5 + 2 * 5));
  EXPECT_EQ(std::vector<uint8_t>(Content.begin() + 25, Content.end()), First);
  // Then the record of the source's name, size and time.
  EXPECT_EQ(Cache, SealedCache(Content, {"TEXR", 1}, tCacheSource::OfFile("TEXTURES\\WALL.BMP")));

  const std::vector<uint8_t> Second = Load("textures\\wall.bmp", FromCache);
  EXPECT_TRUE(FromCache);
  EXPECT_EQ(Second, First);
}

// Each damage a crash, a copied folder, a backup or a disk error leaves is
// logged once on the first start, which shows the texture's own source and
// writes its cache anew; the second start draws it from that cache.
TEST_F(TextureCache, ADamagedForeignOrStaleCacheIsLoggedOnceAndRebuilt) {
  // The source keeps one time older than every cache written here.
  const time_t Base = time(nullptr) - 100;
  SetTime("textures/wall.bmp", Base);
  Files.Make("textures/door.bmp", Bitmap(100));
  Files.Mirror();
  const std::vector<uint8_t> Wall = Load("textures\\wall.bmp");
  const std::vector<uint8_t> Door = Load("textures\\door.bmp");
  ASSERT_NE(Wall, Door);
  const std::string Good = Files.Read(WallCache);
  const std::string DoorCache = Files.Read("Cache/Textures/TEXTURES_DOOR.BMP.cached");
  const tCacheSource Source = tCacheSource::OfFile("TEXTURES\\WALL.BMP");
  // Good's content changed and sealed again: only the texture's reader can refuse it.
  const auto Resealed = [&](const std::function<void(std::string&)>& Change, tCacheKind Kind = {"TEXR", 1}) {
    std::string Content = ContentOfCache(Good);
    Change(Content);
    return SealedCache(Content, Kind, Source);
  };
  const auto Sized = [&](uint8_t Width, uint8_t Height, uint8_t Depth) {
    return Resealed([&](std::string& C) {
      C[0] = static_cast<char>(Width);
      C[4] = static_cast<char>(Height);
      C[8] = static_cast<char>(Depth);
    });
  };
  std::string Flipped = Good;
  for (size_t I = 30; I < 60; ++I) Flipped[I] = static_cast<char>(~Flipped[I]);
  const struct {
    const char* Damage;
    std::function<void()> Make;
    std::string Reason;
  } Cases[] = {
      {"cut", [&] { Files.Make(WallCache, Good.substr(0, Good.size() / 2)); }, "it holds no whole record"},
      {"one byte more", [&] { Files.Make(WallCache, Good + "x"); }, "it holds no whole record"},
      {"flipped bytes inside the pixels", [&] { Files.Make(WallCache, Flipped); }, "its checksum is not its content's"},
      {"another texture's cache", [&] { Files.Make(WallCache, DoorCache); }, "it was made from TEXTURES\\DOOR.BMP"},
      {"a source replaced by an older picture",
       [&] {
         Files.Make("textures/wall.bmp", Bitmap(100));
         SetTime("textures/wall.bmp", Base - 1000);
       },
       "its source has changed since"},
      {"a source replaced by another picture of its size and time",
       [&] {
         Files.Make("textures/wall.bmp", Bitmap(100));
         SetTime("textures/wall.bmp", Base);
       },
       "its source has changed since"},
      {"a cache of the earlier record format",
       [&] { Files.Make(WallCache, Good.substr(0, Good.size() - 8) + "QCACHE2\n"); }, EarlierCacheFormat},
      {"a wrong version", [&] { Files.Make(WallCache, Resealed([](std::string&) {}, {"TEXR", 2})); },
       "it was written in another format"},
      {"a mesh's cache", [&] { Files.Make(WallCache, Resealed([](std::string&) {}, {"MESH", 1})); },
       "it is another kind of cache"},
      {"sizes smaller than its block", [&] { Files.Make(WallCache, Sized(2, 2, 1)); },
       "its length is not its content's"},
      {"a width of no power of two", [&] { Files.Make(WallCache, Sized(3, 4, 1)); },
       "its sizes are no decoded image's"},
      {"two slices of a 2D texture", [&] { Files.Make(WallCache, Sized(4, 2, 2)); },
       "its sizes are no decoded image's"},
      {"an alpha flag of 2", [&] { Files.Make(WallCache, Resealed([](std::string& C) { C[12] = 2; })); },
       "its record is damaged"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Damage);
    Files.Make("textures/wall.bmp", Bitmap(0));
    SetTime("textures/wall.bmp", Base);
    Files.Make(WallCache, Good);
    C.Make();
    const std::vector<uint8_t> Own = Files.Read("textures/wall.bmp") == Bitmap(0) ? Wall : Door;
    for (int Start = 1; Start <= 2; ++Start) {
      SCOPED_TRACE(Start);
      Files.Mirror();
      const size_t Before = TestLogLines().size();
      bool FromCache = Start == 1;
      EXPECT_EQ(Load("textures\\wall.bmp", FromCache), Own);
      EXPECT_EQ(FromCache, Start == 2);
      const std::vector<std::string> Lines = TestLogLines();
      const auto Refused = [](const std::string& L) { return L.find("Cache file") != std::string::npos; };
      EXPECT_EQ(std::count_if(Lines.begin() + Before, Lines.end(), Refused), Start == 1 ? 1 : 0);
      const std::string Told = C.Reason == EarlierCacheFormat ? " is of an earlier format: "
                                                              : " is refused (" + C.Reason + "): ";
      const std::string Expected =
          "Cache file Cache\\Textures\\TEXTURES_WALL.BMP.cached" + Told + "rebuilding it from TEXTURES\\WALL.BMP";
      EXPECT_EQ(std::any_of(Lines.begin() + Before, Lines.end(),
                            [&](const std::string& L) { return L.find(Expected) != std::string::npos; }),
                Start == 1)
          << Expected;
    }
  }
}

// A folder where a cache file belongs, or a file where the cache folder
// belongs, is logged once a start, however many textures it blocks; the
// textures load from their sources.
TEST_F(TextureCache, AFolderOrFileInTheCachesWayIsLoggedOnceAStart) {
  Files.Make("textures/door.bmp", Bitmap(100));
  for (const bool FolderForFile : {true, false}) {
    SCOPED_TRACE(FolderForFile);
    std::filesystem::remove_all(Files.Data + "/Cache");
    if (FolderForFile) {
      std::filesystem::create_directories(Files.Data + "/" + WallCache);
    } else {
      Files.Make("Cache/Textures", "not a folder");
    }
    const std::string Told =
        FolderForFile ? "Cache file Cache\\Textures\\TEXTURES_WALL.BMP.cached is a folder: remove it so that it can be "
                        "written"
                      : "Cache folder Cache\\Textures is a file: remove it so that the caches in it can be written";
    for (int Start = 1; Start <= 2; ++Start) {
      SCOPED_TRACE(Start);
      Files.Mirror();
      const size_t Before = TestLogLines().size();
      for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(static_cast<uint8_t>(Load("textures\\wall.bmp")[0]), uint8_t(36 * 5 + 2 * 5));
        Load("textures\\door.bmp");
      }
      const std::vector<std::string> Lines = TestLogLines();
      EXPECT_EQ(std::count_if(Lines.begin() + Before, Lines.end(),
                              [&](const std::string& L) { return L.find(Told) != std::string::npos; }),
                1);
      EXPECT_EQ(std::count_if(Lines.begin() + Before, Lines.end(),
                              [&](const std::string& L) { return L.find("is refused") != std::string::npos; }),
                0);
    }
  }
}

// The kind of a texture whose source is gone comes from its cache, which
// the texture is then read from; without a cache the source's absence is
// the open's fatal error.
TEST_F(TextureCache, ADeletedSourceWithAValidCacheLoadsFromTheCache) {
  const std::vector<uint8_t> Wall = Load("textures\\wall.bmp");
  std::filesystem::remove(Files.Data + "/textures/wall.bmp");
  Files.Mirror();
  Device->Made.clear();
  bool FromCache = false;
  EXPECT_EQ(Load("textures\\wall.bmp", FromCache), Wall);
  EXPECT_TRUE(FromCache);
  EXPECT_EQ(Device->Made, (std::vector<tTextureType>{Q_TEXTURE_2D}));
  ExpectFatal([&] { Load("textures\\gone.bmp"); }, "File not found");
}

// Two paths whose plain flat names would be one keep two caches.
TEST_F(TextureCache, TwoSourcesNeverShareOneCache) {
  Files.Make("interface/textures/button.bmp", Bitmap(0));
  Files.Make("interface_textures/button.bmp", Bitmap(100));
  Files.Mirror();
  const std::vector<uint8_t> First = Load("interface\\textures\\button.bmp");
  const std::vector<uint8_t> Second = Load("interface_textures\\button.bmp");
  EXPECT_NE(First, Second);
  // The texture's header and pixels, then the record: the 29-character name, one source file, the fixed part.
  const size_t CacheSize = 25u + 48 + 29 + CacheStampSize + CacheRecordFixedSize;
  EXPECT_EQ(Files.Read("Cache/Textures/INTERFACE_TEXTURES_BUTTON.BMP.cached").size(), CacheSize);
  EXPECT_EQ(Files.Read("Cache/Textures/INTERFACE+_TEXTURES_BUTTON.BMP.cached").size(), CacheSize);
  EXPECT_EQ(Load("interface\\textures\\button.bmp"), First);
  EXPECT_EQ(Load("interface_textures\\button.bmp"), Second);
}

// A picture the loader refuses is named as the content wrote it, not as the
// manager keeps it (upper case).
TEST_F(TextureCache, ARefusedPictureIsNamedAsTheContentWroteIt) {
  const struct {
    const char* Path;
    const char* Name;
    std::string Text;
    const char* Reason;
  } Cases[] = {
      {"textures/Game/cut.bmp", "textures\\Game\\cut.bmp", Bitmap(0).substr(0, 60), " is shorter than its header"},
      {"Textures/empty.bmp", "Textures\\empty.bmp", "", ""},
  };
  for (size_t Row = 0; const auto& C : Cases) {
    Files.Make(C.Path, C.Text);
    Files.Mirror();
    ExpectFatal([&] { Load(C.Name); }, std::string(C.Name) + C.Reason, C.Path, AtRow(Row++));
  }
}

// A cache of 2 GiB or more cannot be held by a stream's 32-bit sizes: it is
// refused before a byte is written.
TEST_F(TextureCache, ACacheOfTwoGibibytesIsRefused) {
  ExpectFatal(
      [&] {
        auto* T = NewTexture<t3DTexture>();
        tRGBA Pixel{};
        T->Image = tBMPRec{1024, 1024, 512, true, Q_TEXTURE_3D, nullptr, &Pixel};
        tStream* Out = FileSystem->CreateFileWriter("big.cached", {WF_HALTONERRORS, WF_OVERWRITE});
        T->SaveTextureInInternalFormat(*Out);
      },
      "Unable to cache texture TEST: its pixels take 2147483648 bytes, a cache file holds less than 2 GiB");
}

TEST(TextureCacheRecord, IsRefusedWhenDamagedForeignOrShort) {
  const auto Record = [](int32_t W, int32_t H, int32_t D, uint8_t Alpha, int32_t Type, int32_t RGB, int32_t RGBA) {
    std::vector<uint8_t> R(25);
    const int32_t Fields[] = {W, H, D};
    for (int F = 0; F < 3; ++F)
      for (int I = 0; I < 4; ++I) R[F * 4 + I] = static_cast<uint8_t>(uint32_t(Fields[F]) >> (8 * I));
    R[12] = Alpha;
    const int32_t More[] = {Type, RGB, RGBA};
    for (int F = 0; F < 3; ++F)
      for (int I = 0; I < 4; ++I) R[13 + F * 4 + I] = static_cast<uint8_t>(uint32_t(More[F]) >> (8 * I));
    return R;
  };
  const struct {
    std::vector<uint8_t> Record;
    int64_t Pixels;
    tTextureType Kind;
    std::string Reason;
  } Cases[] = {
      {Record(4, 4, 1, 0, 0, 1, 0), 48, Q_TEXTURE_2D, ""},
      {Record(4, 4, 1, 1, 0, 0, 1), 64, Q_TEXTURE_2D, ""},
      {Record(4, 4, 6, 0, 2, 1, 0), 288, Q_TEXTURE_CUBE_MAP, ""},
      {Record(3, 5, 6, 0, 2, 1, 0), 270, Q_TEXTURE_CUBE_MAP, ""},  // faces of any size
      {Record(8, 4, 3, 0, 1, 1, 0), 288, Q_TEXTURE_3D, ""},        // slices of any count
      {Record(3, 4, 1, 0, 0, 1, 0), 36, Q_TEXTURE_2D, "its sizes are no decoded image's"},
      {Record(4, 6, 2, 0, 1, 1, 0), 144, Q_TEXTURE_3D, "its sizes are no decoded image's"},
      {Record(4, 4, 2, 0, 0, 1, 0), 96, Q_TEXTURE_2D, "its sizes are no decoded image's"},
      {Record(4, 4, 1, 0, 0, 1, 0), 47, Q_TEXTURE_2D, "it ends before its pixels"},
      {Record(0x40000000, 0x40000000, 0x7FFFFFFF, 1, 1, 0, 1), 1 << 20, Q_TEXTURE_3D, "it ends before its pixels"},
      {Record(4, 4, 1, 0, 1, 1, 0), 48, Q_TEXTURE_2D, "it holds another kind of texture"},
      {Record(4, 4, 1, 2, 0, 1, 0), 48, Q_TEXTURE_2D, "its record is damaged"},
      {Record(4, 4, 1, 0, 0, 1, 1), 64, Q_TEXTURE_2D, "its record is damaged"},
      {Record(4, 4, 1, 1, 0, 1, 0), 64, Q_TEXTURE_2D, "its record is damaged"},
      {Record(0, 4, 1, 0, 0, 1, 0), 48, Q_TEXTURE_2D, "its record is damaged"},
      {Record(4, 4, 1, 0, 2, 1, 0), 288, Q_TEXTURE_CUBE_MAP, "its record is damaged"},
  };
  for (const auto& C : Cases) {
    tBMPRec Image;
    EXPECT_EQ(tTextureFields::ReadCacheRecord(C.Record.data(), C.Pixels, C.Kind, Image), C.Reason) << C.Pixels;
  }
}

}  // namespace
