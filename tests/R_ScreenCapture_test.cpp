// The "ScreenShot" command in a real window over a real file system, console
// and linker: the names it gives, the image it reads (the next frame
// presented, read before its swap, rows of an odd width unpadded), many shots
// of one frame, and the names, folders and formats it refuses before any
// file is touched. The images are written by a small
// saving loader registered here, in place of the engine's bitmap loaders.
#include "R_ScreenCapture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "B_BMPLoader.h"
#include "C_Linker.h"
#include "ChildProcess.h"
#include "F_INIFile.h"
#include "Globals.h"
#include "O_Texture.h"
#include "RawImageLoader.h"
#include "RunsAlone.h"
#include "StandInRenderDevice.h"
#include "TestEnvironment.h"
#include "TestFileSystem.h"
#include "TestGLWindow.h"

// Run alone: they read the window back, which another window would cover.
RUNS_ALONE("ScreenShot.TheImageIsTheNextFramePresented*:ScreenShot.ManyShots*");

namespace screen_capture_test {

// A loader that reads its format only.
class tReadOnlyLoader : public tBitmapLoader {
  Q_CLASS(tReadOnlyLoader, tBitmapLoader)
public:
  void Load(tIStream&, tResource*) override {}
  void SaveBitmap(tStream&, const tBMPRec&) override {}
};
Q_DEFINE_CLASS_WITH(tReadOnlyLoader, tBitmapLoader, [](tClassInfo& I) {
  I.FileExtension = [] { return std::string(".NOS"); };
  I.CanSave = [] { return false; };
})

// Ends a frame as the render device does: the screenshot device is handed
// the finished frame, then the buffers are swapped; the back buffer is then
// painted blue, since its content after a swap is not defined.
class tSwappingDevice : public tStandInRenderDevice {
  Q_CLASS(tSwappingDevice, tRenderDevice)
public:
  void EndFrame() override {
    if (Capture) Capture->FramePresenting();
    Window->Swap();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ++Frames;
  }
  tTestGLWindow* Window = nullptr;
  tScreenCaptureDevice* Capture = nullptr;
  int Frames = 0;
};
Q_DEFINE_CLASS(tSwappingDevice, tRenderDevice)

constexpr int32_t Width = 321, Height = 40;  // rows of 963 bytes: not a multiple of 4

// The engine's window, a device whose frames end with a swap, and the screenshot device.
struct tShotScene {
  tShotScene() {
    Device = NewObject<tSwappingDevice>();
    Device->Window = &W;
    W.TestEngine->Renderer = Device;
    Capture = NewObject<tOGLScreenCaptureDevice>();
    Device->Capture = Capture;
  }
  ~tShotScene() {
    tQObject::DisposeObject(Capture);
    W.TestEngine->Renderer = nullptr;
    tQObject::DisposeObject(Device);
  }
  // Draws the frame being made: red, its last column green.
  void DrawFrame() {
    tNoLeakCheck NoLeakCheck;
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(Width - 1, 0, 1, Height);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glFinish();  // Mesa allocates while it draws, inside the scope
  }
  // Draws a frame and presents it, as the engine's frame after a command does.
  void NextFrame() {
    DrawFrame();
    Device->EndFrame();
  }
  // Whether a raw image file holds the frame DrawFrame draws.
  static bool IsTheFrame(const std::string& File) {
    if (File.size() != 8u + Width * Height * 3) return false;
    const auto* Pixels = reinterpret_cast<const tRGB*>(File.data() + 8);
    for (int32_t Y = 0; Y < Height; ++Y)
      for (int32_t X = 0; X < Width; ++X) {
        const tRGB P = Pixels[Y * Width + X];
        const bool Green = X == Width - 1;
        if (!(P.R == (Green ? 0 : 255) && P.G == (Green ? 255 : 0) && P.B == 0)) return false;
      }
    return true;
  }

