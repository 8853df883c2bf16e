// The dialog itself, on the display of the virtual X server: what it shows
// after reading a game folder, what its buttons do, and how its pages look
// (each page is saved as a PNG picture beside the test program).
// GoogleTest comes first: the X11 headers the dialog brings in define macros
// (Bool, None) that clash with its names.
#include <gtest/gtest.h>

#include "LauncherMain.h"

#include <FL/Fl.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <set>

#include "GameFolder.h"
#include "StartProgram.h"

namespace {

struct tMessage {
  std::string Caption;
  std::string Text;
};

// The form with its message boxes recorded instead of shown.
class tTestForm : public TForm1 {
public:
  std::vector<tMessage> Messages;

protected:
  void ShowMessage(const std::string& Caption, const std::string& Text) override { Messages.push_back({Caption, Text}); }
};

const std::string Script =
    "; Quendarvik 3D Engine configuration file\r\n; c\r\n\r\nSet ConsoleFontName \"Lucida console\"\r\n"
    "Set LogToFile      False\r\nSet ScreenWidth    800\r\nSet ScreenHeight   600\r\n"
    "Set BitsPerPixel   16\r\nSet zBufferBits    32\r\nSet Frequency      60\r\n"
    "Set Fullscreen     False\r\nSet Stereo         False\r\nSet MaxTickRate    0\r\n";
const std::string SilentINI = "[Core]\r\nAudio=tNullAudioSubSystem\r\n";

class DialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    WriteFile(SCRIPT_PATH, Script);
    WriteFile(INI_PATH, SilentINI);
  }
  // Creates the form as the program does and shows it.
  void Open() {
    Form.FormCreate();
    Form.show();
    while (!Form.visible()) Fl::wait(0.05);
  }

  tGameFolder Game;
  tTestForm Form;
};

TEST_F(DialogTest, ShowsTheSettingsOfTheGameFolder) {
  Open();
  EXPECT_TRUE(Form.Messages.empty());
  EXPECT_STREQ(Form.Resolution->value(), "800x600");
  EXPECT_STREQ(Form.BitsPerPixel->value(), "16");
  EXPECT_STREQ(Form.zBufferBits->value(), "32");
  EXPECT_STREQ(Form.Frequency->value(), "60");
  EXPECT_EQ(Form.LogToFile->value(), 0);
  EXPECT_EQ(Form.Fullscreen->value(), 0);
  EXPECT_EQ(Form.EnableSound->value(), 0);
  EXPECT_FALSE(Form.AudioSubSystem->active());
  EXPECT_FALSE(Form.Audio_BuiltIn->active());
  EXPECT_EQ(Form.Audio_BuiltIn->value(), 0);
  EXPECT_EQ(Form.PageControl1->value(), Form.Graphics);
}

TEST_F(DialogTest, EnableSoundCarriesTheSoundControls) {
  Open();
  Form.EnableSound->value(1);
  Form.EnableSound->do_callback();
  EXPECT_TRUE(Form.AudioSubSystem->active());
  EXPECT_TRUE(Form.Audio_BuiltIn->active());
  EXPECT_EQ(Form.Audio_BuiltIn->value(), 1);
  EXPECT_FALSE(Form.Audio_External->active());
}

