// Fuzzes the DDS loader with arbitrary files: every file is either refused
// (the text the loader would end with) or decoded, volumes and cube maps,
// within its bytes (the sanitizers see any read past them).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "B_DDSLoader.h"
#include "FuzzFileSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzDataFolder();  // the silent logger
  const std::vector<uint8_t> File(Data, Data + Size);
  tDDSLayout Layout;
  if (!tDDSLoader::Examine("INPUT.DDS", File.data(), static_cast<int64_t>(Size), Layout).empty()) return 0;
  static tDDSLoader* Loader = NewObject<tDDSLoader>();
  tBMPRec Image = Loader->Decode("INPUT.DDS", File.data(), static_cast<int64_t>(Size));
  if (Image.TextureType != Layout.Image.TextureType || Image.Depth != Layout.Image.Depth) abort();
  FreePixels(Image);
  return 0;
}
