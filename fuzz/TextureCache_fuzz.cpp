// Fuzzes the reader of texture caches' content (what comes before the cache
// record): any content is refused or accepted for each kind of texture, and
// an accepted one holds exactly its record and the pixels it announces (the
// upload reads exactly those).
#include <cstdint>
#include <cstdlib>

#include "R_Textures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  for (const tTextureType Kind : {Q_TEXTURE_2D, Q_TEXTURE_3D, Q_TEXTURE_CUBE_MAP}) {
    tBMPRec Image;
    if (!tTextureFields::ReadCacheContent(Data, static_cast<int64_t>(Size), Kind, Image).empty()) continue;
    const int64_t Read = Kind == Q_TEXTURE_CUBE_MAP
                             ? int64_t(Image.Width) * Image.Height * 6 * (Image.UseAlpha ? 4 : 3)
                             : PixelBytes(Image);
    if (Image.TextureType != Kind || tTextureFields::CacheRecordSize + Read != static_cast<int64_t>(Size) ||
        Image.Width < 1 || Image.Height < 1 || Image.PixelData == nullptr)
      abort();
  }
  return 0;
}