// A script the dialog cannot read whole is said so, and the settings it lacks
// are the dialog's own while the shipped script is missing, then the shipped
// script's once it is there.
TEST_F(DialogTest, ShortScriptIsReportedAndTheShippedDefaultsFillIn) {
  WriteFile(SCRIPT_PATH, "Echo Quendarvik 3D Engine\r\n");
  const std::string Unread = "Unable to read all settings from \"data/StdConfig/engine.cfg\"; ";
  const struct {
    bool Shipped;
    std::string Message;
    const char* Frequency;
    int Fullscreen;
  } Cases[] = {
      {false, Unread + "the others keep the dialog's own values (\"data/StdConfig/Defaults/engine.cfg\" cannot be read either).",
       "120", 1},
      {true, Unread + "the others are the shipped defaults of \"data/StdConfig/Defaults/engine.cfg\".", "60", 0},
  };
  for (const auto& C : Cases) {
    if (C.Shipped)
      WriteFile("data/StdConfig/Defaults/engine.cfg", ReadFile(QUENDARVIK_SOURCE_DIR "/data/StdConfig/Defaults/engine.cfg"));
    Form.Messages.clear();
    Open();
    ASSERT_EQ(Form.Messages.size(), 1u) << C.Shipped;
    EXPECT_EQ(Form.Messages[0].Caption, "Quendarvik 3D Engine launcher");
    EXPECT_EQ(Form.Messages[0].Text, C.Message);
    EXPECT_STREQ(Form.Resolution->value(), "1024x768");
    EXPECT_STREQ(Form.Frequency->value(), C.Frequency);
    EXPECT_EQ(Form.Fullscreen->value(), C.Fullscreen);
  }
  // A FIFO in the script's place is named (and never opened).
  std::filesystem::remove(SCRIPT_PATH);
  ASSERT_EQ(mkfifo(SCRIPT_PATH.c_str(), 0600), 0);
  Form.Messages.clear();
  Open();
  ASSERT_EQ(Form.Messages.size(), 1u);
  EXPECT_EQ(Form.Messages[0].Text, "Unable to read all settings from \"data/StdConfig/engine.cfg\" (it is a FIFO, not a "
                                   "file); the others are the shipped defaults of \"data/StdConfig/Defaults/engine.cfg\".");
}

TEST_F(DialogTest, ExitWritesNothing) {
  Game.InstallEngine();
  Open();
  Form.Resolution->value("640x480");
  Form.Button2->do_callback();
  EXPECT_FALSE(Form.visible());
  EXPECT_EQ(ReadFile(SCRIPT_PATH), Script);
  EXPECT_EQ(ReadFile(INI_PATH), SilentINI);
  EXPECT_TRUE(WaitForEngine().empty());
}

// The whole size of the screen the tests run on, the largest the launcher lets the engine open.
tDisplaySize ScreenSize() {
  EXPECT_EQ(Fl::screen_count(), 1);
  int X = 0, Y = 0, W = 0, H = 0;
  Fl::screen_xywh(X, Y, W, H, 0);
  return {W, H};
}
std::string SizeText(int W, int H) { return std::to_string(W) + "x" + std::to_string(H); }

// The screen's own size, whatever screen the tests are given, is launched.
TEST_F(DialogTest, LaunchWritesStartsAndCloses) {
  Game.InstallEngine();
  Open();
  const tDisplaySize Screen = ScreenSize();
  Form.Resolution->value(SizeText(Screen.Width, Screen.Height).c_str());
  Form.Fullscreen->value(1);
  Form.EnableSound->value(1);
  Form.EnableSound->do_callback();
  Form.Button1->do_callback();
  EXPECT_TRUE(Form.Messages.empty());
  EXPECT_FALSE(Form.visible());
  EXPECT_EQ(WaitForEngine(), (std::vector<std::string>{Game.Path(), "files:", "data/system/quendrvk"}));
  const auto Lines = SplitLines(ReadFile(SCRIPT_PATH));
  ASSERT_EQ(Lines.size(), 13u);
  EXPECT_EQ(Lines[5], "Set ScreenWidth    " + std::to_string(Screen.Width) + "\r");
  EXPECT_EQ(Lines[6], "Set ScreenHeight   " + std::to_string(Screen.Height) + "\r");
  EXPECT_EQ(Lines[10], "Set Fullscreen     True\r");
  EXPECT_EQ(ReadFile(INI_PATH), "[Core]\r\nAudio=tAudioSystem\r\n");
}

