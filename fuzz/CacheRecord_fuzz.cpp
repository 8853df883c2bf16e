// Fuzzes the check of the record that closes every cache file: any file is
// refused or accepted, and an accepted one's content lies within the file,
// before its record.
#include <cstdint>
#include <cstdlib>

#include "Q_CacheRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  for (const tCacheSource& Source : {tCacheSource{"TEXTURES\\WALL.BMP", true, {{73, 1500000000123456789}}},
                                     tCacheSource{"TEXTURES\\WALL.BMP", false, {}}}) {
    int64_t ContentSize = -1;
    if (!CheckCacheRecord(Data, static_cast<int64_t>(Size), {"TEXR", 1}, Source, ContentSize).empty()) continue;
    if (ContentSize < 0 || ContentSize + CacheRecordFixedSize > static_cast<int64_t>(Size)) abort();
  }
  return 0;
}
