// The game widgets' content: the about box's bubble, a pale blue disc that is
// see-through inside with a bright rim and a small highlight at its upper left.
#include <string>

#include "ContentWriter.h"
#include "Generators.h"
#include "MediaFiles.h"

void GenerateGameWidgets(tContentWriter& Writer) {
  Writer.Write("interface/textures/bubble.bmp", MakeBMP(16, [](float U, float V) {
    const float R = Radius(U, V);
    const float Inside = Smooth(1.0f, 0.9f, R);                     // 1 within the disc, 0 outside
    const float Rim = Smooth(0.6f, 0.9f, R) * Inside;               // the bright edge
    const float Spot = Smooth(0.25f, 0.0f, Radius(U + 0.22f, V - 0.22f));  // the highlight
    const float Light = Rim > Spot ? Rim : Spot;
    return tPixel{0.55f + 0.45f * Light, 0.8f + 0.2f * Light, 1.0f, Inside * (0.35f + 0.65f * Light)};
  }));
}
