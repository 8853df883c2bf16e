/*
 * Starts and ends the audio of the widget tests, runs queued console lines, and builds the
 * expected pictures. WidgetTexture loads a bitmap as top-down RGBA, Paint blends it into a
 * reference frame, and CountDifferent compares that frame with a screenshot. Widgets must be
 * painted from back to front, as each blends over the pixels already there.
 */
#include "WidgetTest.h"

#include <cstdlib>
#include <filesystem>

#include "ChildProcess.h"
#include "O_AudioSubSystem.h"
#include "O_Console.h"
#include "O_Engine.h"
#include "O_Linker.h"
#include "O_World.h"

void WidgetTest::StartAudio() {
  // The library comes first because the audio subsystem loads it.
  Music.emplace(GUI.Files);
  Audio = static_cast<tAudioSubSystem*>(Linker->InstantiateClassByName("tAudioSystem", ""));
  Engine->Audio = Audio;
}

void WidgetTest::TearDown() {
  if (Engine->World) tQObject::DisposeObject(Engine->World);
  // Audio is null unless the test called StartAudio.
  if (Audio) {
    Engine->Audio = nullptr;
    tQObject::DisposeObject(Audio);
  }
  Music.reset();
}

std::vector<std::string> WidgetTest::RunQueued(int32_t Ticks) {
  for (int32_t I = 0; I < Ticks; ++I) Console->Tick(0.01f);
  return GUI.Vars.TakeShown();
}

bool BoolVar(const std::string& Name) {
  bool Value = false;
  EngineVars->GetVar(Name, Value);
  return Value;
}

tTestTexture WidgetTexture(const std::string& Name) {
  const std::string File = ReadFile(std::filesystem::path(QUENDRVK_BINARY).parent_path().parent_path() /
                                    ("interface/textures/" + Name + ".bmp"));
  const auto* Bytes = reinterpret_cast<const uint8_t*>(File.data());
  auto Read32 = [&](size_t At) { return Bytes[At] | Bytes[At + 1] << 8 | Bytes[At + 2] << 16 | Bytes[At + 3] << 24; };
  tTestTexture T;
  T.Width = static_cast<int32_t>(Read32(18));
  T.Height = static_cast<int32_t>(Read32(22));
  T.RGBA.resize(static_cast<size_t>(T.Width * T.Height * 4));
  for (int32_t Y = 0; Y < T.Height; ++Y)
    for (int32_t X = 0; X < T.Width; ++X) {
      // Pixels follow the 54 header bytes; at 4 bytes each, rows need no padding. With Height 4,
      // row 0 is read from stored row 3.
      const uint8_t* P = Bytes + 54 + ((T.Height - 1 - Y) * T.Width + X) * 4;  // bottom-up BGRA
      uint8_t* Q = &T.RGBA[static_cast<size_t>((Y * T.Width + X) * 4)];
      Q[0] = P[2], Q[1] = P[1], Q[2] = P[0], Q[3] = P[3];
    }
  return T;
}

void tReferenceFrame::Paint(const tTestTexture& Texture, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  for (int32_t Y = Top; Y < Bottom; ++Y)
    for (int32_t X = Left; X < Right; ++X) {
      // The texel under the pixel's centre.
      const int32_t U = (2 * (X - Left) + 1) * Texture.Width / (2 * (Right - Left));
      // Doubling both sides keeps the half pixel in integers: with 4 texels over 8 pixels, pixel 3
      // takes 7 * 4 / 16 = texel 1.
      const int32_t V = (2 * (Y - Top) + 1) * Texture.Height / (2 * (Bottom - Top));
      const uint8_t* T = &Texture.RGBA[static_cast<size_t>((V * Texture.Width + U) * 4)];
      tRGB8& P = Pixels[Y * tTestGUI::Width + X];
      // Adding 127 rounds to nearest; alpha 0 keeps Below and 255 gives Over exactly.
      auto Blend = [&](uint8_t Below, uint8_t Over) {
        return static_cast<uint8_t>((Over * T[3] + Below * (255 - T[3]) + 127) / 255);
      };
      P = {Blend(P.R, T[0]), Blend(P.G, T[1]), Blend(P.B, T[2])};
    }
}

// A pixel counts once however many channels differ; Frame needs at least as many pixels as the
// reference.
int32_t tReferenceFrame::CountDifferent(const std::vector<tRGB8>& Frame, int32_t Tolerance) const {
  int32_t N = 0;
  for (size_t I = 0; I < Pixels.size(); ++I)
    N += std::abs(Pixels[I].R - Frame[I].R) > Tolerance || std::abs(Pixels[I].G - Frame[I].G) > Tolerance ||
         std::abs(Pixels[I].B - Frame[I].B) > Tolerance;
  return N;
}
