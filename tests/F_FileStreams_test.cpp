#include "F_FileStreams.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "ChildProcess.h"
#include "F_VirtualFileSystem.h"
#include "TestFileSystem.h"

// The calls of fsync in this test program, counted: its own definition comes
// before the C library's, which it then calls.
int FsyncCalls = 0;
extern "C" int fsync(int File) {
  ++FsyncCalls;
  static const auto Real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  return Real(File);
}

namespace {

std::vector<std::string> AllLines(tIStream& S) {
  std::vector<std::string> Lines;
  std::string Line;
  while (!S.Eof()) {
    S.ReadLine(Line);
    Lines.push_back(Line);
  }
  return Lines;
}

tIFileMapper* Mapper(const std::string& Name) {
  auto* M = new tIFileMapper;
  M->Init(Name, FSTREAM_HALTONERRORS);
  return M;
}

tFileStream* Stream(const std::string& Name, tFStreamType Type) {
  auto* S = new tFileStream;
  S->Init(Name, Type, FSTREAM_HALTONERRORS);
  return S;
}

TEST(FileStreams, MapperBlockReadsUpToTheEnd) {
  tTestFileSystem T;
  T.Make("ten.bin", "0123456789");
  T.Mirror();
  tIFileMapper* M = Mapper("TEN.BIN");
  char Buffer[100] = {};
  M->BlockRead(Buffer, 10);
  EXPECT_EQ(std::string(Buffer, 10), "0123456789");
  EXPECT_TRUE(M->Eof());
  EXPECT_EQ(M->GetPosition(), 11);  // 1-based
  ExpectFatal([&] { M->BlockRead(Buffer, 1); },
              "tIFileMapper(" + T.Data + "\\ten.bin). BlockRead: reading past the end of file: \r"
              "Position: 10\rCount   : 1\rSize    : 10");
  M->Seek(-1);
  ExpectFatal([&] { M->BlockRead(Buffer, 1); }, "Position: -1");
  M->Seek(5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(M->MapStreamFromCurrentPos()), 5), "56789");
  int32_t Actual = 0;
  M->Seek(0);
  M->BlockRead(Buffer, 100, Actual);
  EXPECT_EQ(Actual, 10);
  M->BlockRead(Buffer, 100, Actual);
  EXPECT_EQ(Actual, 0);
  DonePlain(M);
}

TEST(FileStreams, ReadLineOfBothStreams) {
  const std::string Long(300, 'y');
  const struct {
    std::string File;
    std::vector<std::string> Mapped, Streamed;
  } Cases[] = {
      {"a\r\nb", {"a", "b"}, {"a", "b"}},
      {"a\nb", {"a", "b"}, {"a", "b"}},
      {"a\rb", {"a", "b"}, {"ab"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}, {"a", "", "b"}},
      {"a\n\nb\n", {"a", "", "b"}, {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}, {"a", "b"}},  // LF CR is two line ends for the mapper
      // A byte-order mark opens the mapper's first line only.
      {"\xEF\xBB\xBF[Core]\nA=\xEF\xBB\xBF", {"[Core]", "A=\xEF\xBB\xBF"}, {"\xEF\xBB\xBF[Core]", "A=\xEF\xBB\xBF"}},
      {"\xEF\xBB\xBF", {""}, {"\xEF\xBB\xBF"}},
      {Long + "\r\nz", {Long.substr(0, 255), "z"}, {Long.substr(0, 255), Long.substr(255), "z"}},
      {Long + "\nz", {Long.substr(0, 255), "z"}, {Long.substr(0, 255), Long.substr(255), "z"}},
  };
  tTestFileSystem T;
  T.Make("lines.txt");
  T.Make("empty.txt");
  T.Mirror();
  for (const auto& C : Cases) {
    WriteFile(T.Data + "/lines.txt", C.File);
    tIFileMapper* M = Mapper("lines.txt");
    EXPECT_EQ(AllLines(*M), C.Mapped) << C.File;
    DonePlain(M);
    tFileStream* S = Stream("lines.txt", FSTREAM_RESET);
    EXPECT_EQ(AllLines(*S), C.Streamed) << C.File;
    DonePlain(S);
  }
  tIFileMapper* Empty = Mapper("empty.txt");
  EXPECT_TRUE(Empty->Eof());
  EXPECT_EQ(Empty->MapStream(), nullptr);
  DonePlain(Empty);
}

