// The widgets' content: the textures of the panel, splitter, button, check box,
// radio button, radio group, input line, list box and console shaders, and the
// buttons' click. Shapes are computed in integers (distances squared), so the bytes never change.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ContentWriter.h"
#include "Generators.h"

namespace {

struct tRGBA {
  uint8_t R, G, B, A;
};
// The colour of pixel (X, Y), Y counted from the top.
using tPainter = std::function<tRGBA(int X, int Y)>;

std::vector<uint8_t> Paint(int Size, const tPainter& Painter) {
  std::vector<uint8_t> Pixels;
  for (int Y = Size - 1; Y >= 0; --Y)
    for (int X = 0; X < Size; ++X) {
      const tRGBA P = Painter(X, Y);
      Pixels.insert(Pixels.end(), {P.B, P.G, P.R, P.A});
    }
  return MakeBMP32(Size, Size, Pixels);
}

uint8_t Mix(int From, int To, int Step, int Steps) { return static_cast<uint8_t>(From + (To - From) * Step / Steps); }

// A vertical gradient from Top to Bottom.
tPainter Gradient(tRGBA Top, tRGBA Bottom, int Size) {
  return [=](int, int Y) {
    return tRGBA{Mix(Top.R, Bottom.R, Y, Size - 1), Mix(Top.G, Bottom.G, Y, Size - 1), Mix(Top.B, Bottom.B, Y, Size - 1),
                 Mix(Top.A, Bottom.A, Y, Size - 1)};
  };
}

constexpr int BoxSize = 16;
constexpr tRGBA Clear = {0, 0, 0, 0};
constexpr tRGBA Frame = {210, 210, 220, 255};
constexpr tRGBA Inside = {30, 32, 44, 255};
constexpr tRGBA Mark = {80, 220, 90, 255};

// The check box: a light frame around a dark square; checked, a cross in it.
tRGBA CheckBox(int X, int Y, bool Checked) {
  if (X == 0 || Y == 0 || X == BoxSize - 1 || Y == BoxSize - 1) return Frame;
  const bool OnCross = X >= 4 && X <= 11 && (X - Y == 0 || X + Y == BoxSize - 1 || X - Y == 1 || X + Y == BoxSize);
  return Checked && OnCross ? Mark : Inside;
}

// The radio button: a ring around a dark disc; checked, a dot in its middle.
tRGBA RadioButton(int X, int Y, bool Checked) {
  const int DX = 2 * X + 1 - BoxSize, DY = 2 * Y + 1 - BoxSize;  // doubled distances from the centre
  const int D2 = DX * DX + DY * DY;
  if (D2 > 15 * 15) return Clear;
  if (D2 > 12 * 12) return Frame;
  return Checked && D2 <= 6 * 6 ? Mark : Inside;
}

// A short click: a decaying 2 kHz tone with a sharp start, 40 ms at 22,050 Hz.
std::vector<float> Click() {
  constexpr uint32_t Rate = 22050;
  std::vector<float> Samples(Rate / 25);
  for (size_t N = 0; N < Samples.size(); ++N) {
    const double T = static_cast<double>(N) / Rate;
    Samples[N] = static_cast<float>(0.8 * std::exp(-T * 120.0) * std::sin(2.0 * 3.14159265358979 * 2000.0 * T));
  }
  return Samples;
}

}  // namespace

void GenerateInterface(tContentWriter& Writer) {
  const std::string Folder = "interface/textures/";
  Writer.Write(Folder + "panel.bmp", Paint(32, Gradient({58, 72, 98, 230}, {28, 36, 54, 230}, 32)));
  Writer.Write(Folder + "splitter.bmp", Paint(8, Gradient({150, 172, 205, 255}, {150, 172, 205, 255}, 8)));
  Writer.Write(Folder + "button.bmp", Paint(32, Gradient({190, 192, 200, 255}, {120, 122, 132, 255}, 32)));
  Writer.Write(Folder + "button_selected.bmp", Paint(32, Gradient({235, 220, 170, 255}, {170, 150, 100, 255}, 32)));
  Writer.Write(Folder + "button_pushed.bmp", Paint(32, Gradient({90, 92, 104, 255}, {140, 142, 152, 255}, 32)));
  Writer.Write(Folder + "radiogroup.bmp", Paint(32, Gradient({40, 74, 62, 220}, {22, 44, 36, 220}, 32)));
  // The text widgets: input line, list box with its selection bar, and the console.
  Writer.Write(Folder + "inputline.bmp", Paint(16, Gradient({16, 18, 26, 255}, {34, 38, 52, 255}, 16)));
  Writer.Write(Folder + "listbox.bmp", Paint(32, Gradient({36, 40, 58, 235}, {22, 26, 40, 235}, 32)));
  Writer.Write(Folder + "bar.bmp", Paint(16, Gradient({70, 110, 170, 255}, {50, 80, 130, 255}, 16)));
  Writer.Write(Folder + "console.bmp", Paint(32, Gradient({10, 14, 30, 215}, {24, 30, 56, 215}, 32)));
  Writer.Write(Folder + "console_textbar.bmp", Paint(16, Gradient({60, 66, 90, 255}, {60, 66, 90, 255}, 16)));
  for (const bool Checked : {false, true}) {
    const std::string Suffix = Checked ? "_checked.bmp" : ".bmp";
    Writer.Write(Folder + "checkbox" + Suffix, Paint(BoxSize, [=](int X, int Y) { return CheckBox(X, Y, Checked); }));
    Writer.Write(Folder + "radiobutton" + Suffix,
                 Paint(BoxSize, [=](int X, int Y) { return RadioButton(X, Y, Checked); }));
  }
  Writer.Write("sounds/interface/click.wav", MakeWAV16(22050, Click()));
}
