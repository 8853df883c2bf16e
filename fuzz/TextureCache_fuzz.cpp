// Fuzzes the reader of texture cache files: any file is refused or accepted
// for each kind of texture, and an accepted one holds exactly its record, the
// pixels it announces (the upload reads exactly those) and the stamp of the
// source it names.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "R_Textures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Source = "TEXTURES\\A.BMP";
  for (const tTextureType Kind : {Q_TEXTURE_2D, Q_TEXTURE_3D, Q_TEXTURE_CUBE_MAP}) {
    for (const std::optional<int32_t> Time : {std::optional<int32_t>(), std::optional<int32_t>(0x5A8C6000)}) {
      tBMPRec Image;
      if (!tTextureFields::ReadCacheFile(Data, static_cast<int64_t>(Size), Kind, Source, Time, Image).empty())
        continue;
      const int64_t Read = Kind == Q_TEXTURE_CUBE_MAP
                               ? int64_t(Image.Width) * Image.Height * 6 * (Image.UseAlpha ? 4 : 3)
                               : PixelBytes(Image);
      const int64_t Whole = tTextureFields::CacheRecordSize + Read + 5 + static_cast<int64_t>(Source.size());
      if (Image.TextureType != Kind || Whole != static_cast<int64_t>(Size) || Image.Width < 1 || Image.Height < 1 ||
          Image.PixelData == nullptr)
        abort();
    }
  }
  return 0;
}
