// Icons on a real window: the picture named in the title place, and the
// "ICON" keys that choose another one by the value of a bound string
// variable when the layout loads; a variable of another type ends the
// program with its message instead of being copied as text.
#include "I_Icon.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ChildProcess.h"
#include "O_Shader.h"
#include "WidgetTest.h"

// These tests neither move the pointer nor need the focus: they run beside the others.
RUNS_BESIDE(
    "WidgetIcon.TheBoundVariableChoosesThePictureWhenTheLayoutLoads:"
    "WidgetIcon.RefusesAVariableThatIsNotAString:"
    "WidgetIcon.RefusesAnIconWithoutAShaderFile:"
    "WidgetIcon.AShaderOfAMissingTextureNamesItsLine");

namespace {

// An icon at (100, 100), 64 × 60 pixels, with the given keys after its parameters.
std::string Icon(const std::string& Keys) {
  return "GUIObject \"tGUIIcon\" { Param \"0.125 0.1666667 0.08 0.1 interface\\shaders\\panel.shader\" ID \"I\"\r\n" +
         Keys + " }\r\n";
}

const std::string Bound = "  BindConsoleVariable \"Mode\"\r\n";
const std::string IconChecked = "  Icon \"on interface\\shaders\\checkbox_checked.shader\"\r\n";
const std::string IconButton = "  Icon \"on interface\\shaders\\button.shader\"\r\n";
const std::string IconOff = "  Icon \"off interface\\shaders\\radiogroup.shader\"\r\n";

class WidgetIcon : public WidgetTest {};

TEST_F(WidgetIcon, TheBoundVariableChoosesThePictureWhenTheLayoutLoads) {
  struct tCase {
    const char* Name;
    const char* Mode;
    std::string Keys;
    std::string Shader;
  };
  const std::string Panel = "interface\\shaders\\panel.shader";
  for (const tCase& C : {tCase{"no keys", "on", "", Panel},
                         tCase{"a key before the binding", "on", IconChecked + Bound, Panel},
                         tCase{"a match", "on", Bound + IconChecked + IconOff,
                               "interface\\shaders\\checkbox_checked.shader"},
                         tCase{"two matches: the later", "on", Bound + IconChecked + IconButton,
                               "interface\\shaders\\button.shader"},
                         tCase{"the case counts", "ON", Bound + IconChecked, Panel},
                         tCase{"no match", "none", Bound + IconChecked + IconOff, Panel}}) {
    SCOPED_TRACE(C.Name);
    EngineVars->SetVar("Mode", std::string(C.Mode));
    Layout(Icon(C.Keys));
    auto* I = static_cast<tGUIIcon*>(GUI.View("I"));
    ASSERT_NE(I, nullptr);
    EXPECT_EQ(static_cast<tResource*>(I->GetShader()), Resources->LoadShader(C.Shader));
    // Later changes of the variable leave the picture.
    EngineVars->SetVar("Mode", std::string("off"));
    GUI.Step();
    EXPECT_EQ(static_cast<tResource*>(I->GetShader()), Resources->LoadShader(C.Shader));
    GUI.Vars.Run("ResetGUI", "");
  }
}

TEST_F(WidgetIcon, RefusesAVariableThatIsNotAString) {
  const std::function<void()> Sets[] = {[] { EngineVars->SetVar("Mode", int32_t{1}); },
                                        [] { EngineVars->SetVar("Mode", 1.5f); },
                                        [] { EngineVars->SetVar("Mode", true); }};
  for (size_t Row = 0; const auto& Set : Sets)
    ExpectFatal(
        [&] {
          Set();
          Layout(Icon(Bound + IconChecked));
        },
        "Found type missmatch for: MODE", "", AtRow(Row++));
}

TEST_F(WidgetIcon, RefusesAnIconWithoutAShaderFile) {
  ExpectFatal([&] { Layout("GUIObject \"tGUIIcon\" { Param \"0.125 0.1666667 0.08 0.1\" }\r\n"); },
              "Icon without a shader file: the fifth Param value names it (Param \"0.125 0.1666667 0.08 0.1\")");
  ExpectFatal([&] { Layout(Icon(Bound + "  Icon \"on\"\r\n")); },
              "Icon interface\\shaders\\panel.shader: ICON without a shader file after its value (ICON \"on\")");
}

// A picture whose shader names a texture file that is missing ends naming the
// file, and the shader script and its line that name it.
TEST_F(WidgetIcon, AShaderOfAMissingTextureNamesItsLine) {
  GUI.Make("interface/shaders/gone.shader", "!!QSS1.1\r\nSurfaceShader {\r\n Texture0 {\r\n  File textures\\gone.bmp\r\n }\r\n}\r\n");
  const tChildResult R = ExpectFatal(
      [&] { Layout("GUIObject \"tGUIIcon\" { Param \"0.125 0.1666667 0.08 0.1 interface\\shaders\\gone.shader\" }\r\n"); },
      "Error code: 2 <File not found>");
  const std::string Message = R.Err.substr(0, R.Err.find("History"));
  EXPECT_NE(Message.find("gone.bmp"), std::string::npos) << R.Err;
  EXPECT_NE(Message.find(" in interface\\shaders\\gone.shader, line 4"), std::string::npos) << R.Err;
}

// A shader whose texture file no bitmap loader reads (a folder, a sound,
// another shader, a name cut at its blank) or whose file is of another kind
// than its name says ends naming the shader script, its line and the line's
// whole value after the loader's text.
TEST_F(WidgetIcon, AShaderOfATextureNoLoaderReadsNamesItsLine) {
  const struct {
    const char* File;
    std::string Content;  // written under the name; empty for a file that is there already or none
    std::string Refusal;
  } Cases[] = {
      {"textures\\game", "", "Unable to find apropriate loader for:  (textures\\game)"},
      {"sounds\\hit.wav", "", "Unable to find apropriate loader for: .WAV (sounds\\hit.wav)"},
      {"shaders\\x.shader", "", "Unable to find apropriate loader for: .SHADER (shaders\\x.shader)"},
      {"textures\\game\\my file.bmp", "", "Unable to find apropriate loader for:  (textures\\game\\my)"},
      {"textures\\photo.bmp", "\xFF\xD8\xFF\xE0 a JPEG",
       "File textures\\photo.bmp is not a BMP file: it does not begin with \"BM\"; it is a JPEG image"},
      {"textures\\flat.dds", "BM" + std::string(200, ' '),
       "File textures\\flat.dds is not a DDS file: it does not begin with \"DDS \"; it is a BMP image"},
  };
  for (size_t Row = 0; const auto& C : Cases) {
    if (!C.Content.empty()) {
      std::string Path = C.File;
      std::replace(Path.begin(), Path.end(), '\\', '/');
      GUI.Make(Path, C.Content);
    }
    GUI.Make("interface/shaders/bad.shader",
             "!!QSS1.1\r\nSurfaceShader {\r\n Texture0 {\r\n  File " + std::string(C.File) + "\r\n }\r\n}\r\n");
    ExpectFatal(
        [&] { Layout("GUIObject \"tGUIIcon\" { Param \"0.125 0.1666667 0.08 0.1 interface\\shaders\\bad.shader\" }\r\n"); },
        C.Refusal + " in interface\\shaders\\bad.shader, line 4: FILE " + C.File + "\r\n", C.File, AtRow(Row++));
  }
}

TEST_F(WidgetIcon, ShowsItsPicture) {
  EngineVars->SetVar("Mode", std::string("on"));
  Layout(Icon(Bound + IconButton));
  GUI.MoveMouse(700, 500);
  GUI.WM->SetCursorForm(CFORM_NOCURSOR);
  tReferenceFrame Want;
  Want.Paint(WidgetTexture("button"), 100, 100, 164, 160);
  EXPECT_LE(Want.CountDifferent(GUI.Frame()), 64 + 60 + 32);  // the edges' rounding and the four bevelled corners
}

}  // namespace
