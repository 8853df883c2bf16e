// Every file the engine and the game ask for by name, loaded from a copy of
// the shipped data folder through the loader the engine uses for it, on the
// real render device: surface shaders with their textures and GLSL programs,
// meshes, height maps with their raw data, sounds, music and scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "F_FileStreams.h"
#include "LevelScene.h"
#include "O_HeightMapLoader.h"
#include "O_Mesh.h"
#include "Q_HeightMap.h"
#include "Q_WAV.h"
#include "R_GLEntryPoints.h"
#include "ShippedData.h"

namespace {

enum tKind { SHADER, MESH, HEIGHTMAP, SOUND, MUSIC, SCRIPT };

struct tAsked {
  tKind Kind;
  const char* Name;
};

// The names as the engine's code, scripts and layouts write them.
const tAsked Asked[] = {
    // The render device, the level, its water, the forest, the terrain.
    {SHADER, "shaders\\empty.shader"}, {SHADER, "shaders\\water.shader"}, {SHADER, "shaders\\water_lowdetail.shader"},
    {SHADER, "shaders\\occluder.shader"}, {SHADER, "tree\\tree.shader"}, {SHADER, "shaders\\terrain_hi.shader"},
    {SHADER, "shaders\\terrain_lo.shader"}, {HEIGHTMAP, "terrain\\island.qhm"},
    // The sky and the weather kinds, the lens flare and the explosion.
    {SHADER, "shaders\\atmosphere\\planet.shader"}, {SHADER, "shaders\\atmosphere\\clouds.shader"},
    {SHADER, "shaders\\atmosphere\\stars.shader"}, {SHADER, "shaders\\atmosphere\\clear.shader"},
    {SHADER, "shaders\\atmosphere\\hellfire.shader"}, {SHADER, "shaders\\atmosphere\\stormy.shader"},
    {SHADER, "shaders\\atmosphere\\thunder.shader"}, {SHADER, "shaders\\atmosphere\\rain.shader"},
    {SHADER, "Shaders\\Effects\\LensFlare\\0.shader"}, {SHADER, "Shaders\\Effects\\LensFlare\\1.shader"},
    {SHADER, "Shaders\\Effects\\LensFlare\\2.shader"}, {SHADER, "Shaders\\Effects\\LensFlare\\3.shader"},
    {SHADER, "Shaders\\Effects\\LensFlare\\4.shader"}, {SHADER, "shaders\\explosion_pass1.shader"},
    {SHADER, "shaders\\explosion_pass2.shader"}, {SHADER, "shaders\\explosion_pass3.shader"},
    {SHADER, "shaders\\explosion_pass4.shader"},
    {SOUND, "Sounds\\Environment\\rain.wav"}, {SOUND, "Sounds\\Environment\\thndr_cls.wav"},
    {SOUND, "Sounds\\Environment\\thndr_cls2.wav"}, {SOUND, "Sounds\\Environment\\thndr_cls3.wav"},
    {SOUND, "Sounds\\Environment\\thndr_far.wav"}, {SOUND, "Sounds\\Environment\\thndr_far2.wav"},
    {SOUND, "Sounds\\Environment\\thndr_far3.wav"},
    // Weapons, projectiles, pickups, announcers, game meshes.
    {SHADER, "shaders\\effects\\particle.shader"}, {SHADER, "shaders\\effects\\glare_small.shader"},
    {SHADER, "shaders\\effects\\rail.shader"}, {SOUND, "sounds\\weapons\\railgun.wav"},
    {SOUND, "sounds\\weapons\\plasma.wav"}, {SOUND, "sounds\\weapons\\pulse.wav"}, {SOUND, "sounds\\hit.wav"},
    {SOUND, "sounds\\splash_sml.wav"}, {SOUND, "sounds\\announcer\\play.wav"}, {SOUND, "sounds\\announcer\\lost.wav"},
    {SOUND, "sounds\\announcer\\one.wav"}, {SOUND, "sounds\\announcer\\two.wav"},
    {SOUND, "sounds\\announcer\\three.wav"}, {SOUND, "sounds\\announcer\\four.wav"},
    {SOUND, "sounds\\announcer\\five.wav"}, {SOUND, "sounds\\announcer\\six.wav"},
    {SOUND, "sounds\\announcer\\seven.wav"}, {SOUND, "sounds\\announcer\\new round in.wav"},
    {MESH, "box\\boulder_normals.ase"}, {MESH, "Pickups\\Credits_Pickup.ase"},
    {SHADER, "shaders\\default_material.shader"},  // of mesh objects without a material
    // The user interface: cursors, widgets, the console, the about box, the click.
    {SHADER, "interface\\shaders\\cursors\\arrow.shader"}, {SHADER, "interface\\shaders\\cursors\\sizenwse.shader"},
    {SHADER, "interface\\shaders\\cursors\\sizeall.shader"}, {SHADER, "interface\\shaders\\panel.shader"},
    {SHADER, "interface\\shaders\\v_splitter.shader"}, {SHADER, "interface\\shaders\\h_splitter.shader"},
    {SHADER, "interface\\shaders\\button.shader"}, {SHADER, "interface\\shaders\\button_selected.shader"},
    {SHADER, "interface\\shaders\\button_pushed.shader"}, {SHADER, "interface\\shaders\\checkbox.shader"},
    {SHADER, "interface\\shaders\\checkbox_checked.shader"}, {SHADER, "interface\\shaders\\radiobutton.shader"},
    {SHADER, "interface\\shaders\\radiobutton_checked.shader"}, {SHADER, "interface\\shaders\\radiogroup.shader"},
    {SHADER, "interface\\shaders\\inputline.shader"}, {SHADER, "interface\\shaders\\listbox.shader"},
    {SHADER, "interface\\shaders\\bar.shader"}, {SHADER, "interface\\shaders\\console.shader"},
    {SHADER, "interface\\shaders\\console_textbar.shader"}, {SHADER, "interface\\shaders\\bubble.shader"},
    {SOUND, "sounds\\interface\\click.wav"},
    // Music, the start-up and game scripts and the layouts they open.
    {MUSIC, "music\\theme.mod"}, {SCRIPT, "StdConfig\\engine.cfg"}, {SCRIPT, "StdConfig\\console.cfg"},
    {SCRIPT, "StdConfig\\level.cfg"}, {SCRIPT, "StdConfig\\demo.cfg"}, {SCRIPT, "StdConfig\\menu_demo.cfg"}, {SCRIPT, "UI\\MainMenu.gui"},
    {SCRIPT, "UI\\About.gui"}, {SCRIPT, "UI\\Console.gui"},
};

// The bytes of a file as the loaders see them, through the file system's mapper.
std::string ReadThrough(const std::string& Name) {
  auto* Mapper = new tIFileMapper;
  Mapper->Init(Name, FSTREAM_HALTONERRORS);
  const auto* Data = reinterpret_cast<const char*>(Mapper->MapStream());
  const std::string Bytes = Data ? std::string(Data, static_cast<size_t>(Mapper->GetSize())) : "";
  DonePlain(Mapper);
  return Bytes;
}

class ShippedContent : public LevelScene {
protected:
  void SetUp() override {
    LevelScene::SetUp();
    CopyShippedData(Files.Data);
    Files.Make("StdConfig/engine.ini", level_scene::INIText);  // the scene's device classes
    Files.Mirror();
  }

