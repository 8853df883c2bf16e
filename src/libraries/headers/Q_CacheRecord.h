// The record that closes every cache file the engine writes (textures,
// meshes, the terrain's deviations, the timer's rate), written and checked
// here alone. A cache is content the engine can make again, so it is used
// only when it provably holds what its writer wrote for the source it is
// read for:
//
//   content        the kind's own bytes
//   name           the source's name (up to 255 characters)
//   48 bytes each  the size, time and checksum of the whole content of
//                  every file it was made from, and the file's identity
//                  (device, inode and change time) the checksum was taken of
//   40 bytes       the name's length, whether the source existed, the
//                  number of its files, the kind's tag and format version,
//                  the content's size, a checksum of the content and of the
//                  record before it, and the marker "QCACHE4\n"
//
// all little-endian. A cache whose record is missing or cut, whose checksum
// differs, which is of another kind or version, or which was made from
// another source, or from it before it changed (a file's size, time or
// checksum differ: a file replaced by another of the same size and time is
// told by its checksum), is refused with the reason; a cache whose source is
// gone checks only itself. A file whose size, time and identity are those
// recorded is the file the checksum was taken of, unchanged since (no write
// leaves its change time as it was, and no user can set that time), so a
// warm start reads no source whole. A cache of an earlier record format is
// made again, with its own log line. The kinds' readers refuse besides any
// value their writer never writes.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "O_Stream.h"

// A kind of cache: four characters and the version of its format.
struct tCacheKind {
  const char* Tag;
  uint32_t Version;
};

// A file as the system knows it apart from its content: its device, its
// inode and its status-change time in nanoseconds since 1970, which the
// system sets at every write, replacement or "touch" and no user can set.
// Inode 0, which no file has, stands for no identity.
struct tFileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t Changed = 0;
  auto operator<=>(const tFileIdentity&) const = default;
};

// Whether the content of a file of this identity read at Now (nanoseconds
// since 1970) is surely the one under the identity: a write within the
// clock's tick of the change before would leave the change time as it was.
// A file system that keeps the times below the second moves them by the
// system's tick, 10 ms at the most, so 20 ms after the change the content is
// the identity's; one that keeps whole seconds (FAT: two) after 2 s.
bool IdentitySettled(const tFileIdentity& Identity, int64_t Now);

// What a file a cache depends on was when the cache was made: its size and
// its modification time in nanoseconds since 1970 UTC, from the file's own
// status (so neither a time zone nor the tree's 2-second times blur it), the
// checksum of its whole content (so a file copied over it with its size and
// time kept is told apart too), and its identity.
struct tSourceStamp {
  int64_t Size = 0;
  int64_t Time = 0;
  uint64_t Checksum = 0;
  tFileIdentity Identity = {};
  bool operator==(const tSourceStamp&) const = default;
};

// What a cache was made from: a file of the file system, with every other
// file its content depends on, or anything else named by the kind (the
// timer names the machine's boot).
struct tCacheSource {
  std::string Name;
  bool Present = false;              // every file existed; their stamps are then known
  std::vector<tSourceStamp> Files;   // the named file's first, at most 255
  // For a source on disk, the system path of each file whose checksum is
  // read from it when asked (empty for one that is no regular file); a stamp
  // without a path is given whole.
  std::vector<std::string> Paths = {};

  // The file of the virtual name as the system sees it now.
  static tCacheSource OfFile(const std::string& VirtualName);
  // Adds another file the content depends on, by its status alone; one that
  // is not there makes the whole source absent.
  void AddFile(const std::string& VirtualName);
  // File I's stamp as a record keeps it: with the checksum of its whole
  // content (read once while the file stays the same one), and its identity
  // only when the content read is surely the one under that identity.
  tSourceStamp Recorded(size_t I) const;
};

// A fast 64-bit checksum (no cryptography) fed in pieces: the xxHash64
// algorithm, the same value for one piece as for any split of it.
class tCacheChecksum {
public:
  void Add(const void* Data, size_t Size);
  uint64_t Value() const;

private:
  void Stripe(const uint8_t* P);

