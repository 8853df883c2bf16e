/*
 * Seals cache files with a record at their end and decides later whether such a file still fits
 * its source. Content passes through tCacheWriter, which sums it on the way and appends the record
 * in Finish; ReadCacheFile maps a file, has CheckCacheRecord judge it and copies the content out.
 * Sources are described by stamps whose size, time and identity come from stat, while the costly
 * checksum of a source file is put off until a record is made or the identity leaves doubt.
 * MakeCacheRecord and CheckCacheRecord share one layout and one summing order, so they must change
 * together.
 */
#include "Q_CacheRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <bit>
#include <cstring>
#include <ctime>
#include <map>

#include "Globals.h"
#include "O_FileSystem.h"
#include "O_OutputDevice.h"

static_assert(std::endian::native == std::endian::little, "cache records are read from memory");

// CheckCacheRecord returns this text and LogRefusedCache recognises it by comparison, so an old
// format is logged in its own words and not as a refusal.
const char* const EarlierCacheFormat = "it was written in an earlier format";

namespace {

// The primes and the steps that use them are those of the XXH64 hash. Changing any of them changes
// the stored checksums, and existing caches would then be refused.
constexpr uint64_t Prime1 = 0x9E3779B185EBCA87u, Prime2 = 0xC2B2AE3D27D4EB4Fu, Prime3 = 0x165667B19E3779F9u,
                   Prime4 = 0x85EBCA77C2B2AE63u, Prime5 = 0x27D4EB2F165667C5u;

// Eight characters are written and compared; the ninth is the terminator.
constexpr char RecordMarker[9] = "QCACHE4\n";
// The markers of the record's earlier formats: the first held the tree's
// packed local time of one file, the second each file's size and time
// without its checksum, the third no identity beside the checksum. Such a
// cache is made again.
constexpr char EarlierRecordMarkers[3][9] = {"QCACHE1\n", "QCACHE2\n", "QCACHE3\n"};

uint64_t Load64(const uint8_t* P) {
  uint64_t V;
  std::memcpy(&V, P, 8);
  return V;
}

uint32_t Load32(const uint8_t* P) {
  uint32_t V;
  std::memcpy(&V, P, 4);
  return V;
}

uint64_t ChecksumRound(uint64_t Lane, uint64_t Input) { return std::rotl(Lane + Input * Prime2, 31) * Prime1; }

uint64_t MergeLane(uint64_t Hash, uint64_t Lane) { return (Hash ^ ChecksumRound(0, Lane)) * Prime1 + Prime4; }

// Names of one file: "/" and "\" separate folders alike (textures/a.bmp and
// TEXTURES\A.BMP are two resources that share one cache file).
bool SameSourceName(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (A[I] != B[I] && !((A[I] == '/' || A[I] == '\\') && (B[I] == '/' || B[I] == '\\'))) return false;
  return true;
}

// The fixed part's fields, by offset.
enum : int32_t {
  AtNameLength = 0,
  AtPresent = 1,
  AtFileCount = 2,
  AtTag = 4,
  AtVersion = 8,
  AtContentSize = 16,
  AtChecksum = 24,
  AtMarker = 32,
};
constexpr int32_t StampSize = CacheStampSize;

// A file's checksum is kept for its stamp: no write, replacement or "touch"
// leaves all of it as it was.
struct tStampKey {
  tFileIdentity Identity;
  int64_t Size, Time;
  // The defaulted ordering is what lets the stamp serve as a std::map key.
  auto operator<=>(const tStampKey&) const = default;
};

// The checksum of the whole content of the regular file at the system path
// Path, whose stamp is Stamp, read without waiting; 0 when it cannot be read.
// Settled tells whether the content read is surely the one under Stamp's
// identity (IdentitySettled). A file many caches depend on (a height map's,
// for each of its terrain's leaves) is read once while it stays the same
// settled file.
uint64_t ChecksumOfFile(const std::string& Path, const tSourceStamp& Stamp, bool& Settled) {
  static std::map<tStampKey, uint64_t> Known;
  const tStampKey Key = {Stamp.Identity, Stamp.Size, Stamp.Time};
  timespec Now;
  clock_gettime(CLOCK_REALTIME, &Now);
  // The clock is read before the file is, so a write made during the reading cannot count as older
  // than the moment judged here.
  Settled = IdentitySettled(Stamp.Identity, int64_t{Now.tv_sec} * 1000000000 + Now.tv_nsec);
  if (const auto At = Known.find(Key); Settled && At != Known.end()) return At->second;
  // O_NONBLOCK keeps the open from waiting if a FIFO has taken the file's place since the stat.
  const int File = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (File < 0) return 0;
  tCacheChecksum Sum;
  std::vector<uint8_t> Block(1 << 16);
  for (ssize_t Read; (Read = read(File, Block.data(), Block.size())) != 0;) {
    // A read interrupted by a signal is tried again; it is not the end of the file.
    if (Read < 0 && errno == EINTR) continue;
    if (Read < 0) break;
    Sum.Add(Block.data(), static_cast<size_t>(Read));
  }
  close(File);
  // An unsettled file may still change without a new change time, so its checksum is not
  // remembered and the next call reads it again.
  if (Settled) Known[Key] = Sum.Value();
  return Sum.Value();
}

}  // namespace

