/*
 * Checks the record at the end of a cache file, which tells whether the cache is whole and still
 * fits the source it was made from. SealedCache builds such a file in memory and CheckCacheRecord
 * gives the reason for refusing it, empty when it is accepted; WriteCacheFile and ReadCacheFile do
 * the same work on disk. A source is compared by its name and by the size and time of its files,
 * then by a file's identity or, where that does not match, its checksum. The tests of
 * CachePathClear count log lines, since an obstacle is refused at every call but logged once a
 * start.
 */
#include "Q_CacheRecord.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <string>
#include <vector>

#include "TestCaches.h"
#include "TestEnvironment.h"
#include "TestFileSystem.h"

namespace {

// The checksum of Text added in a single call, the value that sums of pieces are held against.
uint64_t ChecksumOf(const std::string& Text) {
  tCacheChecksum Sum;
  Sum.Add(Text.data(), Text.size());
  return Sum.Value();
}

TEST(CacheChecksum, IsTheSameHowEverTheContentIsSplit) {
  EXPECT_EQ(ChecksumOf(""), 0xEF46DB3751D8E999u);  // xxHash64's values
  EXPECT_EQ(ChecksumOf("abc"), 0x44BC2CF5AD770999u);
  std::string Text;
  // The cast keeps the low eight bits; as 7 is odd, the first 256 bytes all differ, so content put
  // together in the wrong order does not pass for the right one.
  for (int I = 0; I < 300; ++I) Text += static_cast<char>(I * 7 + 3);
  const uint64_t Whole = ChecksumOf(Text);
  // xxHash64 takes its input in stripes of 32 bytes, so pieces of 31, 32 and 33 end just before,
  // on and just after the edge of the first stripe. With 33 the 300 bytes come as nine full pieces
  // and a last one of 3, which std::min cuts to fit.
  for (const size_t Piece : {1u, 3u, 31u, 32u, 33u, 100u}) {
    tCacheChecksum Sum;
    for (size_t At = 0; At < Text.size(); At += Piece) Sum.Add(Text.data() + At, std::min(Piece, Text.size() - At));
    EXPECT_EQ(Sum.Value(), Whole) << Piece;
  }
  // Every byte and every length counts.
  for (size_t Length : {0u, 5u, 31u, 32u, 64u, 299u}) EXPECT_NE(ChecksumOf(Text.substr(0, Length)), Whole);
  std::string Flipped = Text;
  Flipped[150] ^= 1;
  EXPECT_NE(ChecksumOf(Flipped), Whole);
}

// The reason for refusing File, empty when it is accepted. Source comes before Kind here, the
// other way round than in CheckCacheRecord.
std::string Checked(const std::string& File, const tCacheSource& Source, const tCacheKind& Kind,
                    int64_t* ContentSize = nullptr) {
  // No content has this size, so a check that accepts a record without setting Size shows in the
  // caller's comparison.
  int64_t Size = -1;
  const std::string Reason =
      CheckCacheRecord(reinterpret_cast<const uint8_t*>(File.data()), File.size(), Kind, Source, Size);
  if (ContentSize) *ContentSize = Size;
  return Reason;
}

TEST(CacheRecord, RefusesEveryDamageWithItsReason) {
  const tCacheKind Kind = {"TEST", 3};
  // Each file is given as size and time in nanoseconds, its checksum and identity left at their
  // defaults. The second time is one second and one nanosecond: kept in whole seconds it could not
  // be told from the 1000000002 of a row below.
  const tCacheSource Source = {"TEXTURES\\WALL.BMP", true, {{1234, 5678}, {99, 1000000001}}};
  const std::string Good = SealedCache("the content", Kind, Source);
  int64_t ContentSize = 0;
  EXPECT_EQ(Checked(Good, Source, Kind, &ContentSize), "");
  EXPECT_EQ(ContentSize, 11);
  // Whatever the source is now, a source that is gone checks only the record.
  EXPECT_EQ(Checked(Good, {"TEXTURES\\WALL.BMP", false, {}}, Kind), "");

  std::string Flipped = Good;
  // Index 4 lies within the 11 bytes of content and index 12 behind them, so the second flip shows
  // that the checksum covers more than the content.
  Flipped[4] = static_cast<char>(~Flipped[4]);
  std::string FlippedName = Good;
  FlippedName[12] ^= 0x20;
  // Each row departs from the accepted case in one thing: the file, the source as it is now, or
  // the kind asked for. The record is found from the end of the file: a byte lost there leaves no
  // whole record, while a byte lost or added at the front leaves a readable one whose length no
  // longer fits. The last eight bytes tell the record's format. A source absent at sealing and
  // present now counts as changed, though one present at sealing and gone now is accepted.
  const struct {
    const char* Damage;
    std::string File;
    tCacheSource Now;
    tCacheKind Kind;
    const char* Reason;
  } Rows[] = {
      {"empty", "", Source, Kind, "it ends before its record"},
      {"cut", Good.substr(0, Good.size() - 1), Source, Kind, "it holds no whole record"},
      {"cut at the front", Good.substr(1), Source, Kind, "its length is not its content's"},
      {"longer", "x" + Good, Source, Kind, "its length is not its content's"},
      {"flipped content", Flipped, Source, Kind, "its checksum is not its content's"},
      {"flipped name", FlippedName, Source, Kind, "its checksum is not its content's"},
      {"another kind", Good, Source, {"MESH", 3}, "it is another kind of cache"},
      {"another version", Good, Source, {"TEST", 4}, "it was written in another format"},
      {"another source", Good, {"TEXTURES\\DOOR.BMP", true, {{1234, 5678}, {99, 1000000001}}}, Kind,
       "it was made from TEXTURES\\WALL.BMP"},
      {"a source of another size", Good, {"TEXTURES\\WALL.BMP", true, {{1235, 5678}, {99, 1000000001}}}, Kind,
       "its source has changed since"},
      {"an older-dated source", Good, {"TEXTURES\\WALL.BMP", true, {{1234, 5677}, {99, 1000000001}}}, Kind,
       "its source has changed since"},
      {"a second file dated a nanosecond later", Good, {"TEXTURES\\WALL.BMP", true, {{1234, 5678}, {99, 1000000002}}},
       Kind, "its source has changed since"},
      {"a second file of another size", Good, {"TEXTURES\\WALL.BMP", true, {{1234, 5678}, {98, 1000000001}}}, Kind,
       "its source has changed since"},
      {"a file fewer", Good, {"TEXTURES\\WALL.BMP", true, {{1234, 5678}}}, Kind, "its source has changed since"},
      {"a record of the first format", Good.substr(0, Good.size() - 8) + "QCACHE1\n", Source, Kind,
       EarlierCacheFormat},
      {"a record of the second format", Good.substr(0, Good.size() - 8) + "QCACHE2\n", Source, Kind,
       EarlierCacheFormat},
      {"a record of the third format", Good.substr(0, Good.size() - 8) + "QCACHE3\n", Source, Kind,
       EarlierCacheFormat},
      {"a first file of its size and time with another content", Good,
       {"TEXTURES\\WALL.BMP", true, {{1234, 5678, 1}, {99, 1000000001}}}, Kind, "its source has changed since"},
      {"a source made since", SealedCache("the content", Kind, {"TEXTURES\\WALL.BMP", false, {}}), Source, Kind,
       "its source has changed since"},
  };
  for (const auto& Row : Rows) EXPECT_EQ(Checked(Row.File, Row.Now, Row.Kind), Row.Reason) << Row.Damage;
}

// A file whose size, time and identity are those recorded is the one the
// checksum was taken of, so its content is not asked; without the identity
// (another file, or one the record holds none for) the checksum decides.
TEST(CacheRecord, AFileOfTheRecordedIdentityNeedsNoChecksum) {
  const tCacheKind Kind = {"TEST", 1};
  // An identity is the device, the inode and the change time in nanoseconds; these two differ in
  // the inode alone.
  const tFileIdentity Recorded = {7, 42, 1600000000000000000}, Other = {7, 43, 1600000000000000000};
  const std::string Known = SealedCache("x", Kind, {"A.BMP", true, {{10, 20, 5, Recorded}}});
  const std::string Unknown = SealedCache("x", Kind, {"A.BMP", true, {{10, 20, 5, {}}}});
  // Size and time must match in any case: the recorded identity does not help a file with time 21
  // or size 11. Where they match, an equal identity lets checksum 6 pass against the recorded 5,
  // and a different identity leaves the decision to the checksum. Two empty identities are no
  // match, or the last row would be accepted.
  const struct {
    const char* Case;
    const std::string& File;
    tSourceStamp Now;
    const char* Reason;
  } Rows[] = {
      {"the recorded file, its content not asked", Known, {10, 20, 6, Recorded}, ""},
      {"another file of the same content", Known, {10, 20, 5, Other}, ""},
      {"another file of another content", Known, {10, 20, 6, Other}, "its source has changed since"},
      {"the recorded file at another time", Known, {10, 21, 5, Recorded}, "its source has changed since"},
      {"the recorded file of another size", Known, {11, 20, 5, Recorded}, "its source has changed since"},
      {"no identity recorded", Unknown, {10, 20, 6, Recorded}, "its source has changed since"},
      {"no identity either way", Unknown, {10, 20, 6, {}}, "its source has changed since"},
  };
  for (const auto& Row : Rows)
    EXPECT_EQ(Checked(Row.File, {"A.BMP", true, {Row.Now}}, Kind), Row.Reason) << Row.Case;
}

// A file's identity is recorded only once its last change is older than the
// clock's tick (20 ms; 2 s where the times are whole seconds): a write within
// the tick of the change would leave the change time as it was.
TEST(CacheRecord, AnIdentitySettlesOnceTheClockHasMovedOn) {
  const int64_t Second = 1000000000, Millisecond = 1000000;
  // A change time with a part below the second has the limit of 20 ms, one of whole seconds that
  // of 2 s. The limits themselves are not enough: an age of exactly 20 ms or 2 s is unsettled, 21
  // ms or 2 s and one nanosecond is settled.
  const int64_t Fine = 1700000000 * Second + 123456789, Whole = 1700000000 * Second;
  const struct {
    int64_t Changed, Now;
    bool Settled;
  } Rows[] = {
      {Fine, Fine, false},
      {Fine, Fine + 20 * Millisecond, false},
      {Fine, Fine + 21 * Millisecond, true},
      {Fine, Fine + 5 * Second, true},
      {Whole, Whole + 21 * Millisecond, false},
      {Whole, Whole + 2 * Second, false},
      {Whole, Whole + 2 * Second + 1, true},
      {Fine, Fine - Second, false},  // a clock set back
  };
  for (const auto& Row : Rows)
    EXPECT_EQ(IdentitySettled({1, 2, Row.Changed}, Row.Now), Row.Settled) << Row.Changed << " at " << Row.Now;
}

// A settled file's identity is recorded beside its checksum. A sound cache
// whose record knew such a file only by its checksum is written again with
// its identity, once.
TEST(CacheRecord, TheIdentityOfASettledFileIsRecorded) {
  tTestFileSystem T;
  T.Make("Fresh.txt", "just written");
  T.Mirror();
  // A file of this tree, through a link: its change time is the checkout's.
  const std::string Settled = QUENDARVIK_SOURCE_DIR "/README.md";
  ASSERT_EQ(symlink(Settled.c_str(), (T.Data + "/Settled.txt").c_str()), 0);
  T.Mirror();
  struct stat St;
  ASSERT_EQ(stat(Settled.c_str(), &St), 0);
  // An identity is recorded only for a settled file, which takes more than 2 s if the change time
  // happens to be in whole seconds; the margin of 3 s covers both limits.
  ASSERT_LT(St.st_ctim.tv_sec + 3, time(nullptr)) << "the tree was checked out just now";
  const tSourceStamp Old = tCacheSource::OfFile("Settled.txt").Recorded(0);
  // stat follows the link, so the device, inode and change time expected here are those of
  // README.md and not of the link.
  EXPECT_EQ(Old.Identity, (tFileIdentity{St.st_dev, St.st_ino, St.st_ctim.tv_sec * 1000000000 + St.st_ctim.tv_nsec}));
  EXPECT_EQ(Old.Checksum, ChecksumOf(ReadFile(Settled)));
  const tCacheSource Fresh = tCacheSource::OfFile("Fresh.txt");
  // OfFile gives an identity even to a file written a moment ago; having one does not mean that it
  // has settled.
  EXPECT_NE(Fresh.Files[0].Identity, tFileIdentity{});
  EXPECT_EQ(Fresh.Recorded(0).Checksum, ChecksumOf("just written"));

  const tCacheKind Kind = {"TEST", 1};
  tCacheSource Unknown = TakenWhole(tCacheSource::OfFile("Settled.txt"));
  // Without the identity the record knows the file by its checksum alone, which is the state a
  // later read is to improve.
  Unknown.Files[0].Identity = {};
  T.Make("Cache/A.cached", SealedCache("abc", Kind, Unknown));
  T.Mirror();
  const tCacheSource Now = tCacheSource::OfFile("Settled.txt");
  int64_t Size = 0;
  bool Renewable = false;
  const std::string Sealed = T.Read("Cache/A.cached");
  // Acceptance and renewal are separate answers: the reason is empty because the checksum matches,
  // and Renewable tells that the record lacks an identity it could now hold.
  EXPECT_EQ(CheckCacheRecord(reinterpret_cast<const uint8_t*>(Sealed.data()), Sealed.size(), Kind, Now, Size,
                             &Renewable),
            "");
  EXPECT_TRUE(Renewable);
  std::string Content;
  // This read hands out the content and also writes the cache again, after which the file equals
  // one sealed with the source as it is now.
  EXPECT_EQ(ReadCacheFile("Cache\\A.cached", Kind, Now, Content), "");
  EXPECT_EQ(Content, "abc");
  EXPECT_EQ(T.Read("Cache/A.cached"), SealedCache("abc", Kind, Now));
  struct stat Renewed;
  ASSERT_EQ(stat((T.Data + "/Cache/A.cached").c_str(), &Renewed), 0);
  // The record holds the identity by now, so this read has nothing to add. The inode is compared
  // because a new file put in the cache's place would show another number.
  EXPECT_EQ(ReadCacheFile("Cache\\A.cached", Kind, Now, Content), "");
  struct stat Again;
  ASSERT_EQ(stat((T.Data + "/Cache/A.cached").c_str(), &Again), 0);
  EXPECT_EQ(Again.st_ino, Renewed.st_ino);  // not written again
}

TEST(CacheRecord, AFileOrFolderInTheWayIsLoggedOnceAStart) {
  tTestFileSystem T;
  T.Make("Cache", "not a folder");
  T.MakeDir("Caches");
  T.MakeDir("Caches/A.cached");
  for (int Start = 1; Start <= 2; ++Start) {
    // Mirror stands for a new start: what was logged before is forgotten, so the second round
    // expects both lines again.
    T.Mirror();
    const size_t Before = TestLogLines().size();
    // Nine refused calls a start make two lines. The file Cache blocks both the path under
    // Textures and the folder Meshes but is named once, and so is the folder Caches\A.cached.
    for (int I = 0; I < 3; ++I) {
      EXPECT_FALSE(CachePathClear("Cache\\Textures\\A.cached"));
      EXPECT_FALSE(CachePathClear("Cache\\Meshes\\"));
      EXPECT_FALSE(CachePathClear("Caches\\A.cached"));
      EXPECT_TRUE(CachePathClear("Caches\\B.cached"));
    }
    const std::vector<std::string> All = TestLogLines();
    const std::vector<std::string> Lines(All.begin() + static_cast<std::ptrdiff_t>(Before), All.end());
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_NE(Lines[0].find("\"Cache folder Cache is a file: remove it so that the caches in it can be written\""),
              std::string::npos);
    EXPECT_NE(Lines[1].find("\"Cache file Caches\\A.cached is a folder: remove it so that it can be written\""),
              std::string::npos);
  }
}

// What stands in a cache folder's place is named for what it is.
TEST(CacheRecord, WhatStandsInACacheFoldersPlaceIsNamedForWhatItIs) {
  tTestFileSystem T;
  ASSERT_EQ(mkfifo((T.Data + "/Pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("nowhere", (T.Data + "/Dangling").c_str()), 0);
  // This link names itself, so following it never arrives anywhere; the log must tell it from a
  // link whose target does not exist.
  ASSERT_EQ(symlink("Loop", (T.Data + "/Loop").c_str()), 0);
  T.Mirror();
  const struct {
    const char* Name;
    const char* Line;
  } Rows[] = {{"Pipe\\A.cached", "Cache folder Pipe is a FIFO: remove it"},
              {"Dangling\\A.cached", "Cache folder Dangling is a link that leads nowhere: remove it"},
              {"Loop\\A.cached", "Cache folder Loop is a link loop: remove it"}};
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    const size_t Before = TestLogLines().size();
    EXPECT_FALSE(CachePathClear(Row.Name));
    const std::vector<std::string> All = TestLogLines();
    ASSERT_EQ(All.size(), Before + 1);
    EXPECT_NE(All.back().find(Row.Line), std::string::npos) << All.back();
  }
}

TEST(CacheRecord, WrittenFilesReadBack) {
  tTestFileSystem T;
  T.Mirror();
  const tCacheKind Kind = {"TEST", 1};
  T.Make("Source.txt", "twelve bytes");
  T.Mirror();
  const tCacheSource Source = tCacheSource::OfFile("Source.txt");
  EXPECT_TRUE(Source.Present);
  ASSERT_EQ(Source.Files.size(), 1u);
  EXPECT_EQ(Source.Files[0].Size, 12);
  EXPECT_EQ(Source.Recorded(0).Checksum, ChecksumOf("twelve bytes"));
  EXPECT_FALSE(tCacheSource::OfFile("Missing.txt").Present);
  FileSystem->CreateDirs("Cache\\");
  // The length is given because the content holds a zero byte, at which a string made from the
  // bare literal would end.
  WriteCacheFile("Cache\\A.cached", Kind, Source, std::string("a\0b", 3));
  std::string Content;
  EXPECT_EQ(ReadCacheFile("Cache\\A.cached", Kind, Source, Content), "");
  EXPECT_EQ(Content, std::string("a\0b", 3));
  // The bytes on disk are those SealedCache builds, so the tests that seal in memory check the
  // same format that WriteCacheFile writes.
  EXPECT_EQ(T.Read("Cache/A.cached"), SealedCache(std::string("a\0b", 3), Kind, Source));
}

// A source is told by its exact size and time and its content's checksum: a
// file replaced within the same second, or dated before 1980, is another source; the time is UTC, so
// a change of time zone leaves the source as it was.
TEST(CacheRecord, ASourceIsIdentifiedToTheNanosecondInUTC) {
  tTestFileSystem T;
  T.Make("Source.txt", "twelve bytes");
  T.Mirror();
  // Gives Source.txt the same access and modification time and takes the source anew, leaving the
  // content as it is.
  const auto Dated = [&](time_t Seconds, long Nanoseconds) {
    const timespec Times[2] = {{Seconds, Nanoseconds}, {Seconds, Nanoseconds}};
    utimensat(AT_FDCWD, (T.Data + "/Source.txt").c_str(), Times, 0);
    return tCacheSource::OfFile("Source.txt");
  };
  const tCacheSource First = Dated(1700000000, 100);
  ASSERT_EQ(First.Files.size(), 1u);
  // Seconds and nanoseconds are joined in one number: 1700000000 times 1000000000, plus 100.
  EXPECT_EQ(First.Files[0].Time, 1700000000000000100);
  EXPECT_NE(Dated(1700000000, 101).Files, First.Files);
  // Both times lie in 1970. DOS dates begin in 1980, so a time kept as one could not hold these
  // two apart.
  EXPECT_NE(Dated(1, 0).Files, Dated(2, 0).Files);
  const std::string Zone = getenv("TZ") ? getenv("TZ") : "";
  // This zone is 14 hours ahead of UTC, so a time taken as local would not equal the first one.
  // tzset makes the C library read TZ again, and the old zone is put back below for the tests that
  // follow.
  setenv("TZ", "Pacific/Kiritimati", 1);
  tzset();
  EXPECT_EQ(Dated(1700000000, 100).Files[0].Time, First.Files[0].Time);
  Zone.empty() ? unsetenv("TZ") : setenv("TZ", Zone.c_str(), 1);
  tzset();
  // Another content of the same size, given the same time (as "cp -p" or an
  // archive of fixed dates gives it), is another source too.
  const tCacheKind Kind = {"TEST", 1};
  // Sealed while the file still holds the old words, so that the record belongs to them. The new
  // text is also 12 bytes long and gets the same time, which leaves the difference for the
  // checksum to tell.
  const std::string Cache = SealedCache("x", Kind, First);
  T.Make("Source.txt", "twelve BYTES");
  const tCacheSource Copied = Dated(1700000000, 100);
  EXPECT_EQ(Copied.Files[0].Time, First.Files[0].Time);
  EXPECT_EQ(Checked(Cache, Copied, Kind), "its source has changed since");
  // Every file counts; one that is not there leaves the source absent.
  tCacheSource Both = First;
  // A file added twice is kept twice. A missing one clears Present for the whole source, even
  // though its other files are there.
  Both.AddFile("Source.txt");
  EXPECT_EQ(Both.Files.size(), 2u);
  Both.AddFile("Missing.txt");
  EXPECT_FALSE(Both.Present);
}

// Anything but a regular file in a cache's place is neither read nor
// written: a FIFO would hold the open, a link may lead anywhere.
TEST(CacheRecord, ACacheThatIsNoRegularFileIsLeftAlone) {
  tTestFileSystem T;
  T.MakeDir("Cache");
  T.Make("Cache/Real.cached", "x");
  ASSERT_EQ(mkfifo((T.Data + "/Cache/Fifo.cached").c_str(), 0644), 0);
  // Reading /dev/zero never comes to an end, so this link must not be opened as a cache.
  // Link.cached leads to a regular file and is refused all the same: being a link decides, not
  // where it leads.
  std::filesystem::create_symlink("/dev/zero", T.Data + "/Cache/Zero.cached");
  std::filesystem::create_symlink("nowhere", T.Data + "/Cache/Dangling.cached");
  std::filesystem::create_symlink("Real.cached", T.Data + "/Cache/Link.cached");
  T.Mirror();
  const size_t Before = TestLogLines().size();
  const struct {
    const char* Name;
    const char* Kind;
  } Cases[] = {{"Fifo", "a FIFO"}, {"Zero", "a link"}, {"Dangling", "a link"}, {"Link", "a link"}};
  // The two rounds make eight refused calls but must leave only four lines, one for each name, in
  // the order of the first round.
  for (int Twice = 0; Twice < 2; ++Twice) {
    EXPECT_TRUE(CachePathClear("Cache\\Real.cached"));
    for (const auto& C : Cases) EXPECT_FALSE(CachePathClear("Cache\\" + std::string(C.Name) + ".cached")) << C.Name;
  }
  const std::vector<std::string> All = TestLogLines();
  const std::vector<std::string> Lines(All.begin() + static_cast<std::ptrdiff_t>(Before), All.end());
  ASSERT_EQ(Lines.size(), std::size(Cases));  // once each
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const std::string Name = Cases[I].Name;
    // The line gives the path twice, as the caller wrote it with backslashes and as it stands on
    // disk, so that the obstacle can be found.
    EXPECT_NE(Lines[I].find("Cache file Cache\\" + Name + ".cached (\"" + T.Data + "/Cache/" + Name + ".cached\") is " +
                            Cases[I].Kind + ": it is neither read nor written"),
              std::string::npos)
        << Lines[I];
  }
}

}  // namespace