// Sound switched on at a read-only INI file: the dialog says the setting
// could not be saved and stays open, and nothing is written or started; a
// typed resolution the engine would not open, and a leftover folder where
// the INI file is written first, are refused the same way.
TEST_F(DialogTest, LaunchSaysWhatCannotBeSavedOrOpenedAndStaysOpen) {
  Game.InstallEngine();
  Open();
  Form.EnableSound->value(1);
  Form.EnableSound->do_callback();
  chmod(INI_PATH.c_str(), 0444);
  {
    tPermissionsHold Hold;
    Form.Button1->do_callback();
  }
  Form.Resolution->value("640x480");
  Form.Button1->do_callback();
  chmod(INI_PATH.c_str(), 0644);
  WriteFile(INI_PATH + ".tmp/inside", "");
  Form.Resolution->value("800x600");
  Form.Button1->do_callback();
  ASSERT_EQ(Form.Messages.size(), 3u);
  EXPECT_EQ(Form.Messages[0].Text,
            "The sound setting could not be saved: \"data/StdConfig/engine.ini\" cannot be written (Permission denied).");
  EXPECT_EQ(Form.Messages[1].Text,
            "Resolution must be at least 800x600, the smallest window the engine opens: \"640x480\" is smaller.");
  EXPECT_EQ(Form.Messages[2].Text,
            "Unable to write \"data/StdConfig/engine.ini\": it is written first to \"data/StdConfig/engine.ini.tmp\", "
            "where a folder holding files was left and cannot be removed (Directory not empty); nothing was written.");
  EXPECT_TRUE(Form.visible());
  EXPECT_EQ(ReadFile(SCRIPT_PATH), Script);
  EXPECT_EQ(ReadFile(INI_PATH), SilentINI);
  EXPECT_TRUE(WaitForEngine().empty());
}

// A typed size one pixel wider or higher than the screen, and the dialog's
// own "1600x1200" chosen from its list where the screen is smaller, are
// refused with the alert: the form stays open, nothing is written, nothing
// started.
TEST_F(DialogTest, LaunchRefusesASizeLargerThanTheDisplay) {
  Game.InstallEngine();
  Open();
  const tDisplaySize Screen = ScreenSize();
  std::vector<std::string> Larger;
  if (Screen.Width < 1600 || Screen.Height < 1200) {
    Form.Resolution->value(3);
    ASSERT_EQ(std::string(Form.Resolution->value()), "1600x1200");
    Form.Button1->do_callback();
    Larger.push_back("1600x1200");
  }
  for (const std::string& Typed : {SizeText(Screen.Width + 1, Screen.Height), SizeText(Screen.Width, Screen.Height + 1)}) {
    Form.Resolution->value(Typed.c_str());
    Form.Button1->do_callback();
    Larger.push_back(Typed);
  }
  ASSERT_EQ(Form.Messages.size(), Larger.size());
  for (size_t N = 0; N < Larger.size(); ++N)
    EXPECT_EQ(Form.Messages[N].Text, "Resolution must be at most " + SizeText(Screen.Width, Screen.Height) +
                                         ", the whole size of the largest display: \"" + Larger[N] + "\" is larger.");
  EXPECT_TRUE(Form.visible());
  EXPECT_EQ(ReadFile(SCRIPT_PATH), Script);
  EXPECT_EQ(ReadFile(INI_PATH), SilentINI);
  EXPECT_TRUE(WaitForEngine().empty());
}

