// Fuzzes the BMP loader with arbitrary files: every file is either refused
// (the text the loader would end with) or decoded, and a decoded file is read
// within its bytes (the sanitizers see any read past them).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "B_BMPLoader.h"
#include "FuzzFileSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzDataFolder();  // the silent logger
  // A copy of exactly Size bytes, so that a read past them is caught.
  const std::vector<uint8_t> File(Data, Data + Size);
  tBMPLayout Layout;
  if (!tBMPLoader::Examine("INPUT.BMP", File.data(), static_cast<int64_t>(Size), Layout).empty()) return 0;
  if (PixelBytes(Layout.Image) > (64 << 20)) return 0;  // a real but huge image only costs time
  static tBMPLoader* Loader = NewObject<tBMPLoader>();
  tBMPRec Image = Loader->Decode("INPUT.BMP", File.data(), static_cast<int64_t>(Size));
  if (Image.Width != Layout.Image.Width || Image.UseAlpha != (Layout.BitsPerPixel == 32)) abort();
  FreePixels(Image);
  return 0;
}
