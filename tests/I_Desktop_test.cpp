// The desktop and its software cursor on a real window: the cursor image is
// drawn where the pointer is, less its hot spot, and the frame is compared
// with a reference built from the cursor's own image; no cursor draws
// nothing; an unknown form is fatal; the desktop is found wherever no view is.
#include "I_Desktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ChildProcess.h"
#include "RunsAlone.h"
#include "TestGUI.h"

// Run alone: they move the X server's one pointer; the refused cursor form moves none.
RUNS_ALONE("GUIDesktop.*");
RUNS_BESIDE("GUIDesktop.UnknownCursorFormIsFatal");

namespace {

// The frame expected of a black desktop with the cursor image Name at (Left, Top).
std::vector<tRGB8> Reference(const std::string& Name, int32_t Left, int32_t Top) {
  const std::string File = ReadFile(std::filesystem::path(QUENDRVK_BINARY).parent_path().parent_path() /
                                    ("interface/textures/cursors/" + Name + ".bmp"));
  std::vector<tRGB8> Image(tTestGUI::Width * tTestGUI::Height);
  for (int32_t Y = 0; Y < 32; ++Y)
    for (int32_t X = 0; X < 32; ++X) {
      const auto* P = reinterpret_cast<const uint8_t*>(File.data()) + 54 + ((31 - Y) * 32 + X) * 4;  // bottom-up BGRA
      const float A = P[3] / 255.0f;
      Image[(Top + Y) * tTestGUI::Width + Left + X] = {static_cast<uint8_t>(P[2] * A), static_cast<uint8_t>(P[1] * A),
                                                        static_cast<uint8_t>(P[0] * A)};
    }
  return Image;
}

// Pixels that differ by more than a small step in any channel.
int CountDifferent(const std::vector<tRGB8>& A, const std::vector<tRGB8>& B) {
  int N = 0;
  for (size_t I = 0; I < A.size(); ++I)
    N += std::abs(A[I].R - B[I].R) > 8 || std::abs(A[I].G - B[I].G) > 8 || std::abs(A[I].B - B[I].B) > 8;
  return N;
}

int CountLit(const std::vector<tRGB8>& A) {
  int N = 0;
  for (const tRGB8& P : A) N += P.R + P.G + P.B > 0;
  return N;
}

class GUIDesktop : public ::testing::Test {
protected:
  static void SetUpTestSuite() { StartVideoForWindows(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  tTestGUI GUI;
};

TEST_F(GUIDesktop, CursorIsDrawnAtThePointerLessItsHotSpot) {
  struct tCase {
    tCursorForm Form;
    const char* Image;
    int32_t HotSpot;
  };
  for (const tCase& C : {tCase{CFORM_ARROW, "arrow", 2}, tCase{CFORM_MOVE, "sizeall", 16},
                         tCase{CFORM_CORNERRESIZE, "sizenwse", 16}}) {
    SCOPED_TRACE(C.Image);
    GUI.WM->SetCursorForm(C.Form);
    GUI.MoveMouse(100, 50);
    const std::vector<tRGB8> Frame = GUI.Frame();
    const std::vector<tRGB8> Want = Reference(C.Image, 100 - C.HotSpot, 50 - C.HotSpot);
    EXPECT_GT(CountLit(Want), 100);
    EXPECT_LE(CountDifferent(Frame, Want), 8);
  }
}

TEST_F(GUIDesktop, NoCursorDrawsNothing) {
  GUI.WM->SetCursorForm(CFORM_NOCURSOR);
  GUI.MoveMouse(400, 300);
  EXPECT_EQ(CountLit(GUI.Frame()), 0);
}

TEST_F(GUIDesktop, UnknownCursorFormIsFatal) {
  // The form is refused inside a begun frame, before anything is drawn.
  GUI.Device->BeginFrame(QRT_BACKBUFFER);
  ExpectFatal(
      [&] {
        GUI.WM->SetCursorForm(static_cast<tCursorForm>(4));
        GUI.WM->GetDesktop()->RenderCursor();
      },
      "Unknown cursor form");
  GUI.Device->EndFrame();
}

TEST_F(GUIDesktop, CoversTheWindowAndIsNeitherDraggedNorSized) {
  tGUIDesktop* Desktop = GUI.WM->GetDesktop();
  EXPECT_EQ(Desktop->W, 800);
  EXPECT_EQ(Desktop->H, 600);
  EXPECT_EQ(Desktop->GetRegionTitle(), "Desktop");
  for (const tPoint P : {tPoint{0, 0}, tPoint{400, 10}, tPoint{799, 599}, tPoint{800, 600}})
    EXPECT_EQ(Desktop->FindRegion(P), Desktop);
  GUI.MoveMouse(400, 10);  // where a window's caption would be
  GUI.Button(SDL_BUTTON_LEFT, true);
  EXPECT_EQ(GUI.WM->GetRegionBeenDragged(), nullptr);
  GUI.MoveMouse(795, 595);  // and its resize corner
  GUI.Button(SDL_BUTTON_LEFT, true);
  EXPECT_EQ(GUI.WM->GetRegionBeenSized(), nullptr);
}

}  // namespace