// Two writes within one clock tick can leave the same change time, so an identity counts only once
// that tick is surely over. Times are in nanoseconds. A change at 5.3 s is settled after 5.32 s;
// one at exactly 5 s, which may come from a file system that keeps coarser times, only after 7 s.
bool IdentitySettled(const tFileIdentity& Identity, int64_t Now) {
  const int64_t Tick = Identity.Changed % 1000000000 != 0 ? 20000000 : 2000000000;
  return Identity.Changed + Tick < Now;
}

// ---- tCacheChecksum -------------------------------------------------------------

void tCacheChecksum::Stripe(const uint8_t* P) {
  for (int I = 0; I < 4; ++I) Lanes[I] = ChecksumRound(Lanes[I], Load64(P + 8 * I));
}

// The result does not depend on how the data is cut into calls: leftover bytes wait in Pending
// until a stripe is full. With 32-byte stripes, adding 40 bytes mixes one stripe and keeps 8;
// adding 30 more takes 24 to fill the second stripe and keeps 6.
void tCacheChecksum::Add(const void* Data, size_t Size) {
  const auto* P = static_cast<const uint8_t*>(Data);
  Total += Size;
  if (PendingSize > 0) {
    const size_t Taken = std::min(Size, sizeof Pending - PendingSize);
    std::memcpy(Pending + PendingSize, P, Taken);
    PendingSize += Taken;
    P += Taken;
    Size -= Taken;
    // All input is used up here. Going on would set PendingSize to 0 and lose the bytes just held.
    if (PendingSize < sizeof Pending) return;
    Stripe(Pending);
    PendingSize = 0;
  }
  for (; Size >= sizeof Pending; P += sizeof Pending, Size -= sizeof Pending) Stripe(P);
  std::memcpy(Pending, P, Size);
  PendingSize = Size;
}

// Works on copies and leaves the running state alone, so more data may be added afterwards. Input
// shorter than one stripe never reached the lanes and starts from Prime5 alone.
uint64_t tCacheChecksum::Value() const {
  uint64_t Hash = Prime5;
  if (Total >= sizeof Pending) {
    Hash = std::rotl(Lanes[0], 1) + std::rotl(Lanes[1], 7) + std::rotl(Lanes[2], 12) + std::rotl(Lanes[3], 18);
    for (const uint64_t Lane : Lanes) Hash = MergeLane(Hash, Lane);
  }
  Hash += Total;
  const uint8_t* P = Pending;
  size_t Left = PendingSize;
  // The tail is taken in steps of 8, then 4, then 1 byte: 15 pending bytes make one step of 8, one
  // of 4 and three of 1.
  for (; Left >= 8; P += 8, Left -= 8) Hash = std::rotl(Hash ^ ChecksumRound(0, Load64(P)), 27) * Prime1 + Prime4;
  if (Left >= 4) {
    Hash = std::rotl(Hash ^ (Load32(P) * Prime1), 23) * Prime2 + Prime3;
    P += 4;
    Left -= 4;
  }
  for (; Left > 0; ++P, --Left) Hash = std::rotl(Hash ^ (*P * Prime5), 11) * Prime1;
  Hash ^= Hash >> 33;
  Hash *= Prime2;
  Hash ^= Hash >> 29;
  Hash *= Prime3;
  return Hash ^ (Hash >> 32);
}

// ---- the record -------------------------------------------------------------------

tCacheSource tCacheSource::OfFile(const std::string& VirtualName) {
  tCacheSource Source;
  Source.Name = VirtualName;
  // Present has to be set before AddFile, which adds nothing to a source that is not present.
  Source.Present = true;
  Source.AddFile(VirtualName);
  return Source;
}