  tTestGLWindow W{Width, Height};
  tSwappingDevice* Device = nullptr;
  tOGLScreenCaptureDevice* Capture = nullptr;
};

class ScreenShot : public ::testing::Test {
protected:
  void SetUp() override {
    L = NewObject<tObjectsLinker>();
    Linker = L;
    L->AddClass(tBitmapLoader::StaticClass());
    L->AddClass(tRawImageLoader::StaticClass());
    L->AddClass(tReadOnlyLoader::StaticClass());
    UseExtension(".tst");
  }
  void TearDown() override {
    DonePlain(EngineINI);
    tQObject::DisposeObject(T.VFS);  // before the linker, whose graph it is on
    FileSystem = nullptr;
    Linker = nullptr;
    tQObject::DisposeObject(L);
  }
  // engine.ini [Renderer] ScreenshotsExtension=Ext (none when empty), read again.
  void UseExtension(const std::string& Ext) {
    T.Make("StdConfig/engine.ini", Ext.empty() ? "[Renderer]\r\n" : "[Renderer]\r\nScreenshotsExtension=" + Ext + "\r\n");
    T.Mirror();
    DonePlain(EngineINI);
    auto* INI = new tQINIFile;
    INI->Init("StdConfig\\engine.ini");
    EngineINI = INI;
  }
  // The command in a fresh window, in a child that must end on the fatal path
  // with Message; the file Keep of the data folder must come out unchanged.
  // Where is the place of the test's call, which the child case takes.
  void ExpectRefused(const std::string& Param, const std::string& Message, const std::string& Keep,
                     tCallPlace Where = CallPlace()) {
    T.Make(Keep, "keep");
    ExpectFatal(
        [&] {
          tShotScene S;
          S.W.Vars.Run("ScreenShot", Param);
          S.NextFrame();
        },
        Message, Param, Where);
    EXPECT_EQ(T.Read(Keep), "keep") << Param;
  }

