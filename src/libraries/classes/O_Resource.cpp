#include "O_Resource.h"

#include <cstdio>

#include "Globals.h"
#include "O_FileSystem.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_ResourcesManager.h"
#include "Utils.h"

Q_DEFINE_CLASS(tCacheable, tParametrizable)
Q_DEFINE_CLASS(tResource, tCacheable)

float (*tResource::EngineTime)() = [] { return 0.0f; };

namespace {

std::string TemporaryName(const std::string& CacheName) { return CacheName + ".tmp"; }

}  // namespace

// ---- tCacheable ---------------------------------------------------------------

std::string tCacheable::GetCachedFileName() {
  std::string Dir = GetCachingDir();
  if (Dir.empty() || Dir.back() != '\\') Dir += '\\';
  std::string Name = GetFileName();
  Resources->ConvertName(Name);
  return Dir + Name + ".cached";
}

bool tCacheable::IsCached() {
  const std::string Cache = GetCachedFileName();
  if (!FileSystem->FileExists(Cache)) return false;
  const std::string Source = GetFileName();
  return !FileSystem->FileExists(Source) || FileSystem->GetFileTime(Source) <= FileSystem->GetFileTime(Cache);
}

void tCacheable::CacheTo() { FileSystem->CreateDirs(GetCachingDir()); }

tStream* tCacheable::BeginCacheWrite() {
  return FileSystem->CreateFileWriter(TemporaryName(GetCachedFileName()), {WF_HALTONERRORS, WF_OVERWRITE});
}

void tCacheable::EndCacheWrite(tStream*& Writer) {
  DonePlain(Writer);
  const std::string Cache = GetCachedFileName();
  const std::string From = FileSystem->VirtualNameToPhysical(TemporaryName(Cache));
  const std::string To = FileSystem->VirtualNameToPhysical(Cache);
  Logger->Guard(std::rename(From.c_str(), To.c_str()) == 0, "Unable to write cache file: " + Cache);
}

void tCacheable::ReadCacheBlock(tIStream& Stream, void* Buffer, int32_t Count) {
  const std::string Damaged = "Cache file is damaged: " + GetCachedFileName() + " (delete it to rebuild)";
  Logger->Guard(Count >= 0 && Count <= Stream.GetSize() - Stream.GetPosition(), Damaged);
  int32_t Actual = 0;
  Stream.BlockRead(Buffer, Count, Actual);
  Logger->Guard(Actual == Count, Damaged);
}

// ---- tResource ----------------------------------------------------------------

void tResource::SetFileName(const std::string& _FileName) {
  tProcScope Trail("tResource.SetFileName(" + _FileName + ")");
  Used = true;
  LastUsedTimeStamp = EngineTime();
  FileName = UpCaseStr(_FileName);
  if (IsCached()) {
    CacheFrom();
    return;
  }
  tQClass LoaderClass;
  Linker->FindFileLoader(GetLoaderName(), FileName, LoaderClass);
  auto* Loader = static_cast<tLoader*>(tQObject::Instantiate(LoaderClass, ""));
  tXQMLStream* Stream = FileSystem->CreateFileReader(FileName, {RF_HALTONERRORS});
  Loader->Load(*Stream, this);
  tQObject::DisposeObject(Loader);
  DonePlain(Stream);
  CacheTo();
}

void tResource::SetBindedFileName(const std::string& _FileName) {
  FileName = _FileName;
  Used = true;
}

void tResource::BeginLoad() {
  tProcScope Trail("tResource.BeginLoad()");
  Logger->Guard(!Loading, "Already loading");
  Loading = true;
}

void tResource::EndLoad() {
  tProcScope Trail("tResource.EndLoad()");
  Logger->Guard(Loading, "Not loading");
  Loading = false;
}

bool tResource::RequestUsage() {
  Logger->Guard(Used, "Resource wasn't properly initialized");
  LastUsedTimeStamp = EngineTime();
  if (!Purged) return true;
  Purged = false;
  Resources->PrecacheResource(this);
  return false;
}

void tResource::Purge() {
  if (Purged) return;
  Purged = true;
  Resources->PurgeResource(this);
}