// One file that cannot be used makes the whole source absent, and it stays so: files added later
// are ignored. Files and Paths grow together, index by index. The checksum is left 0 here, for
// Recorded to fill in.
void tCacheSource::AddFile(const std::string& VirtualName) {
  const tDirectoryEntry* Entry = FileSystem->GetDirectoryEntry(VirtualName);
  const std::string Path = Entry ? tFileSystem::LinuxPath(Entry->PhysicalName) : "";
  struct stat St;
  // The limit of 255 comes from the record, which keeps the file count in one byte.
  if (!Entry || Entry->IsDirectory() || stat(Path.c_str(), &St) != 0 || Files.size() >= 255) {
    Present = false;
    Files.clear();
    Paths.clear();
    return;
  }
  if (!Present) return;
  const bool Regular = S_ISREG(St.st_mode);
  const tFileIdentity Identity = {St.st_dev, St.st_ino, int64_t{St.st_ctim.tv_sec} * 1000000000 + St.st_ctim.tv_nsec};
  Files.push_back({St.st_size, int64_t{St.st_mtim.tv_sec} * 1000000000 + St.st_mtim.tv_nsec, 0,
                   Regular ? Identity : tFileIdentity{}});
  // An empty path marks something other than a regular file, so that Recorded does not open it.
  Paths.push_back(Regular ? Path : "");
}

tSourceStamp tCacheSource::Recorded(size_t I) const {
  if (I >= Paths.size() || Paths[I].empty()) return Files[I];
  tSourceStamp Stamp = Files[I];
  bool Settled = false;
  Stamp.Checksum = ChecksumOfFile(Paths[I], Stamp, Settled);
  // Without an identity in the record, a later check has to compare the checksum and cannot take a
  // matching identity as proof.
  if (!Settled) Stamp.Identity = {};
  return Stamp;
}

// The record follows the content as name, stamps, fixed part. The fixed part comes last so that a
// reader finds it from the file's end and works back from there. Content is taken by value, so the
// caller's running sum is not disturbed.
std::string MakeCacheRecord(const tCacheKind& Kind, const tCacheSource& Source, tCacheChecksum Content,
                            int64_t ContentSize) {
  // The length is kept in one byte; CheckCacheRecord cuts the source's name in the same way before
  // comparing.
  const std::string Name = Source.Name.substr(0, 255);
  const size_t Count = Source.Present ? std::min<size_t>(Source.Files.size(), 255) : 0;
  std::string Stamps(Count * StampSize, '\0');
  for (size_t I = 0; I < Count; ++I) {
    const tSourceStamp Stamp = Source.Recorded(I);
    const uint64_t Fields[6] = {static_cast<uint64_t>(Stamp.Size), static_cast<uint64_t>(Stamp.Time),
                                Stamp.Checksum,  Stamp.Identity.Device,
                                Stamp.Identity.Inode, static_cast<uint64_t>(Stamp.Identity.Changed)};
    std::memcpy(Stamps.data() + I * StampSize, Fields, sizeof Fields);
  }
  uint8_t Fixed[CacheRecordFixedSize] = {};
  Fixed[AtNameLength] = static_cast<uint8_t>(Name.size());
  Fixed[AtPresent] = Source.Present ? 1 : 0;
  Fixed[AtFileCount] = static_cast<uint8_t>(Count);
  std::memcpy(Fixed + AtTag, Kind.Tag, 4);
  std::memcpy(Fixed + AtVersion, &Kind.Version, 4);
  std::memcpy(Fixed + AtContentSize, &ContentSize, 8);
  // The parts are added in the order they have in the file, because CheckCacheRecord sums the file
  // in one run. The sum ends before its own field, so every field ahead of AtChecksum must be
  // filled in by now.
  Content.Add(Name.data(), Name.size());
  Content.Add(Stamps.data(), Stamps.size());
  Content.Add(Fixed, AtChecksum);
  const uint64_t Sum = Content.Value();
  std::memcpy(Fixed + AtChecksum, &Sum, 8);
  std::memcpy(Fixed + AtMarker, RecordMarker, 8);
  return Name + Stamps + std::string(reinterpret_cast<const char*>(Fixed), CacheRecordFixedSize);
}

