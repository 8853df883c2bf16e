// The dialog itself, on the display of the virtual X server: what it shows
// after reading a game folder, what its buttons do, and how its pages look
// (each page is saved as a PNG picture beside the test program).
// GoogleTest comes first: the X11 headers the dialog brings in define macros
// (Bool, None) that clash with its names.
#include <gtest/gtest.h>

#include "LauncherMain.h"

#include <FL/Fl.H>
#include <FL/Fl_Image_Surface.H>
#include <png.h>
#include <sys/stat.h>

#include <set>

#include "GameFolder.h"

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

TEST_F(DialogTest, LaunchWritesStartsAndCloses) {
  Game.InstallEngine();
  Open();
  Form.Resolution->value("1280x1024");
  Form.EnableSound->value(1);
  Form.EnableSound->do_callback();
  Form.Button1->do_callback();
  EXPECT_TRUE(Form.Messages.empty());
  EXPECT_FALSE(Form.visible());
  EXPECT_EQ(WaitForEngine(), (std::vector<std::string>{Game.Path(), "files:", "data/system/quendrvk"}));
  const auto Lines = SplitLines(ReadFile(SCRIPT_PATH));
  ASSERT_EQ(Lines.size(), 13u);
  EXPECT_EQ(Lines[5], "Set ScreenWidth    1280\r");
  EXPECT_EQ(Lines[6], "Set ScreenHeight   1024\r");
  EXPECT_EQ(ReadFile(INI_PATH), "[Core]\r\nAudio=tAudioSystem\r\n");
}

// Sound switched on at a read-only INI file: the dialog says the setting
// could not be saved and stays open, and nothing is written or started; a
// typed resolution the engine would not open is refused the same way.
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
  ASSERT_EQ(Form.Messages.size(), 2u);
  EXPECT_EQ(Form.Messages[0].Text,
            "The sound setting could not be saved: \"data/StdConfig/engine.ini\" cannot be written (Permission denied).");
  EXPECT_EQ(Form.Messages[1].Text,
            "Resolution must be at least 800x600, the smallest window the engine opens: \"640x480\" is smaller.");
  EXPECT_TRUE(Form.visible());
  EXPECT_EQ(ReadFile(SCRIPT_PATH), Script);
  EXPECT_EQ(ReadFile(INI_PATH), SilentINI);
  EXPECT_TRUE(WaitForEngine().empty());
}

// On the tests' 1280 x 1024 display the dialog's own "1600x1200", chosen from
// its list, and a typed size one pixel wider than the display are refused with
// the alert: the form stays open, nothing is written, nothing started.
TEST_F(DialogTest, LaunchRefusesASizeLargerThanTheDisplay) {
  Game.InstallEngine();
  Open();
  int X = 0, Y = 0, W = 0, H = 0;
  Fl::screen_work_area(X, Y, W, H, 0);
  ASSERT_EQ(Fl::screen_count(), 1);
  ASSERT_EQ(W, 1280);
  ASSERT_EQ(H, 1024);
  Form.Resolution->value(3);
  ASSERT_EQ(std::string(Form.Resolution->value()), "1600x1200");
  Form.Button1->do_callback();
  Form.Resolution->value("1281x1024");
  Form.Button1->do_callback();
  ASSERT_EQ(Form.Messages.size(), 2u);
  EXPECT_EQ(Form.Messages[0].Text, "Resolution must be at most 1280x1024, the largest display: \"1600x1200\" is larger.");
  EXPECT_EQ(Form.Messages[1].Text, "Resolution must be at most 1280x1024, the largest display: \"1281x1024\" is larger.");
  EXPECT_TRUE(Form.visible());
  EXPECT_EQ(ReadFile(SCRIPT_PATH), Script);
  EXPECT_EQ(ReadFile(INI_PATH), SilentINI);
  EXPECT_TRUE(WaitForEngine().empty());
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
