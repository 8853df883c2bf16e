// What the widget tests share: the real-window fixture of the user interface
// with SDL's video started for the suite, and the reference frames that
// screenshots are compared with. A reference is built from the generated
// textures themselves: each widget's texture stretched over its rectangle and
// blended over what lies below, as the interface shaders draw them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RunsAlone.h"
#include "TestGUI.h"
#include "TestMusicLibrary.h"

// Run alone: the widget tests move the X server's one pointer.
RUNS_ALONE("Widget*:*/Widget*");

class tAudioSubSystem;

// One generated 32-bit texture, row 0 at the top.
struct tTestTexture {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> RGBA;
};

// The console variable Name as a switch: false when it is not set.
bool BoolVar(const std::string& Name);

// The generated texture interface/textures/<Name>.bmp.
tTestTexture WidgetTexture(const std::string& Name);

// A frame of the user interface drawn by hand.
class tReferenceFrame {
public:
  tReferenceFrame() : Pixels(tTestGUI::Width * tTestGUI::Height) {}
  // Texture stretched over the pixels Left <= x < Right, Top <= y < Bottom, blended by its alpha.
  void Paint(const tTestTexture& Texture, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
  // How many pixels differ from Frame by more than Tolerance in a channel.
  int32_t CountDifferent(const std::vector<tRGB8>& Frame, int32_t Tolerance = 12) const;

  std::vector<tRGB8> Pixels;
};

class WidgetTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { StartVideoForWindows(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  // The world made by sounds, then the sound.
  void TearDown() override;
  // The real audio subsystem (OpenAL's null output under the tests) with the
  // music library in the game folder, as Engine->Audio.
  void StartAudio();
  // Loads one layout of the given objects as "UI/Test.gui".
  void Layout(const std::string& Objects) { GUI.AddGUI("UI/Test.gui", Objects); }
  // Presses and releases the left button at window pixel (X, Y).
  void ClickAt(int32_t X, int32_t Y) {
    GUI.MoveMouse(X, Y);
    GUI.Click();
    GUI.Step();
  }
  // Two quick clicks at window pixel (X, Y), read in one step: the second
  // press comes as the double click, its release as the button's.
  void DoubleClickAt(int32_t X, int32_t Y) {
    GUI.MoveMouse(X, Y);
    GUI.Click();
    GUI.Button(SDL_BUTTON_LEFT, true, 2);
    GUI.Button(SDL_BUTTON_LEFT, false, 2);
    GUI.Step();
  }

  // The texts the console showed since the last call, after Ticks console ticks ran the queued lines.
  std::vector<std::string> RunQueued(int32_t Ticks = 5);

  tTestGUI GUI;
  std::optional<tTestMusicLibrary> Music;
  tAudioSubSystem* Audio = nullptr;
};
