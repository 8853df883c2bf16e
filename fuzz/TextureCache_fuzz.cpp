// Fuzzes the reader of texture cache files: the 25-byte record of any file
// is refused or accepted for each kind of texture, and an accepted one never
// announces more pixels than follow it (the upload reads exactly those).
#include <cstdint>
#include <cstdlib>

#include "R_Textures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < tTextureFields::CacheRecordSize) return 0;  // refused by the resource's block reader
  const int64_t Pixels = static_cast<int64_t>(Size) - tTextureFields::CacheRecordSize;
  for (const tTextureType Kind : {Q_TEXTURE_2D, Q_TEXTURE_3D, Q_TEXTURE_CUBE_MAP}) {
    tBMPRec Image;
    if (!tTextureFields::ReadCacheRecord(Data, Pixels, Kind, Image).empty()) continue;
    const int64_t Read = Kind == Q_TEXTURE_CUBE_MAP ? int64_t(Image.Width) * Image.Height * 6 * (Image.UseAlpha ? 4 : 3)
                                                     : PixelBytes(Image);
    if (Image.TextureType != Kind || Read > Pixels || Image.Width < 1 || Image.Height < 1) abort();
  }
  return 0;
}