TEST(FileStreams, WritingAndReadingAFileStream) {
  tTestFileSystem T;
  T.Make("out.txt", "old");
  T.Mirror();
  tFileStream* W = Stream("out.txt", FSTREAM_REWRITE);
  W->WriteLine("");
  W->WriteLine("key=value");
  W->BlockWrite("xy", 2);
  EXPECT_EQ(W->GetPosition(), 15);
  EXPECT_EQ(W->GetSize(), 15);
  // A rewrite goes to a file beside the old one, which stays whole until the stream is done.
  EXPECT_EQ(T.Read("out.txt"), "old");
  EXPECT_EQ(T.Read("out.txt.tmp"), "\r\nkey=value\r\nxy");
  DonePlain(W);
  EXPECT_EQ(T.Read("out.txt"), "\r\nkey=value\r\nxy");
  EXPECT_FALSE(std::filesystem::exists(T.Data + "/out.txt.tmp"));

  tFileStream* R = Stream("OUT.txt", FSTREAM_RESET);  // not in the tree: found on disk
  char Buffer[16] = {};
  R->Seek(2);
  R->BlockRead(Buffer, 13);
  EXPECT_EQ(std::string(Buffer, 13), "key=value\r\nxy");
  EXPECT_TRUE(R->Eof());
  ExpectFatal([&] { R->BlockRead(Buffer, 1); },
              "tFileStream(OUT.txt).BlockRead: reading past the end of file");
  int32_t Time = 0;
  R->GetFTime(Time);
  EXPECT_NE(Time, 0);
  DonePlain(R);
}

TEST(FileStreams, ARewriteWaitsForTheDiskUnlessItIsACache) {
  tTestFileSystem T;
  T.Make("kept.txt", "old");
  T.Make("kept.cached", "old");
  tVirtualFileSystem& VFS = T.Mirror();
  struct tCase {
    const char* Name;
    tFileWritingFlags Flags;
    int Syncs;
  } Cases[] = {{"kept.txt", {WF_HALTONERRORS, WF_OVERWRITE}, 1},
               {"kept.cached", {WF_HALTONERRORS, WF_OVERWRITE, WF_CACHE}, 0}};
  for (const tCase& C : Cases) {
    tStream* W = VFS.CreateFileWriter(C.Name, C.Flags);
    W->BlockWrite("new", 3);
    FsyncCalls = 0;
    DonePlain(W);
    EXPECT_EQ(FsyncCalls, C.Syncs) << C.Name;
    // Either way the new file takes the old one's name whole.
    EXPECT_EQ(T.Read(C.Name), "new") << C.Name;
    EXPECT_FALSE(std::filesystem::exists(T.Data + "/" + C.Name + ".tmp")) << C.Name;
  }
}

TEST(FileStreams, OpeningErrors) {
  tTestFileSystem T;
  T.Make("a::b", "there");
  T.MakeDir("folder");
  T.Mirror();
  ExpectFatal([] { Mapper("StdConfig\\missing.ini"); },
              "Error code: 2 <File not found> \"" + T.Data + "/StdConfig/missing.ini\"");
  ExpectFatal([] { Mapper("a::b"); }, "This implementation doen't support virtual files");
  ExpectFatal([] { Mapper("folder"); }, "Error code: 5 <File access denied> \"" + T.Data + "/folder\": it is a folder");
  ExpectFatal([] { Stream("missing.txt", FSTREAM_RESET); },
              "Unable to open file: \"missing.txt\". Error code: 2 File not found");
  ExpectFatal([] { Stream("nofolder\\x.txt", FSTREAM_REWRITE); },
              "Unable to open file: \"nofolder\\x.txt\". Error code: 2 File not found");

  auto* Reported = new tFileStream;
  Reported->Init("missing.txt", FSTREAM_RESET, FSTREAM_REAPORTERRORS);
  EXPECT_EQ(Reported->IOError, 2);
  EXPECT_TRUE(Reported->Eof());
  DonePlain(Reported);
}

// Only a regular file is read: anything else in a file's place is refused
// at once, without an open that could wait (a FIFO with no writer would
// hold the engine for ever), naming the path and what is there.
TEST(FileStreams, TheMapperReadsRegularFilesOnly) {
  tTestFileSystem T;
  T.Make("real.txt", "text");
  T.MakeDir("folder");
  T.Mirror();
  ASSERT_EQ(mkfifo((T.Data + "/pipe.cfg").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", T.Data + "/zero.cfg");
  std::filesystem::create_symlink("real.txt", T.Data + "/link.txt");
  const int Socket = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  const std::string SocketPath = T.Data + "/socket.cfg";
  ASSERT_LT(SocketPath.size(), sizeof Address.sun_path);
  std::strcpy(Address.sun_path, SocketPath.c_str());
  ASSERT_EQ(bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
  const std::string Denied = "Error code: 5 <File access denied> \"";
  const struct {
    const char* Name;
    std::string Message;
  } Cases[] = {
      {"pipe.cfg", Denied + T.Data + "/pipe.cfg\": it is a FIFO, not a file to read"},
      {"zero.cfg", Denied + T.Data + "/zero.cfg\": it is a device, not a file to read"},
      {"socket.cfg", Denied + T.Data + "/socket.cfg\": it is a socket, not a file to read"},
      {"folder\\", Denied + T.Data + "/folder\": it is a folder, not a file to read"},
      {"", "Error code: 2 <File not found> \"\": the file name is empty"},
  };
  for (size_t Row = 0; const auto& C : Cases) {
    const std::string Name = C.Name;
    ExpectFatal([&] { Mapper(Name); }, C.Message, Name, AtRow(Row++));
  }
  // A link to a regular file inside reads as the file.
  tIFileMapper* M = Mapper("link.txt");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(M->MapStream()), 4), "text");
  DonePlain(M);
  close(Socket);
}

// A child whose files may not grow past Limit bytes: a longer write fails
// with EFBIG, as on a full disk (SIGXFSZ ignored, so write returns the error).
void LimitFileSize(rlim_t Limit) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit R{Limit, Limit};
  setrlimit(RLIMIT_FSIZE, &R);
}

