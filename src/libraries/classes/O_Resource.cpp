/*
 * Loads file-backed resources, from a disk cache when one is fresh and intact, else through a
 * loader. SetFileName drives this: it sets the names, asks IsCached and ReadCache, and when either
 * fails runs the loader and then calls CacheTo. ReadCache opens the cache, checks its record and
 * points CacheContent into the stream's mapping, for CacheFrom to read through ReadCacheBlock and
 * ReadCacheHeader, which move CacheRead on. RefuseCache leaves that path by an exception, which
 * ReadCache turns into false.
 */
#include "O_Resource.h"

#include <cstring>
#include <stdexcept>

#include "Globals.h"
#include "O_FileSystem.h"
#include "O_INIFile.h"
#include "O_Engine.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_ResourcesManager.h"
#include "Q_CacheRecord.h"
#include "Utils.h"

Q_DEFINE_CLASS(tCacheable, tParametrizable)
Q_DEFINE_CLASS(tResource, tCacheable)

namespace {

// Thrown by RefuseCache, caught by SetFileName around CacheFrom.
class ECacheRefused : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace

// ---- tCacheable ---------------------------------------------------------------

std::string tCacheable::GetCachedFileName() { return CachedFileName(GetCachingDir(), GetFileName()); }

// With Dir "Cache\Textures" and FileName "A\B_C.TGA" the result is
// "Cache\Textures\A_B+_C.TGA.cached".
std::string tCacheable::CachedFileName(std::string Dir, std::string FileName) {
  if (Dir.empty() || Dir.back() != '\\') Dir += '\\';
  Resources->ConvertName(FileName);
  return Dir + FileName + ".cached";
}

std::string tCacheable::CachingDirOf(const std::string& Key) {
  const std::string Dir = EngineINI->GetValue("ResourcesCache", Key);
  const std::string Setting = "Cache folder [ResourcesCache] " + Key + "=" + Dir + " of engine.ini";
  const bool Absolute = Dir.starts_with("/") || Dir.starts_with("\\\\") || (Dir.size() >= 2 && Dir[1] == ':');
  Logger->Guard(!Absolute, Setting, " is an absolute path: cache folders lie in the data folder, so name one relative "
                                    "to it, such as Cache\\Textures\\");
  // The added backslashes let one search find a whole ".." component at either end too: "Cache\.."
  // becomes "\Cache\..\" and is refused, while "A..B" passes.
  const std::string Between = "\\" + Dir + "\\";
  Logger->Guard(Between.find("\\..\\") == std::string::npos, "Virtual file name leaves the data folder: \"", Dir,
                "\", the ", Setting, ": cache folders lie in the data folder, such as Cache\\Textures\\");
  // Tests each leading part of the path: for "Cache\Textures" first "Cache", then, with End at
  // npos, the whole value.
  for (size_t End = Dir.find('\\'); !Dir.empty(); End = Dir.find('\\', End + 1)) {
    const std::string Folder = Dir.substr(0, End);
    const tDirectoryEntry* Entry = FileSystem->GetDirectoryEntry(Folder);
    if (!Entry) break;  // the rest is made when a cache is written
    // A file in the way below Cache passes here, because MakeCachingDir later declines to write
    // there.
    const bool OwnCache = UpCaseStr(Dir.substr(0, Dir.find('\\'))) == "CACHE";
    Logger->Guard(Entry->IsDirectory() || OwnCache, Setting, " names the file ", Folder,
                  ", which is no cache folder: name a folder of its own, such as Cache\\Textures\\");
    // Without this break End + 1 would wrap from npos to 0 and the walk would start over.
    if (End == std::string::npos) break;
  }
  return Dir;
}

bool tCacheable::IsCached() {
  const std::string Cache = GetCachedFileName();
  const tDirectoryEntry* Entry = FileSystem->GetDirectoryEntry(Cache);
  if (!Entry || Entry->IsDirectory()) return false;
  const std::string Source = GetFileName();
  return !FileSystem->FileExists(Source) || FileSystem->GetFileTime(Source) <= FileSystem->GetFileTime(Cache);
}

void tCacheable::CacheTo() { MakeCachingDir(); }

bool tCacheable::MakeCachingDir() {
  if (!CachePathClear(GetCachedFileName())) return false;
  FileSystem->CreateDirs(GetCachingDir());
  return true;
}

// Finish comes after Save because the record follows the content, and before DonePlain, which
// frees the writer.
void tCacheable::WriteCache(const std::function<void(tStream&)>& Save) {
  if (!MakeCachingDir()) return;
  auto* Writer = new tCacheWriter;
  Writer->Init(GetCachedFileName(), CacheKind(), tCacheSource::OfFile(GetFileName()));
  Save(*Writer);
  Writer->Finish();
  DonePlain(Writer);
}

void tCacheable::ReadCacheBlock(void* Buffer, int32_t Count) {
  // Compares with what is left before copying: with 100 bytes of content and 96 read, a Count of 8
  // exceeds the remaining 4 and is refused, with Buffer and CacheRead unchanged.
  if (Count < 0 || Count > CacheContentSize - CacheRead) RefuseCache("it ends before its content");
  std::memcpy(Buffer, CacheContent + CacheRead, static_cast<size_t>(Count));
  CacheRead += Count;
}

void tCacheable::ReadCacheHeader(const std::string& ClassName) {
  uint8_t Header[ObjectHeaderSize];
  ReadCacheBlock(Header, ObjectHeaderSize);
  // The header holds two length-prefixed strings: byte 0 is the 9 of "Q-cluster", and byte 256 is
  // the length of the class name starting at 257.
  const std::string Stored(reinterpret_cast<const char*>(Header + 257), Header[256]);
  if (Header[0] != 9 || std::memcmp(Header + 1, "Q-cluster", 9) != 0) RefuseCache("it holds no object");
  if (Stored != ClassName) RefuseCache("it holds a " + Stored + ", not a " + ClassName);
}

// Only ReadCache catches this, and only around CacheFrom, so call it and the two readers above
// from within CacheFrom.
void tCacheable::RefuseCache(const std::string& Reason) { throw ECacheRefused(Reason); }

// ---- tResource ----------------------------------------------------------------

void tResource::SetFileName(const std::string& NewFileName) {
  tProcScope Trail("tResource.SetFileName(" + NewFileName + ")");
  Used = true;
  LastUsedTimeStamp = EngineTime();
  FileName = UpCaseStr(NewFileName);
  WrittenName = NewFileName;
  // The names must be set by now, since the cache's path is built from FileName. A refused cache
  // falls through to the loader.
  if (IsCached() && ReadCache()) return;
  tQClass LoaderClass;
  Linker->FindFileLoader(GetLoaderName(), FileName, LoaderClass);
  auto* Loader = static_cast<tLoader*>(tQObject::Instantiate(LoaderClass, ""));
  // Opened by the name as the content wrote it, so a missing file is named as the author spelled it.
  tXQMLStream* Stream = FileSystem->CreateFileReader(WrittenName, {RF_HALTONERRORS});
  Loader->Load(*Stream, this);
  tQObject::DisposeObject(Loader);
  DonePlain(Stream);
  CacheTo();
}

bool tResource::ReadCache() {
  const std::string Cache = GetCachedFileName();
  if (!CachePathClear(Cache)) return false;
  CacheStream = FileSystem->CreateFileReader(Cache, {RF_HALTONERRORS});
  const tCacheSource Source = tCacheSource::OfFile(FileName);
  bool Renewable = false;
  // An empty string means that the record holds; otherwise it is the reason for the log, and
  // CacheFrom is not run.
  std::string Refused = CheckCacheRecord(CacheStream->MapStream(), CacheStream->GetSize(), CacheKind(), Source,
                                         CacheContentSize, &Renewable);
  if (Refused.empty()) {
    CacheContent = CacheStream->MapStream();
    CacheRead = 0;
    try {
      CacheFrom();
    } catch (const ECacheRefused& Refusal) {
      Refused = Refusal.what();
      // CacheFrom may have called BeginLoad before the refusal; left true, the flag would make the
      // loader's own BeginLoad fail with "Already loading".
      Loading = false;
    }
  }
  if (!Refused.empty()) LogRefusedCache(Cache, Refused, "rebuilding it from " + FileName);
  // Written again beside itself, the content read from the old file's mapping, which stays whole.
  if (Refused.empty() && Renewable)
    WriteCacheFile(Cache, CacheKind(), Source,
                   std::string(reinterpret_cast<const char*>(CacheContent), static_cast<size_t>(CacheContentSize)));
  // CacheContent points into the stream's mapping, so it is cleared before the stream is freed,
  // and only after the rewrite above has copied from it.
  CacheContent = nullptr;
  CacheContentSize = CacheRead = 0;
  DonePlain(CacheStream);
  return Refused.empty();
}

float tResource::EngineTime() { return Engine ? Engine->GetEngineTime() : 0.0f; }

void tResource::SetBindedFileName(const std::string& NewFileName) {
  FileName = NewFileName;
  WrittenName = NewFileName;
  Used = true;
}

void tResource::BeginLoad() {
  tProcScope Trail("tResource.BeginLoad()");
  // Loads do not nest: a second BeginLoad before EndLoad fails here, as an EndLoad without a
  // BeginLoad fails there.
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
  // Refreshed for a purged resource as well, so it returns to the loaded list with a current time
  // of use. Only this first call answers false; the next finds Purged cleared.
  LastUsedTimeStamp = EngineTime();
  if (!Purged) return true;
  Purged = false;
  Resources->PrecacheResource(this);
  return false;
}

void tResource::Purge() {
  // A repeated call does nothing, so the manager is asked to move the resource once per purge.
  if (Purged) return;
  Purged = true;
  Resources->PurgeResource(this);
}
