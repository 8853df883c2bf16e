/*
 * Renders a MIDI file to samples with FluidSynth, as a reference for tests. The library is opened
 * at run time on the first call and its functions are kept in a static table. Each render then
 * builds its own settings, synthesizer and player, pulls the sound in small blocks, and deletes
 * them again whether it succeeded or not.
 */
#include "FluidSynthReference.h"

#include <dlfcn.h>
#include <fluidsynth.h>

#include <type_traits>
#include <vector>

namespace {

// FluidSynth is loaded by name, as the music library loads it, so the test
// program does not link it.
struct tFluid {
  // decltype takes the exact signature from the header without using the function, so no symbol is
  // left for the linker.
  decltype(&new_fluid_settings) NewSettings = nullptr;
  decltype(&delete_fluid_settings) DeleteSettings = nullptr;
  decltype(&fluid_settings_setnum) SetNumber = nullptr;
  decltype(&fluid_settings_setstr) SetText = nullptr;
  decltype(&new_fluid_synth) NewSynth = nullptr;
  decltype(&delete_fluid_synth) DeleteSynth = nullptr;
  decltype(&fluid_synth_sfload) LoadSoundFont = nullptr;
  decltype(&fluid_synth_write_float) Write = nullptr;
  decltype(&new_fluid_player) NewPlayer = nullptr;
  decltype(&delete_fluid_player) DeletePlayer = nullptr;
  decltype(&fluid_player_add) AddFile = nullptr;
  decltype(&fluid_player_play) Play = nullptr;
  // True only when every name was found; no pointer may be called before this is checked.
  bool Loaded = false;
};

tFluid Load() {
  tFluid F;
  // The handle is not kept, and RTLD_NODELETE holds the library in memory, so the pointers stay
  // valid for the whole run.
  void* Library = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!Library) return F;
  bool All = true;
  const auto Resolve = [&](auto& Call, const char* Name) {
    Call = reinterpret_cast<std::remove_reference_t<decltype(Call)>>(dlsym(Library, Name));
    All = All && Call;
  };
  Resolve(F.NewSettings, "new_fluid_settings");
  Resolve(F.DeleteSettings, "delete_fluid_settings");
  Resolve(F.SetNumber, "fluid_settings_setnum");
  Resolve(F.SetText, "fluid_settings_setstr");
  Resolve(F.NewSynth, "new_fluid_synth");
  Resolve(F.DeleteSynth, "delete_fluid_synth");
  Resolve(F.LoadSoundFont, "fluid_synth_sfload");
  Resolve(F.Write, "fluid_synth_write_float");
  Resolve(F.NewPlayer, "new_fluid_player");
  Resolve(F.DeletePlayer, "delete_fluid_player");
  Resolve(F.AddFile, "fluid_player_add");
  Resolve(F.Play, "fluid_player_play");
  F.Loaded = All;
  return F;
}

}  // namespace

tMixedSound RenderWithFluidSynth(const std::string& File, const std::string& SoundFont, int Rate, double Gain,
                                 double Seconds, std::string& Error) {
  static const tFluid F = Load();
  tMixedSound Sound;
  if (!F.Loaded) {
    Error = "FluidSynth cannot be loaded";
    return Sound;
  }
  fluid_settings_t* Settings = F.NewSettings();
  F.SetNumber(Settings, "synth.sample-rate", Rate);
  F.SetNumber(Settings, "synth.gain", Gain);
  // The player's clock follows the samples rendered, not real time, so the tempo is right however
  // fast the loop runs.
  F.SetText(Settings, "player.timing-source", "sample");
  fluid_synth_t* Synth = F.NewSynth(Settings);
  fluid_player_t* Player = nullptr;
  if (F.LoadSoundFont(Synth, SoundFont.c_str(), 1) == FLUID_FAILED) {
    Error = "FluidSynth cannot load " + SoundFont;
  } else if (!(Player = F.NewPlayer(Synth)) || F.AddFile(Player, File.c_str()) != FLUID_OK || F.Play(Player) != FLUID_OK) {
    Error = "FluidSynth cannot play " + File;
  } else {
    constexpr int Block = 64;
    std::vector<float> Samples(Block * 2);
    // Whole blocks are rendered, so the length is rounded up: 1 s at 44,100 gives 690 blocks, or
    // 44,160 frames.
    for (long Frames = 0; Frames < static_cast<long>(Seconds * Rate); Frames += Block) {
      // Both channels share one buffer: left starts at 0, right at 1, each in steps of 2.
      F.Write(Synth, Block, Samples.data(), 0, 2, Samples.data(), 1, 2);
      for (int I = 0; I < Block; ++I) {
        Sound.Left.push_back(Samples[2 * I]);
        Sound.Right.push_back(Samples[2 * I + 1]);
        Sound.Samples.push_back((Samples[2 * I] + Samples[2 * I + 1]) / 2);
      }
    }
    Sound.Rate = Rate;
  }
  // Taken down in reverse order, as the player uses the synthesizer and that uses the settings.
  if (Player) F.DeletePlayer(Player);
  F.DeleteSynth(Synth);
  F.DeleteSettings(Settings);
  return Sound;
}