  uint64_t Lanes[4] = {0x60EA27EEADC0B5D6u, 0xC2B2AE3D27D4EB4Fu, 0, 0x61C8864E7A143579u};
  uint8_t Pending[32] = {};
  size_t PendingSize = 0;
  uint64_t Total = 0;
};

constexpr int32_t CacheRecordFixedSize = 40;
constexpr int32_t CacheStampSize = 48;
// The longest record: its fixed part, a name of 255 characters and 255 files.
constexpr int32_t CacheRecordMaxSize = CacheRecordFixedSize + 255 + 255 * CacheStampSize;
// The reason CheckCacheRecord gives a cache of an earlier record format,
// which LogRefusedCache tells as such rather than as a damage.
extern const char* const EarlierCacheFormat;

// The record for a content of ContentSize bytes whose checksum so far is
// Content, made from Source.
std::string MakeCacheRecord(const tCacheKind& Kind, const tCacheSource& Source, tCacheChecksum Content,
                            int64_t ContentSize);

// Checks the whole cache file File of Size bytes, read for Source: empty and
// ContentSize the content's bytes when it is sound, otherwise the reason it
// is refused. Renewable, when given, tells of a sound cache whether a record
// made now would know a file by its identity that this one knew only by its
// checksum (a file changed just before the cache was made, or copied since):
// written again, the cache spares later starts reading that file.
std::string CheckCacheRecord(const uint8_t* File, int64_t Size, const tCacheKind& Kind, const tCacheSource& Source,
                             int64_t& ContentSize, bool* Renewable = nullptr);

// Whether a cache file Name (or, for a Name ending in "\", the folder) can be
// read and written: no folder on its path is a file and Name, when it is
// there, is a regular file (no folder, FIFO, device, socket or link).
// One that cannot is logged once a run with the path the player must remove;
// the resource then goes without its cache.
bool CachePathClear(const std::string& Name);

// Logs a refused cache once: "Cache file NAME is refused (REASON): " + Then;
// one of an earlier format: "Cache file NAME is of an earlier format: " + Then.
void LogRefusedCache(const std::string& Name, const std::string& Reason, const std::string& Then);

// Reads the whole cache file Name, made from Source, and checks its record:
// empty and Content its content when it is sound, otherwise the reason it
// is refused. Name is a file (CachePathClear). A sound cache whose record
// can be renewed is written again.
std::string ReadCacheFile(const std::string& Name, const tCacheKind& Kind, const tCacheSource& Source,
                          std::string& Content);

// A cache file being written: the content goes through BlockWrite and
// Finish appends the record and closes the file, which the file system
// writes beside itself and renames when complete. Plain class: new + Init,
// Finish, Done + delete. It only writes.
class tCacheWriter : public tStream {
public:
  using tStream::Init;  // the object model's own forms stay beside this one
  void Init(const std::string& Name, const tCacheKind& Kind, const tCacheSource& Source);
  void Done() override;
  void Finish();

  void BlockWrite(const void* Buffer, int32_t Count) override;
  void WriteLine(const std::string& Line) override;
  void BlockRead_A(void*, int32_t) override { NotReadable(); }
  void BlockRead_B(void*, int32_t, int32_t&) override { NotReadable(); }
  void Seek(int32_t) override { NotReadable(); }
  void ReadLine(std::string&) override { NotReadable(); }
  int32_t GetPosition() override { return static_cast<int32_t>(Written); }
  int32_t GetSize() override { return static_cast<int32_t>(Written); }
  bool Eof() override { return true; }
  std::string GetIOErrorString(int32_t Code) override { return File->GetIOErrorString(Code); }
  tParser* GetParser() override { NotReadable(); }

private:
  [[noreturn]] void NotReadable();

  tStream* File = nullptr;
  tCacheKind Kind = {"", 0};
  tCacheSource Source;
  tCacheChecksum Sum;
  int64_t Written = 0;
};

// Writes the cache file Name of Content, made from Source, at once.
void WriteCacheFile(const std::string& Name, const tCacheKind& Kind, const tCacheSource& Source,
                    const std::string& Content);