// Returns an empty text when the cache may be used, otherwise the reason against it. The order
// matters: marker and lengths come first, so that no later step reads outside the file, then the
// checksum, and only then the meaning of the fields. ContentSize is set on success only.
std::string CheckCacheRecord(const uint8_t* File, int64_t Size, const tCacheKind& Kind, const tCacheSource& Source,
                             int64_t& ContentSize, bool* Renewable) {
  if (Renewable) *Renewable = false;
  if (!File || Size < CacheRecordFixedSize) return "it ends before its record";
  const uint8_t* Fixed = File + Size - CacheRecordFixedSize;
  for (const char* Earlier : EarlierRecordMarkers)
    if (std::memcmp(Fixed + AtMarker, Earlier, 8) == 0) return EarlierCacheFormat;
  if (std::memcmp(Fixed + AtMarker, RecordMarker, 8) != 0) return "it holds no whole record";
  const int64_t StampsAt = Size - CacheRecordFixedSize - int64_t{Fixed[AtFileCount]} * StampSize;
  // Found by going back from the end: with 1000 bytes of content, a 12-byte name and no stamps,
  // StampsAt is 1012 and RecordAt 1000, which must equal the stored size. A damaged count or
  // length can make it negative.
  const int64_t RecordAt = StampsAt - Fixed[AtNameLength];
  int64_t StoredSize = 0;
  std::memcpy(&StoredSize, Fixed + AtContentSize, 8);
  if (RecordAt < 0 || StoredSize != RecordAt) return "its length is not its content's";
  tCacheChecksum Sum;
  Sum.Add(File, static_cast<size_t>(Size - CacheRecordFixedSize + AtChecksum));
  if (Sum.Value() != Load64(Fixed + AtChecksum)) return "its checksum is not its content's";
  if (std::memcmp(Fixed + AtTag, Kind.Tag, 4) != 0) return "it is another kind of cache";
  if (Load32(Fixed + AtVersion) != Kind.Version) return "it was written in another format";
  const std::string Name(reinterpret_cast<const char*>(File + RecordAt), Fixed[AtNameLength]);
  if (!SameSourceName(Name, Source.Name.substr(0, 255))) return "it was made from " + Name;
  bool Renew = false;
  // With no source to compare against, the stamps are passed over and a whole cache of the right
  // kind and name is accepted.
  if (Source.Present) {
    bool Same = Fixed[AtPresent] == 1 && Fixed[AtFileCount] == Source.Files.size();
    for (size_t I = 0; Same && I < Source.Files.size(); ++I) {
      const uint8_t* Stamp = File + StampsAt + I * StampSize;
      const tSourceStamp& Now = Source.Files[I];
      const tFileIdentity Stored = {Load64(Stamp + 24), Load64(Stamp + 32), static_cast<int64_t>(Load64(Stamp + 40))};
      Same = static_cast<int64_t>(Load64(Stamp)) == Now.Size && static_cast<int64_t>(Load64(Stamp + 8)) == Now.Time;
      // The file the checksum was taken of, unchanged since, needs no reading.
      if (!Same || (Stored.Inode != 0 && Stored == Now.Identity)) continue;
      // Size and time agree but the identity proves nothing, as after the source was copied with
      // its time kept. The content decides, at the cost of reading the file.
      const tSourceStamp Taken = Source.Recorded(I);
      Same = Load64(Stamp + 16) == Taken.Checksum;
      // The checksum was needed although the file is settled now. A record with the present
      // identity would spare the next check that reading.
      Renew = Renew || Taken.Identity.Inode != 0;
    }
    if (!Same) return "its source has changed since";
  }
  if (Renewable) *Renewable = Renew;
  ContentSize = RecordAt;
  return "";
}

// ---- paths, reading and logging ---------------------------------------------------

namespace {

// Logs Line unless it was logged before in this run (the file system's life).
void LogCachePathOnce(const std::string& Line) {
  // The insertion reports true only for a line not yet in the set.
  if (FileSystem->CachePathsTold.insert(Line).second) Logger->Log(Line);
}

// What stands at Entry's place on the disk, looked at without following a
// link: "a file", "a FIFO", "a link that leads nowhere", "a link loop"...
std::string KindOnDisk(const tDirectoryEntry& Entry) {
  const std::string Physical = tFileSystem::LinuxPath(Entry.PhysicalName);
  struct stat St;
  if (lstat(Physical.c_str(), &St) != 0) return "a file";
  if (!S_ISLNK(St.st_mode)) return FileKindText(St.st_mode);
  struct stat Target;
  if (stat(Physical.c_str(), &Target) == 0) return "a link to " + FileKindText(Target.st_mode);
  return errno == ELOOP ? "a link loop" : "a link that leads nowhere";
}

}  // namespace

