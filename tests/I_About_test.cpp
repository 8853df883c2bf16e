// The about box on a real window: its 300 bubbles are drawn (each its
// texture over its square), they rise within their speeds and start again
// below the bottom edge once they have left the window.
#include "I_About.h"

#include <gtest/gtest.h>

#include <cmath>

#include "M_Random.h"
#include "O_VertexArray.h"
#include "WidgetTest.h"

// These tests neither move the pointer nor need the focus: they run beside the others.
RUNS_BESIDE("WidgetAboutBox.*");

namespace {

const std::string AboutBox =
    "GUIObject \"tGUIAboutBox\" { Param \"0 0 1 1 interface\\shaders\\bubble.shader\" ID \"About\" }\r\n";

class WidgetAboutBox : public WidgetTest {
protected:
  tGUIAboutBox* Start() {
    RandSeed(33);
    Layout(AboutBox);
    auto* Box = dynamic_cast<tGUIAboutBox*>(GUI.View("About"));
    EXPECT_NE(Box, nullptr);
    GUI.WM->SetCursorForm(CFORM_NOCURSOR);
    return Box;
  }
};

TEST_F(WidgetAboutBox, EveryBubbleShowsItsTextureOverItsSquare) {
  tGUIAboutBox* Box = Start();
  const std::vector<tRGB8> Frame = GUI.Frame();
  tReferenceFrame Want;
  const tTestTexture Bubble = WidgetTexture("bubble");
  const int32_t Half = static_cast<int32_t>(tGUIAboutBox::BubbleSize) / 2;
  int32_t Inside = 0;
  for (const tVector3& B : Box->Bubbles) {
    const auto X = static_cast<int32_t>(B.X), Y = static_cast<int32_t>(B.Y);
    // Squares cut by the window's edge are left out of the reference.
    if (X - Half < 0 || Y - Half < 0 || X + Half > tTestGUI::Width || Y + Half > tTestGUI::Height) continue;
    Want.Paint(Bubble, X - Half, Y - Half, X + Half, Y + Half);
    ++Inside;
  }
  EXPECT_GT(Inside, 250);
  // Each left-out square may differ whole; the rest only at a few edge pixels.
  const int32_t Cut = 300 - Inside;
  EXPECT_LE(Want.CountDifferent(Frame), Cut * 16 * 16 + 200);
  const auto Lit = std::count_if(Frame.begin(), Frame.end(), [](const tRGB8& P) { return P.B > 100; });
  EXPECT_GT(Lit, 300 * 16 * 16 / 4);  // the squares show, less their see-through parts and overlaps
}

TEST_F(WidgetAboutBox, BubblesStartAnywhereInTheWindowWithinTheirSpeeds) {
  tGUIAboutBox* Box = Start();
  for (int32_t I = 0; I < tGUIAboutBox::BubblesCount; ++I) {
    const tVector3 B = Box->Bubbles[I], V = Box->Velocities[I];
    EXPECT_TRUE(B.X >= 0 && B.X < tTestGUI::Width && B.Y >= 0 && B.Y < tTestGUI::Height) << I;
    EXPECT_TRUE(V.X >= -0.2475f && V.X <= 0.25f) << I << ": " << V.X;
    EXPECT_TRUE(V.Y >= -2.4f - 1e-6f && V.Y <= -1.0f) << I << ": " << V.Y;
    EXPECT_EQ(V.Z, 0);
  }
}

TEST_F(WidgetAboutBox, BubblesRiseByTheirSpeedsAndTheirSquaresFollow) {
  tGUIAboutBox* Box = Start();
  tVector3 Before[tGUIAboutBox::BubblesCount];
  std::copy(std::begin(Box->Bubbles), std::end(Box->Bubbles), Before);
  Box->GUI_Timer(0.1f);
  const tVector3* Corners = Box->GetGeometry()->GetVertices();
  for (int32_t I = 0; I < tGUIAboutBox::BubblesCount; ++I) {
    if (Box->Bubbles[I].Y > tTestGUI::Height) continue;  // left the window: started again
    EXPECT_NEAR(Box->Bubbles[I].Y, Before[I].Y + Box->Velocities[I].Y * 10, 1e-3f) << I;
    EXPECT_LT(Box->Bubbles[I].Y, Before[I].Y) << I;
    EXPECT_NEAR(Box->Bubbles[I].X, Before[I].X + Box->Velocities[I].X * 10, 1e-3f) << I;
    EXPECT_NEAR(Corners[4 * I].X, Box->Bubbles[I].X - 8, 1e-3f);
    EXPECT_NEAR(Corners[4 * I + 2].Y, Box->Bubbles[I].Y + 8, 1e-3f);
  }
}

TEST_F(WidgetAboutBox, ABubbleMoreThanTwentyPixelsOutsideStartsAgainBelowTheBottom) {
  tGUIAboutBox* Box = Start();
  struct tCase {
    tVector3 At, Velocity;
    bool Restarts;
  } Cases[] = {
      {{100, -19.0f, 0}, {0, -1, 0}, false},   // -20 after the step: on the limit
      {{100, -19.5f, 0}, {0, -1, 0}, true},    // -20.5
      {{-19.95f, 300, 0}, {-0.1f, -1, 0}, true},  // off the left edge
      {{819.95f, 300, 0}, {0.1f, -1, 0}, true},  // off the right edge
  };
  for (const tCase& C : Cases) {
    Box->Bubbles[0] = C.At;
    Box->Velocities[0] = C.Velocity;
    Box->GUI_Timer(0.01f);
    if (C.Restarts) {
      EXPECT_EQ(Box->Bubbles[0].Y, tTestGUI::Height + 20.0f) << C.At.X << " " << C.At.Y;
      EXPECT_TRUE(Box->Bubbles[0].X >= 0 && Box->Bubbles[0].X < tTestGUI::Width);
      EXPECT_TRUE(Box->Velocities[0].Y <= -1.0f && Box->Velocities[0].Y >= -2.4f - 1e-6f);
    } else {
      EXPECT_NEAR(Box->Bubbles[0].Y, C.At.Y + C.Velocity.Y, 1e-4f);
    }
  }
}

}  // namespace
