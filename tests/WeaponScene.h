// The scene of the weapons' and projectiles' tests: a level on the real
// render device (LevelScene) with the data folder's shaders and the build's
// sprites and sounds, the OpenAL audio on its silent output, and an actor
// that carries a gun and pulls its trigger while the test holds it, the way
// an aircraft does from its step. Steps are fixed at 10 ms.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "A_SubSystem.h"
#include "G_Weapon.h"
#include "LevelScene.h"
#include "TestMusicLibrary.h"

namespace weapon_scene {

inline constexpr float Dt = 0.01f;

class WeaponScene : public LevelScene {
protected:
  void SetUp() override {
    LevelScene::SetUp();
    namespace fs = std::filesystem;
    const auto Options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(QUENDARVIK_SOURCE_DIR "/data/shaders", Files.Data + "/shaders", Options);
    for (const char* Folder : {"textures", "sounds"})
      fs::copy(std::string(QUENDARVIK_GAME_DIR) + "/data/" + Folder, Files.Data + "/" + Folder, Options);
    Files.Mirror();
    Music.emplace(Files);
    Audio = static_cast<tAudioSubSystem*>(Make("tAudioSystem"));
    Engine->Audio = Audio;
    Level = MakeLevel();
  }
  void TearDown() override {
    // The program's order: the world and the sources in it, the resources
    // and their sound buffers, then the audio.
    if (Gun) tQObject::DisposeObject(Gun);
    if (Engine->World) tQObject::DisposeObject(Engine->World);
    Resources = nullptr;
    tQObject::DisposeObject(TheResources);
    Engine->Audio = nullptr;
    tQObject::DisposeObject(Audio);
    Music.reset();
    // The file system read again above is the linker's to see go.
    tQObject::DisposeObject(Files.VFS);
    FileSystem = nullptr;
    LevelScene::TearDown();
  }

  // A gun of the class, held by an actor of the level that updates it every
  // step and fires it from Muzzle along Heading while Trigger is held.
  tWeapon* Arm(const std::string& GunClass) {
    Gun = tWeapon::MakeCarried(GunClass);
    auto* Holder = static_cast<tTestActor*>(Make("tTestActor", "holder"));
    Holder->OnUpdate = [this](tSpawnable*) {
      Gun->Update(Dt);
      if (Trigger) Gun->Fire(nullptr, Muzzle, Heading);
    };
    return Gun;
  }
  // A flat terrain at Height.
  tTestTerrain* Ground(float Height) {
    auto* T = static_cast<tTestTerrain*>(Make("tTestTerrain", "ground"));
    T->GroundHeight = Height;
    return T;
  }
  void Step() { Level->Tick(Dt); }
  // The effects of the level that are of the class, in list order.
  template <class T>
  std::vector<T*> EffectsOf() {
    std::vector<T*> Found;
    for (int32_t N = 1; N <= Level->Effects.GetTotalItems(); ++N)
      if (auto* E = dynamic_cast<T*>(Level->Effects.Get(N))) Found.push_back(E);
    return Found;
  }

  std::optional<tTestMusicLibrary> Music;  // the real audio subsystem loads it
  tAudioSubSystem* Audio = nullptr;  // OpenAL's, unless a test replaced it
  tLevel* Level = nullptr;
  tWeapon* Gun = nullptr;  // the test's, not the world's
  bool Trigger = false;
  tVector3 Muzzle = {0, 0, 100};
  tVector3 Heading = {0, 1, 0};
};

}  // namespace weapon_scene

using weapon_scene::Dt;
using weapon_scene::WeaponScene;
