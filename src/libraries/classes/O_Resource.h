// tCacheable names a resource's disk cache; tResource is the base of every
// file-backed engine object. Binding a file name (SetFileName) loads the
// resource: from its cache file when that is at least as new as the source,
// otherwise through the loader the linker finds for the file's extension,
// after which the resource may write its cache. Resources are made and owned
// by the resources manager.
//
// A cache is written through WriteCache, which closes it with the record of
// Q_CacheRecord (the source's name, size and time, the class's CacheKind, a
// checksum); the file stream writes beside the cache and gives the finished
// file its name, and does not wait for the disk. SetFileName checks the
// record before CacheFrom reads the content (CacheContent) through
// ReadCacheBlock and ReadCacheHeader. A cache whose record does not hold, or
// whose content is short, damaged or holds what its writer never writes, is
// refused (RefuseCache): SetFileName logs it and rebuilds the resource from
// its source, so a bad cache never stops the program from starting.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "O_Parametrizable.h"
#include "O_Stream.h"
#include "Q_CacheRecord.h"

class tCacheable : public tParametrizable {
  Q_CLASS(tCacheable, tParametrizable)
public:
  virtual std::string GetFileName() = 0;
  // The caching folder, the file name made flat, ".cached".
  virtual std::string GetCachedFileName();
  // The cache file of FileName (upper-cased, as a resource holds it) in the caching folder Dir.
  static std::string CachedFileName(std::string Dir, std::string FileName);
  virtual std::string GetCachingDir() = 0;
  // The caching folder that engine.ini's section ResourcesCache gives under
  // Key (empty: the data folder itself). A value that is an absolute path,
  // or that names a file of the game (a file on its path outside the data
  // folder's own Cache folder, such as StdConfig\engine.cfg), ends the
  // program naming the key: caches would otherwise be written over or
  // beside the player's files. A file in place of a folder under Cache is
  // damage of the caches, which CachePathClear reports.
  static std::string CachingDirOf(const std::string& Key);
  // The cache exists (as a file) and the source does not, or is not newer.
  virtual bool IsCached();
  // The base creates the caching folder (MakeCachingDir) and writes nothing.
  virtual void CacheTo();
  // Creates the caching folder when the cache file can be written there
  // (CachePathClear); false, and nothing made, when it cannot.
  bool MakeCachingDir();
  // The kind of cache the class writes: its tag and format version.
  virtual tCacheKind CacheKind() { return BaseCacheKind; }
  static constexpr tCacheKind BaseCacheKind = {"RSRC", 1};
  // Writes the cache file: Save writes the content, the record follows.
  // Nothing is written when the path is blocked (MakeCachingDir).
  void WriteCache(const std::function<void(tStream&)>& Save);
  virtual void CacheFrom() {}
  virtual void SetFileName(const std::string& NewFileName) = 0;

  // Reads the next Count bytes of the content; a cache that ends before them is refused.
  void ReadCacheBlock(void* Buffer, int32_t Count);
  // Reads an object header from CacheStream; one that does not name
  // ClassName is refused.
  void ReadCacheHeader(const std::string& ClassName);
  // Gives up the cache being read: the resource is rebuilt from its source.
  // Refuse before changing the resource where possible; whatever CacheFrom
  // has set is then loaded anew by the loader.
  [[noreturn]] void RefuseCache(const std::string& Reason);

  // The cache file while CacheFrom reads it (SetFileName opens and ends it),
  // its content (the file before its record) and how much of it was read.
  tXQMLStream* CacheStream = nullptr;
  const uint8_t* CacheContent = nullptr;
  int64_t CacheContentSize = 0;
  int64_t CacheRead = 0;
};

class tResource : public tCacheable {
  Q_CLASS(tResource, tCacheable)
public:
  // The family of loaders for this resource, e.g. "tBitmapLoader".
  virtual std::string GetLoaderName() = 0;
  // Marks the resource used now; a purged resource returns to the loaded
  // list and the answer is false.
  virtual bool RequestUsage();
  // Moves the resource to the manager's purged list; nothing is freed.
  virtual void Purge();
  virtual void BeginLoad();
  virtual void EndLoad();

  std::string GetFileName() override { return FileName; }
  // The name as the content named it when it was bound (the case kept), for
  // messages; the upper-cased name where it was set otherwise.
  std::string GetWrittenName() const { return WrittenName.empty() ? FileName : WrittenName; }
  // Binds the upper-cased file name and loads the resource.
  void SetFileName(const std::string& NewFileName) override;
  void AcceptParameter(const std::string& ParamName, const std::string& ParamValue) override {}
  // Binds NewFileName as given and loads nothing (copies of a loaded resource).
  void SetBindedFileName(const std::string& NewFileName);

  // The engine's time in seconds (Engine.GetEngineTime), for the time of
  // last use; 0 while there is no engine object.
  static float EngineTime();

  std::string FileName;
  std::string WrittenName;  // as given to SetFileName or SetBindedFileName
  bool Loading = false;
  bool Purged = false;
  bool Used = false;
  float LastUsedTimeStamp = 0.0f;

private:
  // CacheFrom over the open cache file; false when it refused the cache.
  bool ReadCache();
};
