// The 3D model widget on a real window: the mesh drawn inside the widget's
// rectangle with the widget's own perspective (and the world's projection
// and viewport as they were afterwards), the spin that follows time whatever
// the step, the drag with the mouse, the mesh that follows a bound variable,
// the sizes refused, and the about screen's layout that shows the model.
#include "I_3DModel.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "I_About.h"
#include "M_Matrix.h"
#include "O_Mesh.h"
#include "O_Shader.h"
#include "R_GLEntryPoints.h"
#include "WidgetTest.h"

// These tests neither move the pointer nor need the focus: they run beside the others.
RUNS_BESIDE(
    "Widget3DModel.TheMeshIsDrawnInTheWidgetWithItsOwnPerspectiveAndTheWorldsIsKept:"
    "Widget3DModel.TheSpinFollowsTimeWhateverTheStep:"
    "Widget3DModel.TheMeshFollowsTheBoundVariableThroughTheTextItems:"
    "Widget3DModel.AMeshWithoutAMaterialShowsGreyOnTheBlackGround:"
    "Widget3DModel.ASizeThatIsNoWholeNumberIsRefused:"
    "Widget3DModel.ThePanelUpdateNeedsNoShader:"
    "Widget3DModel.TheAboutScreenShowsTheBubblesTheTurningModelAndACloseButton");

