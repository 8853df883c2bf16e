// The scene of the game's tests: a level on the real render device (the
// level's scene), the game's content (its meshes and shaders from the source
// tree, its textures and sounds as the build made them), the OpenAL audio on
// its silent output, and the linker's "SpawnClass" command. A step is the
// level's fixed step followed by the console's, which runs the lines queued
// during the step.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "A_Announcer.h"
#include "A_Source.h"
#include "A_SubSystem.h"
#include "A_WaveformBuffer.h"
#include "LevelScene.h"
#include "O_Registrations.h"
#include "TestMusicLibrary.h"

namespace game_scene {

class GameScene : public LevelScene {
protected:
  void SetUp() override {
    LevelScene::SetUp();
    namespace fs = std::filesystem;
    const auto Options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    for (const char* Folder : {"box", "pickups", "shaders"})
      fs::copy(std::string(QUENDARVIK_SOURCE_DIR) + "/data/" + Folder, Files.Data + "/" + Folder, Options);
    for (const char* Folder : {"textures", "sounds"})
      fs::copy(std::string(QUENDARVIK_GAME_DIR) + "/data/" + Folder, Files.Data + "/" + Folder, Options);
    Files.Mirror();
    Commands.AddCommand("SpawnClass", ConsoleProc(TheLinker, &tObjectsLinker::SpawnClassC));
    Music.emplace(Files);
    Audio = static_cast<tAudioSystem*>(Make("tAudioSystem"));
    Engine->Audio = Audio;
    Level = MakeLevel();
  }
  void TearDown() override {
    // The program's order: the resources go first, then the world and
    // everything in it, then the sound.
    Resources = nullptr;
    tQObject::DisposeObject(TheResources);
    if (Engine->World) tQObject::DisposeObject(Engine->World);
    Engine->Audio = nullptr;
    tQObject::DisposeObject(Audio);
    Engine->Viewport = nullptr;
    Engine->EnginePaused = false;
    Engine->CurrentTickRate = 1.0f;
    Commands.TakeBack();
    Music.reset();
    LevelScene::TearDown();
  }

  void Step(float DeltaSeconds) {
    Level->Tick(DeltaSeconds);
    // The lines queued during the level's step run, and the step ends for the console as the engine ends it.
    Vars.TheConsole().Tick(DeltaSeconds);
    Vars.TheConsole().StepEnded();
  }
  // The objects of a class on a world list, in list order.
  template <class T>
  static std::vector<T*> All(tList& List) {
    std::vector<T*> Found;
    for (int32_t N = 1; N <= List.GetTotalItems(); ++N)
      if (auto* Object = dynamic_cast<T*>(List.GetObject(N))) Found.push_back(Object);
    return Found;
  }
  // The sound file an announcer plays, as the resources manager loaded it.
  static std::string SoundOf(tAnnouncer* A) {
    auto* Source = static_cast<tSource*>(A->AnnounceSound);
    return Source->GetBuffer() ? Source->GetBuffer()->GetFileName() : std::string();
  }

  std::optional<tTestMusicLibrary> Music;
  tAudioSystem* Audio = nullptr;
  tLevel* Level = nullptr;
  tRegistrations Commands;
};

}  // namespace game_scene

using game_scene::GameScene;