// Each folder on the way is looked up, then the file: for a\b\c these are a, a\b and a\b\c. A name
// with no directory entry is no obstacle.
bool CachePathClear(const std::string& Name) {
  for (size_t Sep = Name.find('\\'); Sep != std::string::npos; Sep = Name.find('\\', Sep + 1)) {
    const std::string Folder = Name.substr(0, Sep);
    const tDirectoryEntry* Entry = Folder.empty() ? nullptr : FileSystem->GetDirectoryEntry(Folder);
    if (Entry && !Entry->IsDirectory()) {
      LogCachePathOnce("Cache folder " + Folder + " is " + KindOnDisk(*Entry) +
                       ": remove it so that the caches in it can be written");
      return false;
    }
  }
  // A name ending in a backslash has only folders, which the loop has already looked at.
  const tDirectoryEntry* Entry = Name.empty() || Name.back() == '\\' ? nullptr : FileSystem->GetDirectoryEntry(Name);
  if (Entry && Entry->IsDirectory()) {
    LogCachePathOnce("Cache file " + Name + " is a folder: remove it so that it can be written");
    return false;
  }
  // Anything but a regular file in a cache's place (a FIFO, which an open
  // would wait on, a device, a socket, a link that may lead anywhere) is
  // neither read nor written over: the resource goes without its cache.
  struct stat St;
  const std::string Physical = Entry ? tFileSystem::LinuxPath(Entry->PhysicalName) : "";
  // lstat judges the link itself, so even a link to a regular file is turned down.
  if (Entry && lstat(Physical.c_str(), &St) == 0 && !S_ISREG(St.st_mode)) {
    LogCachePathOnce("Cache file " + Name + " (\"" + Physical + "\") is " + FileKindText(St.st_mode) +
                     ": it is neither read nor written; remove it so that the cache can be written");
    return false;
  }
  return true;
}

void LogRefusedCache(const std::string& Name, const std::string& Reason, const std::string& Then) {
  if (Reason == EarlierCacheFormat) return Logger->Log("Cache file " + Name + " is of an earlier format: " + Then);
  Logger->Log("Cache file " + Name + " is refused (" + Reason + "): " + Then);
}

// Returns the reason for a refusal, or an empty text. Content is replaced only when the cache is
// accepted.
std::string ReadCacheFile(const std::string& Name, const tCacheKind& Kind, const tCacheSource& Source,
                          std::string& Content) {
  tIStream* Stream = FileSystem->CreateFileReader(Name, {RF_HALTONERRORS});
  const uint8_t* File = Stream->MapStream();
  int64_t ContentSize = 0;
  bool Renewable = false;
  const std::string Refused = CheckCacheRecord(File, Stream->GetSize(), Kind, Source, ContentSize, &Renewable);
  if (Refused.empty()) Content.assign(reinterpret_cast<const char*>(File), static_cast<size_t>(ContentSize));
  DonePlain(Stream);
  // The rewrite comes after the reader is done with the file of the same name. It stores the same
  // content under a record with the source's present identity.
  if (Refused.empty() && Renewable) WriteCacheFile(Name, Kind, Source, Content);
  return Refused;
}

// ---- tCacheWriter -------------------------------------------------------------------

void tCacheWriter::Init(const std::string& Name, const tCacheKind& _Kind, const tCacheSource& _Source) {
  File = FileSystem->CreateFileWriter(Name, {WF_HALTONERRORS, WF_OVERWRITE, WF_CACHE});
  Kind = _Kind;
  Source = _Source;
}

// Content must pass through here, since Sum and Written have to match the bytes in the file.
void tCacheWriter::BlockWrite(const void* Buffer, int32_t Count) {
  File->BlockWrite(Buffer, Count);
  Sum.Add(Buffer, static_cast<size_t>(Count));
  Written += Count;
}

// The line end counts as content: "abc" adds 5 to Written.
void tCacheWriter::WriteLine(const std::string& Line) {
  const std::string Text = Line + "\r\n";
  BlockWrite(Text.data(), static_cast<int32_t>(Text.size()));
}

void tCacheWriter::Finish() {
  const std::string Record = MakeCacheRecord(Kind, Source, Sum, Written);
  // Goes straight to File: through BlockWrite the record would be counted and summed as content.
  File->BlockWrite(Record.data(), static_cast<int32_t>(Record.size()));
  DonePlain(File);
}

void tCacheWriter::Done() {
  // A writer given up before Finish leaves a file without its record, which is refused.
  if (File) DonePlain(File);
}

void tCacheWriter::NotReadable() { Logger->Fatal("A cache writer cannot be read"); }

void WriteCacheFile(const std::string& Name, const tCacheKind& Kind, const tCacheSource& Source,
                    const std::string& Content) {
  auto* Writer = new tCacheWriter;
  Writer->Init(Name, Kind, Source);
  Writer->BlockWrite(Content.data(), static_cast<int32_t>(Content.size()));
  Writer->Finish();
  DonePlain(Writer);
}