TEST(FileStreams, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
  tTestFileSystem T;
  T.Make("big.txt", "old");
  T.Mirror();
  const std::string Block(4096, 'z');
  ExpectFatal(
      [&] {
        LimitFileSize(1024);
        tFileStream* W = Stream("big.txt", FSTREAM_REWRITE);
        W->BlockWrite(Block.data(), static_cast<int32_t>(Block.size()));
        DonePlain(W);
      },
      "Unable to write file: \"big.txt\". File too large");
  EXPECT_EQ(T.Read("big.txt"), "old");
  EXPECT_FALSE(std::filesystem::exists(T.Data + "/big.txt.tmp"));

  // Reported instead of ending the program: the code is kept, the stream closed, nothing replaced.
  const auto R = RunInChild([&] {
    LimitFileSize(1024);
    auto* W = new tFileStream;
    W->Init("big.txt", FSTREAM_REWRITE, FSTREAM_REAPORTERRORS);
    W->BlockWrite(Block.data(), static_cast<int32_t>(Block.size()));
    printf("%d %d\n", W->IOError, W->Eof());
    DonePlain(W);
  });
  EXPECT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_EQ(R.Out, "1 1\n");
  EXPECT_EQ(T.Read("big.txt"), "old");
  EXPECT_FALSE(std::filesystem::exists(T.Data + "/big.txt.tmp"));
}

// What a crashed run left where a rewrite writes first (a file, an empty
// folder, a link that could lead out) is removed and the file written; a
// folder that still holds files ends the write naming it and why, the old
// file whole. So it is for each file the engine rewrites.
TEST(FileStreams, ALeftoverWhereARewriteWritesFirstIsRemovedOrNamed) {
  tTestFileSystem T;
  tTempDir Outside;
  WriteFile(Outside / "victim", "keep");
  const std::string Victim = Outside / "victim";
  const struct {
    const char* Name;  // virtual
    std::function<void(const std::string&)> Leave;  // given the temporary's path
    bool Removed;
  } Cases[] = {
      {"StdConfig\\engine.ini", [](const std::string& P) { WriteFile(P, "half"); }, true},
      {"Cache\\Textures\\X.cached", [](const std::string& P) { std::filesystem::create_directory(P); }, true},
      {"ScreenShots\\shot0000.bmp", [&](const std::string& P) { std::filesystem::create_symlink(Victim, P); }, true},
      {"StdConfig\\engine.ini", [](const std::string& P) { WriteFile(P + "/inside", ""); }, false},
      {"Cache\\Textures\\X.cached", [](const std::string& P) { WriteFile(P + "/a/b", ""); }, false},
      {"ScreenShots\\shot0000.bmp", [](const std::string& P) { WriteFile(P + "/shot0000.bmp", ""); }, false},
  };
  for (size_t Row = 0; Row < std::size(Cases); ++Row) {
    const auto& C = Cases[Row];
    std::string Path = C.Name;
    std::replace(Path.begin(), Path.end(), '\\', '/');
    T.Make(Path, "old");
    const std::string Temporary = T.Data + "/" + Path + ".tmp";
    C.Leave(Temporary);
    T.Mirror();
    const auto Write = [&] {
      tFileStream* W = Stream(C.Name, FSTREAM_REWRITE);
      W->BlockWrite("new", 3);
      DonePlain(W);
    };
    if (C.Removed) {
      Write();
      EXPECT_EQ(T.Read(Path), "new") << C.Name;
    } else {
      ExpectFatal(Write,
                  "Unable to open file: \"" + std::string(C.Name) + "\". Error code: 1 (the file is written first to \"" +
                      Temporary + "\", where a folder holding files was left and cannot be removed: Directory not "
                      "empty)\r\n",
                  C.Name, AtRow(Row));
      EXPECT_EQ(T.Read(Path), "old") << C.Name;
    }
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(Temporary)), !C.Removed) << C.Name;
    std::filesystem::remove_all(Temporary);
  }
  EXPECT_EQ(ReadFile(Victim), "keep");
}

TEST(FileStreams, ErrorNumbers) {
  const struct {
    int Errno;
    int32_t Code;
    const char* Text;
  } Cases[] = {{ENOENT, 2, "File not found"}, {ENOTDIR, 3, "Path not found"}, {EMFILE, 4, "Too many open files"},
               {EACCES, 5, "File access denied"}, {EBADF, 6, "Invalid file handle"}, {EIO, 1, ""}};
  for (const auto& C : Cases) {
    EXPECT_EQ(WinErrorCode(C.Errno), C.Code) << C.Errno;
    EXPECT_EQ(IOErrorText(C.Code), C.Text) << C.Errno;
  }
}

}  // namespace