  tTestFileSystem T;
  tObjectsLinker* L = nullptr;
};

TEST_F(ScreenShot, NamesRunFromShot0000AndAGivenNameLeavesTheCounter) {
  tShotScene S;
  for (const char* Param : {"", "", "named.tst", ""}) {
    S.W.Vars.Run("ScreenShot", Param);
    S.NextFrame();
  }
  EXPECT_EQ(S.W.Vars.TakeShown(), (std::vector<std::string>{
                                  "Screenshot saved to ScreenShots\\shot0000.tst",
                                  "Screenshot saved to ScreenShots\\shot0001.tst",
                                  "Screenshot saved to ScreenShots\\named.tst",
                                  "Screenshot saved to ScreenShots\\shot0002.tst",
                              }));
  for (const char* File : {"shot0000.tst", "shot0001.tst", "named.tst", "shot0002.tst"})
    EXPECT_EQ(T.Read(std::string("ScreenShots/") + File).size(), 8u + Width * Height * 3) << File;

  // Past four digits the number grows.
  S.Capture->ScreenShotNumber = 9999;
  S.W.Vars.Run("ScreenShot", "");
  S.W.Vars.Run("ScreenShot", "");
  S.NextFrame();
  EXPECT_EQ(S.W.Vars.TakeShown(), (std::vector<std::string>{"Screenshot saved to ScreenShots\\shot9999.tst",
                                                        "Screenshot saved to ScreenShots\\shot10000.tst"}));
}

TEST_F(ScreenShot, TheFolderIsTheConsoleVariableWithOrWithoutItsBackslash) {
  tShotScene S;
  S.W.Vars->SetVar("ScreenShotDir", "Pics");
  S.W.Vars.Run("ScreenShot", "");
  S.W.Vars->SetVar("ScreenShotDir", "More\\Pics\\");
  S.W.Vars.Run("ScreenShot", "");
  S.NextFrame();  // each shot keeps the folder it was asked for
  EXPECT_EQ(S.W.Vars.TakeShown(), (std::vector<std::string>{"Screenshot saved to Pics\\shot0000.tst",
                                                        "Screenshot saved to More\\Pics\\shot0001.tst"}));
  EXPECT_EQ(T.Read("Pics/shot0000.tst").size(), 8u + Width * Height * 3);
  EXPECT_EQ(T.Read("More/Pics/shot0001.tst").size(), 8u + Width * Height * 3);
}

// A shot asked after a frame was presented (a key, a console line) is the
// next frame, read before its swap: the back buffer of the frame presented
// last is undefined (the device paints it blue), and no frame is added.
TEST_F(ScreenShot, TheImageIsTheNextFramePresentedWithUnpaddedRows) {
  tShotScene S;
  S.NextFrame();
  S.W.Vars.Run("ScreenShot", "frame.tst");
  EXPECT_EQ(S.Device->Frames, 1);
  EXPECT_TRUE(S.W.Vars.TakeShown().empty());  // nothing is saved before the frame
  S.NextFrame();
  EXPECT_EQ(S.Device->Frames, 2);
  const std::string File = T.Read("ScreenShots/frame.tst");
  ASSERT_EQ(File.size(), 8u + Width * Height * 3);
  int32_t Size[2];
  std::memcpy(Size, File.data(), 8);
  EXPECT_EQ(Size[0], Width);
  EXPECT_EQ(Size[1], Height);
  EXPECT_TRUE(tShotScene::IsTheFrame(File));
  // The reading leaves the context's pixel packing and read buffer as they were.
  GLint Alignment = 0, ReadBuffer = 0;
  glGetIntegerv(GL_PACK_ALIGNMENT, &Alignment);
  glGetIntegerv(GL_READ_BUFFER, &ReadBuffer);
  EXPECT_EQ(Alignment, 4);
  EXPECT_EQ(ReadBuffer, GL_BACK);
}

// Named with the test above: it reads the window back too, so it runs alone.
// Two shots of one tick: the BMP loader turns the pixels it saves into BGR in
// place, and the second shot must still get the frame as it was read.
TEST_F(ScreenShot, TheImageIsTheNextFramePresentedSavedAsA24BitBMP) {
  L->AddClass(tBMPLoader::StaticClass());
  tShotScene S;
  S.NextFrame();
  S.W.Vars.Run("ScreenShot", "frame.bmp");
  S.W.Vars.Run("ScreenShot", "again.bmp");
  S.NextFrame();
  const std::string File = T.Read("ScreenShots/frame.bmp");
  EXPECT_EQ(T.Read("ScreenShots/again.bmp"), File);
  const int32_t RowBytes = (Width * 3 + 3) / 4 * 4;  // 964
  ASSERT_EQ(File.size(), size_t(54 + RowBytes * Height));
  const auto* B = reinterpret_cast<const uint8_t*>(File.data());
  const auto U32 = [B](size_t At) { return uint32_t(B[At]) | B[At + 1] << 8 | B[At + 2] << 16 | uint32_t(B[At + 3]) << 24; };
  EXPECT_TRUE(B[0] == 'B' && B[1] == 'M');
  EXPECT_EQ(U32(2), File.size());
  EXPECT_EQ(U32(10), 54u);
  EXPECT_EQ(U32(14), 40u);
  EXPECT_EQ(U32(18), uint32_t(Width));
  EXPECT_EQ(U32(22), uint32_t(Height));
  EXPECT_EQ(B[28], 24);
  EXPECT_EQ(U32(30), 0u);
  // Blue first: red everywhere but the last column, which is green; padding zero.
  int Wrong = 0;
  for (int32_t Y = 0; Y < Height; ++Y) {
    const uint8_t* Row = B + 54 + Y * RowBytes;
    for (int32_t X = 0; X < Width; ++X) {
      const bool Green = X == Width - 1;
      Wrong += !(Row[X * 3] == 0 && Row[X * 3 + 1] == (Green ? 255 : 0) && Row[X * 3 + 2] == (Green ? 0 : 255));
    }
    Wrong += Row[Width * 3] != 0;
  }
  EXPECT_EQ(Wrong, 0);
}

TEST_F(ScreenShot, AFormatThatCannotBeSavedEndsBeforeTheFileIsTouched) {
  UseExtension(".nos");
  ExpectRefused("kept.nos", "TREADONLYLOADER doesn't support saving", "ScreenShots/kept.nos");
  UseExtension("");  // the default .bmp, for which no loader is registered here
  ExpectRefused("kept.bmp", "Unable to find apropriate loader for: .BMP (ScreenShots\\kept.bmp)",
                "ScreenShots/kept.bmp");
}

TEST_F(ScreenShot, NamesThatReachOutOfTheFolderAreRefused) {
  for (size_t Row = 0; const char* Name : {"..\\x.tst", "a\\..\\..\\x.tst", "\\x.tst", "/x.tst", "C:\\x.tst"})
    ExpectRefused(Name, "Virtual file name leaves the data folder: \"" + std::string(Name) + "\"", "x.tst",
                  AtRow(Row++));
}

// Many shots in one tick are all of the one frame that follows.
TEST_F(ScreenShot, ManyShotsOfOneTickAreAllWrittenFromTheNextFrame) {
  constexpr int Shots = 333;
  tShotScene S;
  S.NextFrame();
  for (int I = 0; I < Shots; ++I) S.W.Vars.Run("ScreenShot", "");
  S.NextFrame();
  EXPECT_EQ(S.Device->Frames, 2);
  for (int I = 0; I < Shots; ++I) {
    char Name[32];
    snprintf(Name, sizeof Name, "ScreenShots/shot%04d.tst", I);
    ASSERT_TRUE(tShotScene::IsTheFrame(T.Read(Name))) << Name;
  }
  S.NextFrame();  // taken once: no shot waits any more
  EXPECT_EQ(S.Capture->ScreenShotNumber, Shots);
}

// Mistakes of the one who typed the command: a path the file system would
// cut, a folder outside the data folder, a file named as the folder. The
// console and the log say so and no shot is queued; the engine goes on.
TEST_F(ScreenShot, ATooLongNameAndAnAbsoluteFolderAreRefusedOnTheConsole) {
  const std::string Long = std::string(240, 'x') + ".tst";
  struct {
    const char* Dir;
    std::string Param, Message;
  } Cases[] = {
      {"ScreenShots\\", Long, "Screenshot name too long for the file system: \"" + Long + "\""},
      {"/tmp/shots", "",
       "ScreenShotDir must name a folder under the data folder, not an absolute path: \"/tmp/shots\""},
      {"C:\\shots", "",
       "ScreenShotDir must name a folder under the data folder, not an absolute path: \"C:\\shots\""},
      {"StdConfig\\engine.ini", "",
       "ScreenShotDir names the file \"StdConfig\\engine.ini\", not a folder: name a folder under the data folder, such as "
       "ScreenShots\\"},
  };
  for (size_t Row = 0; const auto& C : Cases) {
    SCOPED_TRACE(C.Dir);
    const tChildResult R = RunInChild(
        [&] {
          tShotScene S;
          S.W.Vars->SetVar("ScreenShotDir", C.Dir);
          S.W.Vars.Run("ScreenShot", C.Param);
          S.NextFrame();
          const tShownMessages Shown = S.W.Vars.TakeMessages();
          for (const auto& [Text, Type] : Shown) printf("shown %d: %s\n", int(Type), Text.c_str());
          // A console line holds at most 255 characters.
          if (Shown.size() != 1 || Shown[0].first != C.Message.substr(0, 255) || Shown[0].second != CMSG_ERRORMESSAGE)
            _exit(1);
          if (S.Capture->ScreenShotNumber != 0) _exit(2);
        },
        AtRow(Row++));
    EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    const std::vector<std::string> Log = TestLogLines();
    const auto Told = [&](const std::string& L) { return L.find(C.Message.substr(0, 200)) != std::string::npos; };
    EXPECT_TRUE(std::any_of(Log.begin(), Log.end(), Told)) << C.Message;
  }
  EXPECT_FALSE(std::filesystem::exists(T.Data + "/ScreenShots"));
}

// The counter restarts with every run: an automatic name whose place holds
// anything (an earlier run's shot, a FIFO, a link, a folder made by hand) is
// passed over for the next number, so nothing there is written over. A given
// name replaces a file, but a folder cannot be written over: it is refused on
// the console, and the engine goes on.
TEST_F(ScreenShot, AnAutomaticNameAlreadyTakenIsPassedOverAndAFolderRefusedOnTheConsole) {
  for (const char* Folder : {"shot0000.tst", "named.tst"})
    std::filesystem::create_directories(T.Data + "/ScreenShots/" + Folder);
  T.Make("ScreenShots/shot0001.tst", "an earlier run's shot");
  ASSERT_EQ(mkfifo((T.Data + "/ScreenShots/shot0002.tst").c_str(), 0600), 0);
  std::filesystem::create_symlink("nowhere", T.Data + "/ScreenShots/shot0003.tst");
  T.Mirror();
  const tChildResult R = RunInChild([&] {
    tShotScene S;
    for (const char* Param : {"", "named.tst", ""}) S.W.Vars.Run("ScreenShot", Param);
    S.NextFrame();
    for (const auto& [Text, Type] : S.W.Vars.TakeMessages()) printf("shown %d: %s\n", int(Type), Text.c_str());
  });
  EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  EXPECT_NE(R.Out.find("shown " + std::to_string(CMSG_ERRORMESSAGE) +
                       ": Screenshot not saved: \"ScreenShots\\named.tst\" is a folder: name a file\n"),
            std::string::npos)
      << R.Out;
  EXPECT_NE(R.Out.find(": Screenshot saved to ScreenShots\\shot0004.tst\n"), std::string::npos) << R.Out;
  EXPECT_NE(R.Out.find(": Screenshot saved to ScreenShots\\shot0005.tst\n"), std::string::npos) << R.Out;
  EXPECT_EQ(T.Read("ScreenShots/shot0004.tst").size(), 8u + Width * Height * 3);
  EXPECT_EQ(T.Read("ScreenShots/shot0001.tst"), "an earlier run's shot");
  EXPECT_TRUE(std::filesystem::is_fifo(T.Data + "/ScreenShots/shot0002.tst"));
  EXPECT_TRUE(std::filesystem::is_symlink(T.Data + "/ScreenShots/shot0003.tst"));
  EXPECT_TRUE(std::filesystem::is_directory(T.Data + "/ScreenShots/named.tst"));
}

// The counter's end: its last number names no shot, so after the name
// before it (or a folder in that name's place) an automatic name is refused
// on the console and in the log, a given name is still taken, and the
// engine goes on.
TEST_F(ScreenShot, PastTheLastAutomaticNameTheShotIsRefusedOnTheConsole) {
  std::filesystem::create_directories(T.Data + "/ScreenShots/shot2147483645.tst");
  T.Mirror();
  const tChildResult R = RunInChild([&] {
    tShotScene S;
    S.Capture->ScreenShotNumber = tOGLScreenCaptureDevice::NoNameLeft - 2;
    for (const char* Param : {"", "", "named.tst"}) S.W.Vars.Run("ScreenShot", Param);
    S.NextFrame();
    for (const auto& [Text, Type] : S.W.Vars.TakeMessages()) printf("shown %d: %s\n", int(Type), Text.c_str());
  });
  EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  const std::string Refusal =
      "Screenshot not saved: every automatic name up to \"shot2147483646.tst\" is taken: give the file a name "
      "(ScreenShot <name>)";
  EXPECT_NE(R.Out.find("shown " + std::to_string(CMSG_ERRORMESSAGE) + ": " + Refusal + "\n"), std::string::npos)
      << R.Out;
  EXPECT_NE(R.Out.find(": Screenshot saved to ScreenShots\\shot2147483646.tst\n"), std::string::npos) << R.Out;
  EXPECT_NE(R.Out.find(": Screenshot saved to ScreenShots\\named.tst\n"), std::string::npos) << R.Out;
  const std::vector<std::string> Log = TestLogLines();
  EXPECT_TRUE(std::any_of(Log.begin(), Log.end(), [&](const std::string& L) { return L.find(Refusal) != std::string::npos; }));
}

}  // namespace screen_capture_test