  void Load(const tAsked& A) {
    switch (A.Kind) {
      case SHADER:
        EXPECT_NE(Resources->LoadShader(A.Name), nullptr);
        break;
      case MESH: {
        auto* Mesh = static_cast<tMeshResource*>(Resources->LoadMesh(A.Name, 3));
        ASSERT_NE(Mesh, nullptr);
        EXPECT_EQ(Mesh->ResizedDimension(), 3);
        tQObject::DisposeObject(Mesh);
        break;
      }
      case HEIGHTMAP: {
        tQClass LoaderClass;
        ASSERT_TRUE(Linker->FindFileLoader("tHeightMapLoader", A.Name, LoaderClass));
        auto* Loader = static_cast<tHeightMapLoader*>(tQObject::Instantiate(LoaderClass, ""));
        tXQMLStream* Stream = FileSystem->CreateFileReader(A.Name, {RF_HALTONERRORS});
        auto* Map = static_cast<tHeightMapResource*>(Loader->LoadQHM(*Stream, A.Name));
        EXPECT_EQ(Map->Size, 1025);
        tQObject::DisposeObject(Map);
        tQObject::DisposeObject(Loader);
        DonePlain(Stream);
        break;
      }
      case SOUND: {
        const std::string Bytes = ReadThrough(A.Name);
        const auto* Data = reinterpret_cast<const uint8_t*>(Bytes.data());
        tWAVLayout Layout;
        ASSERT_EQ(tWAVLoader::Examine(A.Name, Data, static_cast<int64_t>(Bytes.size()), Layout), "");
        const tWaveform Wave = tWAVLoader::Decode(A.Name, Data, static_cast<int64_t>(Bytes.size()));
        EXPECT_GT(Wave.DataSize, 0);
        delete[] Wave.WaveData;
        break;
      }
      case MUSIC: {  // a four-channel module: its signature at byte 1080
        const std::string Bytes = ReadThrough(A.Name);
        ASSERT_GT(Bytes.size(), 1084u);
        EXPECT_EQ(Bytes.substr(1080, 4), "M.K.");
        break;
      }
      case SCRIPT: {  // read line by line by the console and the layout loader: CR LF ends, no LF alone
        const std::string Text = ReadThrough(A.Name);
        ASSERT_FALSE(Text.empty());
        for (size_t At = Text.find('\n'); At != std::string::npos; At = Text.find('\n', At + 1))
          ASSERT_EQ(Text[At - 1], '\r') << "line ends at byte " << At;
        break;
      }
    }
  }
};

TEST_F(ShippedContent, EveryNameTheEngineAsksForLoadsThroughItsLoader) {
  for (const tAsked& A : Asked) {
    SCOPED_TRACE(A.Name);
    // A missing file is fatal in the loaders; ask the file system first.
    ASSERT_TRUE(FileSystem->FileExists(A.Name));
    Load(A);
  }
}

// The shipped GLSL programs are written in the shading language's first
// version, 1.10, which every driver with programs has (GL 2.0 with nothing
// newer among them): each compiles when its text is declared as such.
TEST_F(ShippedContent, EveryProgramCompilesInTheFirstShadingLanguage) {
  int32_t Programs = 0;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(QUENDARVIK_SOURCE_DIR "/data")) {
    const std::string Extension = Entry.path().extension().string();
    if (Extension != ".vert" && Extension != ".frag") continue;
    SCOPED_TRACE(Entry.path().string());
    const std::string Text = "#version 110\n" + ReadFile(Entry.path());
    const char* Source = Text.c_str();
    const GLhandleARB Shader =
        GL.glCreateShaderObjectARB(Extension == ".vert" ? GL_VERTEX_SHADER_ARB : GL_FRAGMENT_SHADER_ARB);
    GL.glShaderSourceARB(Shader, 1, &Source, nullptr);
    GL.glCompileShaderARB(Shader);
    GLint Compiled = 0;
    GL.glGetObjectParameterivARB(Shader, GL_OBJECT_COMPILE_STATUS_ARB, &Compiled);
    char Log[2048] = "";
    GL.glGetInfoLogARB(Shader, sizeof(Log), nullptr, Log);
    EXPECT_EQ(Compiled, GL_TRUE) << Log;
    GL.glDeleteObjectARB(Shader);
    ++Programs;
  }
  EXPECT_GE(Programs, 13);
}

}  // namespace