namespace {

// A flat square of side 1 in the x-z plane (a model's upright face), textured
// by one texel of the bubble in the middle of its texture.
std::string SquareMesh() {
  return "*3DSMAX_ASCIIEXPORT\t200\r\n*MATERIAL_LIST {\r\n*MATERIAL_COUNT 1\r\n*MATERIAL 0 {\r\n"
         "*MATERIAL_NAME \"shaders\\model.shader\"\r\n}\r\n}\r\n*GEOMOBJECT {\r\n*MESH {\r\n"
         "*MESH_VERTEX_LIST {\r\n*MESH_VERTEX 0 -0.5 0 -0.5\r\n*MESH_VERTEX 1 0.5 0 -0.5\r\n"
         "*MESH_VERTEX 2 0.5 0 0.5\r\n*MESH_VERTEX 3 -0.5 0 0.5\r\n}\r\n"
         "*MESH_FACE_LIST {\r\n*MESH_FACE 0: A: 0 B: 1 C: 2\r\n*MESH_FACE 1: A: 0 B: 2 C: 3\r\n}\r\n"
         "*MESH_TVERTLIST {\r\n*MESH_TVERT 0 0.5 0.5 0\r\n}\r\n"
         "*MESH_TFACELIST {\r\n*MESH_TFACE 0 0 0 0\r\n*MESH_TFACE 1 0 0 0\r\n}\r\n*MESH_NORMALS {\r\n"
         "*MESH_VERTEXNORMAL 0 0 -1 0\r\n*MESH_VERTEXNORMAL 1 0 -1 0\r\n*MESH_VERTEXNORMAL 2 0 -1 0\r\n"
         "*MESH_VERTEXNORMAL 3 0 -1 0\r\n}\r\n}\r\n*MATERIAL_REF 0\r\n}\r\n";
}

// The widget of 300 × 200 pixels at (400, 100) on 800 × 600.
std::string Model(const std::string& Title, const std::string& More = "") {
  return "GUIObject \"tGUI3DModel\" { Param \"0.5 0.1666667 0.375 0.3333333\" Param \"" + Title +
         "\" ID \"M\" " + More + "}\r\n";
}

class Widget3DModel : public WidgetTest {
protected:
  void SetUp() override {
    GUI.Make("meshes/square.ase", SquareMesh());
    GUI.Make("shaders/model.shader",
             "!!QSS1.1\r\nSurfaceShader\r\n{\r\n  Texture0\r\n  {\r\n    File interface\\textures\\bubble.bmp\r\n"
             "  }\r\n}\r\n");
    GUI.WM->SetCursorForm(CFORM_NOCURSOR);
  }
  // The meshes the resources manager keeps hold buffers of the window's
  // context, and shaders with a program hold the program: they go while it
  // is there.
  void TearDown() override {
    Console->SendCommand("ResetGUI", true);
    for (int32_t N = GUI.TheResources->Loaded->GetTotalItems(); N >= 1; --N) {
      tQObject* Item = GUI.TheResources->Loaded->GetObject(N);
      const bool Programmed = Item->DynamicCast("tShaderResource") && static_cast<tShaderResource*>(Item)->ShaderProgram;
      if (Item->DynamicCast("tMeshResource") || Programmed) GUI.TheResources->Loaded->DeallocateItem(Item);
    }
    WidgetTest::TearDown();
  }
  tGUI3DModel* Start(const std::string& Title, const std::string& More = "") {
    Layout(Model(Title, More));
    auto* M = dynamic_cast<tGUI3DModel*>(GUI.View("M"));
    EXPECT_NE(M, nullptr);
    return M;
  }
  tMatrix4 PerspectiveInGL() {
    GUI.Device->SetProjection(QPR_PERSPECTIVE);
    tMatrix4 P;
    GL.glGetFloatv(GL_PROJECTION_MATRIX, P.Data());
    return P;
  }
};

TEST_F(Widget3DModel, TheMeshIsDrawnInTheWidgetWithItsOwnPerspectiveAndTheWorldsIsKept) {
  tGUI3DModel* M = Start("meshes\\square.ase 10");
  ASSERT_EQ(M->GetSize(), 10);
  // The world looks through a narrower lens than the widget's.
  GUI.Device->SetFOV(60);
  const tMatrix4 WorldProjection = PerspectiveInGL();
  const std::vector<tRGB8> Frame = GUI.Frame();
  // Face on at 10 units with a 90-degree view, the square of side 10 is half
  // the widget's height across, in its middle: (500, 150) to (600, 250).
  const tTestTexture Bubble = WidgetTexture("bubble");
  tTestTexture Texel;
  Texel.Width = Texel.Height = 1;
  const size_t Middle = static_cast<size_t>((Bubble.Height / 2 * Bubble.Width + Bubble.Width / 2) * 4);
  Texel.RGBA = {Bubble.RGBA[Middle], Bubble.RGBA[Middle + 1], Bubble.RGBA[Middle + 2], 255};
  tReferenceFrame Want;
  Want.Paint(Texel, 500, 150, 600, 250);
  EXPECT_LE(Want.CountDifferent(Frame, 40), 4 * 100);
  // Afterwards the window's viewport and the world's projection are as they were.
  GLint Viewport[4];
  GL.glGetIntegerv(GL_VIEWPORT, Viewport);
  EXPECT_EQ(std::vector<GLint>(Viewport, Viewport + 4), (std::vector<GLint>{0, 0, 800, 600}));
  EXPECT_EQ(GUI.Device->GetFOV(), 60.0f);
  EXPECT_TRUE(PerspectiveInGL() == WorldProjection);
}

TEST_F(Widget3DModel, TheSpinFollowsTimeWhateverTheStep) {
  struct tCase {
    float Step;
    int32_t Steps;
  } Cases[] = {{0.01f, 100}, {0.02f, 50}, {0.001f, 1000}, {0.25f, 4}, {1.0f, 1}};
  for (const tCase& C : Cases) {
    SCOPED_TRACE(C.Step);
    tGUI3DModel* M = Start("meshes\\square.ase 10");
    for (int32_t N = 0; N < C.Steps; ++N) M->GUI_Timer(C.Step);
    EXPECT_NEAR(M->GetAngle(), tGUI3DModel::StartSpeed, 1);  // one second's turn
    M->GUI_Timer(0);  // a paused step turns nothing
    EXPECT_NEAR(M->GetAngle(), tGUI3DModel::StartSpeed, 1);
    for (int32_t N = 0; N < 19; ++N) M->GUI_Timer(1.0f);  // twenty seconds wrap past a full turn
    EXPECT_NEAR(M->GetAngle(), (20 * tGUI3DModel::StartSpeed) % 65536, 1);
    Console->SendCommand("ResetGUI", true);
  }
}

TEST_F(Widget3DModel, ADragTurnsAndTiltsAndAReleaseAnywhereEndsIt) {
  tGUI3DModel* M = Start("meshes\\square.ase 10");
  GUI.MoveMouse(550, 200);
  GUI.Button(SDL_BUTTON_LEFT, true);
  ASSERT_TRUE(M->IsLocked());
  const int32_t Angle = M->GetAngle();
  GUI.MoveMouse(545, 203);  // 5 to the left, 3 down
  EXPECT_EQ(M->GetAngle(), (Angle - 500) & 0xFFFF);
  EXPECT_EQ(M->GetSpeed(), -5000);
  EXPECT_EQ(M->GetDrift(), tGUI3DModel::StartDrift + 450);
  // Far down and out of the widget: the tilt stops at its limit.
  GUI.MoveMouse(545, 590);
  EXPECT_EQ(M->GetDrift(), tGUI3DModel::MaxDrift);
  GUI.MoveMouse(545, 5);
  EXPECT_EQ(M->GetDrift(), tGUI3DModel::MinDrift);
  // Released outside the widget while moving left: the step that sees it
  // counts its motion, ends the drag, and the mesh spins the other way.
  GUI.Button(SDL_BUTTON_LEFT, false);
  const int32_t Before = M->GetAngle();
  GUI.MoveMouse(535, 5);
  EXPECT_FALSE(M->IsLocked());
  EXPECT_EQ(M->GetAngle(), (Before - 1000) & 0xFFFF);
  EXPECT_EQ(M->GetSpeed(), -10000);
  M->GUI_Timer(0.5f);
  EXPECT_NEAR(M->GetAngle(), (Before - 1000 - 5000) & 0xFFFF, 1);
}

TEST_F(Widget3DModel, TheMeshFollowsTheBoundVariableThroughTheTextItems) {
  GUI.Make("meshes/other.ase", SquareMesh());
  EngineVars->SetVar("PlaneChassis", "tBiplane");
  tGUI3DModel* M = Start("meshes\\square.ase 10",
                         "BINDCONSOLEVARIABLE \"PlaneChassis\" TEXTITEM { \"tBiplane\" \"meshes\\square.ase 6\" } "
                         "TEXTITEM { \"tPursuitPlane\" \"meshes\\other.ase 4\" } ");
  struct tCase {
    std::string Value, Mesh;
    int32_t Size;
  } Cases[] = {{"tBiplane", "MESHES\\SQUARE.ASE", 6},
               {"tPursuitPlane", "MESHES\\OTHER.ASE", 4},
               {"meshes\\other.ase 7", "MESHES\\OTHER.ASE", 7},  // a value no item lists names the mesh itself
               {"tpursuitplane", "", 0}};                       // labels match exactly: this one is fatal
  for (size_t Row = 0; const tCase& C : Cases) {
    SCOPED_TRACE(C.Value);
    EngineVars->SetVar("PlaneChassis", C.Value);
    if (C.Size == 0) {
      ExpectFatal([&] { M->GUI_Timer(0.01f); }, "Only positive size meshes allowed", "", AtRow(Row++));
      continue;
    }
    M->GUI_Timer(0.5f);
    EXPECT_EQ(M->GetSize(), C.Size);
    EXPECT_EQ(M->GetMesh()->GetFileName(), C.Mesh);
    EXPECT_EQ(M->GetDrift(), tGUI3DModel::StartDrift);
    EXPECT_EQ(M->GetSpeed(), tGUI3DModel::StartSpeed);
  }
  // Each change disposes the old mesh once: switching back and forth leaves as many objects as before.
  const int32_t Settled = GUI.TheLinker->GetTotalObjects();
  for (const char* Value : {"tBiplane", "tPursuitPlane", "tBiplane"}) {
    EngineVars->SetVar("PlaneChassis", Value);
    M->GUI_Timer(0.01f);
  }
  EXPECT_EQ(GUI.TheLinker->GetTotalObjects(), Settled);
  // A variable of another type is no text to look up.
  ExpectFatal(
      [&] {
        EngineVars->SetVar("PlaneChassis", 3);
        M->GUI_Timer(0.01f);
      },
      "Found type missmatch for: PLANECHASSIS");
}

// A mesh whose object names no material shows in the default material's lit
// grey on the widget's black ground, where black would look like no mesh.
TEST_F(Widget3DModel, AMeshWithoutAMaterialShowsGreyOnTheBlackGround) {
  std::string Plain = SquareMesh();
  Plain.erase(Plain.find("*MATERIAL_LIST"), Plain.find("*GEOMOBJECT") - Plain.find("*MATERIAL_LIST"));
  const std::string Reference = "*MATERIAL_REF 0\r\n";
  Plain.erase(Plain.find(Reference), Reference.size());
  GUI.Make("meshes/plain.ase", Plain);
  for (const std::string File : {"default_material.shader", "default_material.vert", "default_material.frag"})
    GUI.Make("shaders/" + File, ReadFile(QUENDARVIK_SOURCE_DIR "/data/shaders/" + File));
  Start("meshes\\plain.ase 10");
  const std::vector<tRGB8> Frame = GUI.Frame();
  // The square's inside, (500, 150) to (600, 250), all of one neutral grey.
  int32_t Grey = 0;
  for (int32_t Y = 160; Y < 240; ++Y)
    for (int32_t X = 510; X < 590; ++X) {
      const tRGB8 P = Frame[Y * tTestGUI::Width + X];
      Grey += P.R == P.G && P.G == P.B && P.R >= 80 && P.R <= 200;
    }
  EXPECT_EQ(Grey, 80 * 80);
}

TEST_F(Widget3DModel, ASizeThatIsNoWholeNumberIsRefused) {
  for (size_t Row = 0; const char* Title : {"meshes\\square.ase 3.0", "meshes\\square.ase", "meshes\\square.ase -2"}) {
    SCOPED_TRACE(Title);
    ExpectFatal([&] { Start(Title); }, "Only positive size meshes allowed", "", AtRow(Row++));
  }
}

TEST_F(Widget3DModel, ThePanelUpdateNeedsNoShader) {
  tGUI3DModel* M = Start("meshes\\square.ase 10");
  EXPECT_EQ(M->GetShader(), nullptr);
  const tChildResult R = RunInChild([&] { M->Update(); });
  EXPECT_EQ(R.ExitCode, 0) << R.Err;
}

TEST_F(Widget3DModel, TheAboutScreenShowsTheBubblesTheTurningModelAndACloseButton) {
  // Over the main menu, as its "About" opens it.
  GUI.AddGUI("UI/MainMenu.gui", ReadFile(QUENDARVIK_SOURCE_DIR "/data/UI/MainMenu.gui"));
  GUI.Make("UI/About.gui", ReadFile(QUENDARVIK_SOURCE_DIR "/data/UI/About.gui"));
  GUI.Make("box/boulder_normals.ase", SquareMesh());
  Console->SendCommand("AddGUI UI\\About.gui", true);
  auto* Box = dynamic_cast<tGUIAboutBox*>(GUI.View("About"));
  auto* M = dynamic_cast<tGUI3DModel*>(GUI.View("AboutModel"));
  ASSERT_NE(Box, nullptr);
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->GetParentAtom(), Box);
  EXPECT_EQ(M->GetMesh()->GetFileName(), "BOX\\BOULDER_NORMALS.ASE");
  EXPECT_EQ(M->GetSize(), 9);
  // On the right, clear of the main menu's panel and of the settings window.
  EXPECT_EQ((std::vector<int32_t>{M->X, M->Y, M->W, M->H}), (std::vector<int32_t>{616, 219, 160, 162}));
  const std::vector<tRGB8> Frame = GUI.Frame();
  // The square of side 9 is nine twentieths of the model's height across, in its middle.
  const tRGB8 Face = Frame[300 * tTestGUI::Width + 696];
  int32_t FaceRows = 0;
  for (int32_t Y = 219; Y < 381; ++Y) FaceRows += Frame[Y * tTestGUI::Width + 696] == Face;
  EXPECT_NEAR(FaceRows, 73, 12);  // bubbles in front may hide a few rows
  // None of it covers the main menu's panel (0.35 0.3 0.3 0.4), whose labels stay seen.
  int32_t OverTheMenu = 0;
  for (int32_t Y = 180; Y < 420; ++Y)
    for (int32_t X = 280; X < 520; ++X) OverTheMenu += Frame[Y * tTestGUI::Width + X] == Face;
  EXPECT_EQ(OverTheMenu, 0);
  const auto Lit = std::count_if(Frame.begin(), Frame.end(), [](const tRGB8& P) { return P.B > 100; });
  EXPECT_GT(Lit, 300 * 16 * 16 / 4);
  tGUIView* Close = GUI.View("AboutClose");
  ASSERT_NE(Close, nullptr);
  ASSERT_EQ(Close->GetCommandsUsed(), 1);
  EXPECT_EQ(Close->GetCommand(1), "CloseView About");
  Console->SendCommand(Close->GetCommand(1), true);
  GUI.Step();
  EXPECT_EQ(GUI.View("About"), nullptr);
  EXPECT_EQ(GUI.View("AboutModel"), nullptr);
}

}  // namespace