// A virtual X server of a test's own, 1024 x 768, with no window manager:
// its display's name, once it listens.
class tOwnServer {
public:
  tOwnServer() : Pipe(NewPipe()), Server({.Program = "/usr/bin/Xvfb",
                                          .Args = {"-displayfd", "3", "-screen", "0", "1024x768x24", "-noreset",
                                                   "-nolisten", "tcp"},
                                          .Output = tProgramStart::Discarded,
                                          .Kept = {Pipe[1]}}) {
    close(Pipe[1]);
    std::string Number;
    char C = 0;
    while (read(Pipe[0], &C, 1) == 1 && C != '\n') Number += C;
    close(Pipe[0]);
    if (!Number.empty()) Name = ":" + Number;
  }
  std::string Name;  // empty when the server did not start

private:
  static std::array<int, 2> NewPipe() {
    std::array<int, 2> P{-1, -1};
    if (pipe(P.data()) != 0) P = {-1, -1};
    return P;
  }
  std::array<int, 2> Pipe;
  tProgram Server;
};

// On a desktop whose panel takes 30 pixels of a 1024 x 768 screen (the root
// window's _NET_WORKAREA, as a desktop sets it, is 1024 x 738) the screen's
// own size is launched, and only a larger one is refused. The dialog runs in
// a run of this program of its own, on an X server of its own, so that the
// panel reaches no other test.
TEST(DialogBesideAPanel, LaunchesTheScreensOwnSize) {
  tOwnServer Own;
  ASSERT_FALSE(Own.Name.empty()) << "the X server did not start";
  const std::string& Name = Own.Name;
  Display* X = XOpenDisplay(Name.c_str());
  ASSERT_NE(X, nullptr) << Name;
  const long WorkArea[] = {0, 0, 1024, 738};
  XChangeProperty(X, DefaultRootWindow(X), XInternAtom(X, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(WorkArea), 4);
  XCloseDisplay(X);  // the server keeps the property: it never resets
  const tChildResult R = RunProgram(
      "/proc/self/exe",
      {"--gtest_filter=DialogTest.LaunchWritesStartsAndCloses:DialogTest.LaunchRefusesASizeLargerThanTheDisplay"}, "",
      {"DISPLAY=" + Name});
  EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  EXPECT_NE(R.Out.find("[  PASSED  ] 2 tests."), std::string::npos) << R.Out;
}

// A message box is as wide as its longest line: long messages are broken at
// blanks, a word longer than a line where it reaches the line's end, and the
// lines a message gives itself are kept.
TEST(MessageBoxText, IsBrokenAtBlanksIntoLinesOfAtMostTheColumns) {
  const struct {
    std::string Text;
    std::string Wrapped;
  } Cases[] = {
      {"fits in 10", "fits in 10"},
      {"one two three four", "one two\nthree four"},
      {"abcdefghijkl mn", "abcdefghij\nkl mn"},
      {"one\ntwo three four", "one\ntwo three\nfour"},
  };
  for (const auto& C : Cases) EXPECT_EQ(WrapForMessageBox(C.Text, 10), C.Wrapped) << C.Text;
}

// Run by DialogOnABareServer alone on its server, where no other window may
// take the focus meanwhile.
TEST_F(DialogTest, DISABLED_TakesTheKeyboardFocusOnceShown) {
  Window Focus = 0;
  int RevertTo = 0;
  XGetInputFocus(fl_display, &Focus, &RevertTo);
  ASSERT_EQ(Focus, static_cast<Window>(PointerRoot)) << "a bare server gives the keyboard to no window";
  Open();
  while (Focus != fl_xid(&Form)) {
    Fl::wait(0.05);
    XGetInputFocus(fl_display, &Focus, &RevertTo);
  }
}

// Without a window manager nobody gives a new window the keyboard: the
// dialog takes it itself once shown.
TEST(DialogOnABareServer, TakesTheKeyboardFocus) {
  tOwnServer Own;
  ASSERT_FALSE(Own.Name.empty()) << "the X server did not start";
  const tChildResult R = RunProgram(
      "/proc/self/exe", {"--gtest_also_run_disabled_tests", "--gtest_filter=DialogTest.DISABLED_TakesTheKeyboardFocusOnceShown"},
      "", {"DISPLAY=" + Own.Name});
  EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  EXPECT_NE(R.Out.find("[  PASSED  ] 1 test."), std::string::npos) << R.Out;
}

TEST_F(DialogTest, LaunchRefusesTypedCommandsAndStaysOpen) {
  Game.InstallEngine();
  Open();
  Form.Resolution->value("1024x768;Quit");
  Form.Button1->do_callback();
  ASSERT_EQ(Form.Messages.size(), 1u);
  EXPECT_EQ(Form.Messages[0].Caption, "Quendarvik 3D Engine launcher");
  EXPECT_NE(Form.Messages[0].Text.find("Resolution must be"), std::string::npos);
  EXPECT_TRUE(Form.visible());
  EXPECT_EQ(ReadFile(SCRIPT_PATH), Script);
  EXPECT_TRUE(WaitForEngine().empty());
}

TEST_F(DialogTest, LaunchWithoutEngineTellsAndCloses) {
  Open();
  Form.Button1->do_callback();
  ASSERT_EQ(Form.Messages.size(), 1u);
  EXPECT_EQ(Form.Messages[0].Caption, "FATAL:");
  EXPECT_EQ(Form.Messages[0].Text, "Unable to run \"data/system/quendrvk\": No such file or directory; nothing was written.");
  EXPECT_EQ(ReadFile(SCRIPT_PATH), Script);
  EXPECT_FALSE(Form.visible());
}

void SavePNG(const std::string& FileName, const Fl_RGB_Image& Image) {
  png_image Png{};
  Png.version = PNG_IMAGE_VERSION;
  Png.width = static_cast<png_uint_32>(Image.w());
  Png.height = static_cast<png_uint_32>(Image.h());
  Png.format = PNG_FORMAT_RGB;
  ASSERT_EQ(Image.d(), 3);
  const auto* Pixels = reinterpret_cast<const unsigned char*>(Image.data()[0]);
  ASSERT_TRUE(png_image_write_to_file(&Png, FileName.c_str(), 0, Pixels, 0, nullptr)) << FileName;
}

// The colours of the pixels of a rectangle of the picture.
std::set<uint32_t> Colours(const Fl_RGB_Image& Image, int X, int Y, int W, int H) {
  std::set<uint32_t> Found;
  const auto* Pixels = reinterpret_cast<const unsigned char*>(Image.data()[0]);
  for (int Row = Y; Row < Y + H; ++Row)
    for (int Col = X; Col < X + W; ++Col) {
      const unsigned char* P = Pixels + (Row * Image.w() + Col) * 3;
      Found.insert(P[0] << 16 | P[1] << 8 | P[2]);
    }
  return Found;
}

TEST_F(DialogTest, PagesDrawTheirControlsAndThePicture) {
  Open();
  for (Fl_Group* Page : {Form.System, Form.Graphics, Form.About, Form.TabSheet1}) {
    Form.PageControl1->value(Page);
    Fl_Image_Surface Surface(Form.w(), Form.h());
    Surface.set_current();
    Surface.draw(&Form);
    Fl_RGB_Image* Image = Surface.image();
    Fl_Display_Device::display_device()->set_current();
    ASSERT_NE(Image, nullptr);
    SavePNG(std::string(SCREENSHOT_DIR) + "/launcher-" + Page->label() + ".png", *Image);

    // The page area holds more than its background: labels and controls.
    EXPECT_GT(Colours(*Image, 10, 34, 540, 360).size(), 4u) << Page->label();
    if (Page == Form.TabSheet1) {
      // The sky of the picture: blue above, with a gradient.
      const auto Sky = Colours(*Image, Form.Image1->x() + 200, Form.Image1->y() + 2, 1, 120);
      EXPECT_GT(Sky.size(), 40u);
      const uint32_t Top = *Colours(*Image, Form.Image1->x() + 200, Form.Image1->y() + 2, 1, 1).begin();
      EXPECT_GT(Top & 0xFF, Top >> 16) << std::hex << Top;
    }
    delete Image;
  }
}

}  // namespace
