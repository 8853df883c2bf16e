// Cache files made and taken apart as the engine's writer makes them
// (Q_CacheRecord), so that tests can damage a cache's content and still give
// it a sound record: a value its writer never writes must be refused by the
// kind's reader itself.
#pragma once

#include <string>

#include "Q_CacheRecord.h"

// The cache file of Content made from Source.
inline std::string SealedCache(const std::string& Content, const tCacheKind& Kind, const tCacheSource& Source) {
  tCacheChecksum Sum;
  Sum.Add(Content.data(), Content.size());
  return Content + MakeCacheRecord(Kind, Source, Sum, static_cast<int64_t>(Content.size()));
}

// Source with each file's stamp taken now as a record keeps it, so that it
// seals caches after its files are gone.
inline tCacheSource TakenWhole(tCacheSource Source) {
  for (size_t I = 0; I < Source.Files.size(); ++I) Source.Files[I] = Source.Recorded(I);
  Source.Paths.clear();
  return Source;
}

// The content of a cache file: what comes before its record.
inline std::string ContentOfCache(const std::string& File) {
  const size_t NameLength = static_cast<uint8_t>(File[File.size() - CacheRecordFixedSize]);
  const size_t Files = static_cast<uint8_t>(File[File.size() - CacheRecordFixedSize + 2]);
  return File.substr(0, File.size() - CacheRecordFixedSize - NameLength - CacheStampSize * Files);
}
