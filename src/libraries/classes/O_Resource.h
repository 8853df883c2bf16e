// tCacheable names a resource's disk cache; tResource is the base of every
// file-backed engine object. Binding a file name (SetFileName) loads the
// resource: from its cache file when that is at least as new as the source,
// otherwise through the loader the linker finds for the file's extension,
// after which the resource may write its cache. Resources are made and owned
// by the resources manager.
//
// Cache files are written through BeginCacheWrite / EndCacheWrite: into a
// temporary file that takes the cache's name only once it is complete, so an
// interrupted write never leaves a truncated cache that looks valid. Readers
// read through ReadCacheBlock, which refuses a cache shorter than its content.
#pragma once

#include <cstdint>
#include <string>

#include "O_Parametrizable.h"
#include "O_Stream.h"

class tCacheable : public tParametrizable {
  Q_CLASS(tCacheable, tParametrizable)
public:
  virtual std::string GetFileName() = 0;
  // The caching folder, the file name made flat, ".cached".
  virtual std::string GetCachedFileName();
  virtual std::string GetCachingDir() = 0;
  // The cache exists and the source does not, or is not newer.
  virtual bool IsCached();
  // The base creates the caching folder and writes nothing.
  virtual void CacheTo();
  virtual void CacheFrom() {}
  virtual void SetFileName(const std::string& _FileName) = 0;

  // A writer of the cache's temporary file; the caller hands it to EndCacheWrite.
  tStream* BeginCacheWrite();
  // Closes the writer and gives the finished file the cache's name.
  void EndCacheWrite(tStream*& Writer);
  // Reads Count bytes of the cache; a cache that ends before them is fatal.
  void ReadCacheBlock(tIStream& Stream, void* Buffer, int32_t Count);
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
  // Binds the upper-cased file name and loads the resource.
  void SetFileName(const std::string& _FileName) override;
  void AcceptParameter(const std::string& ParamName, const std::string& ParamValue) override {}
  // Binds _FileName as given and loads nothing (copies of a loaded resource).
  void SetBindedFileName(const std::string& _FileName);

  // The engine's time in seconds, for the time of last use. Until the engine
  // object exists time stands at 0; the engine (and tests) set the source.
  static float (*EngineTime)();

  std::string FileName;
  bool Loading = false;
  bool Purged = false;
  bool Used = false;
  float LastUsedTimeStamp = 0.0f;
};
