// A real virtual file system over a temporary game folder for the tests of
// the file system, its streams, the INI file and the readers of text: Make
// writes files under the data folder, Mirror (re)reads the tree and sets the
// global FileSystem, Map opens a text with the file mapper the loaders read.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "ChildProcess.h"
#include "F_FileStreams.h"
#include "F_VirtualFileSystem.h"
#include "Globals.h"
#include "Q_CacheRecord.h"
#include "WinOSSystem.h"

class tTestFileSystem {
public:
  explicit tTestFileSystem(const std::string& DataFolder = "data") : Data(Game / DataFolder) {
    mkdir(Data.c_str(), 0755);
    SavedOS = OSSystem;
    if (!OSSystem) OSSystem = &OS;
  }
  ~tTestFileSystem() {
    if (VFS) tQObject::DisposeObject(VFS);
    FileSystem = nullptr;
    OSSystem = SavedOS;
  }
  tTestFileSystem(const tTestFileSystem&) = delete;
  tTestFileSystem& operator=(const tTestFileSystem&) = delete;

  // Writes a file under the data folder ("/"-separated Path), making its folders.
  void Make(const std::string& Path, const std::string& Text = "") {
    for (size_t Slash = Path.find('/'); Slash != std::string::npos; Slash = Path.find('/', Slash + 1))
      mkdir((Data + "/" + Path.substr(0, Slash)).c_str(), 0755);
    WriteFile(Data + "/" + Path, Text);
  }
  void MakeDir(const std::string& Path) { mkdir((Data + "/" + Path).c_str(), 0755); }
  std::string Read(const std::string& Path) const { return ReadFile(Data + "/" + Path); }

  // Waits until the identity of the file Path of the data folder has settled
  // (a cache record keeps it only once the clock has moved on from the file's
  // last change), so that a record a load writes and one a test builds to
  // compare with it see the file alike, however busy the machine.
  void WaitUntilSettled(const std::string& Path) const {
    struct stat St;
    ASSERT_EQ(stat((Data + "/" + Path).c_str(), &St), 0) << Path;
    const int64_t Second = 1000000000;
    const tFileIdentity Identity{St.st_dev, St.st_ino, St.st_ctim.tv_sec * Second + St.st_ctim.tv_nsec};
    for (timespec Now{};; usleep(1000)) {
      clock_gettime(CLOCK_REALTIME, &Now);
      if (IdentitySettled(Identity, Now.tv_sec * Second + Now.tv_nsec)) return;
    }
  }

  // A fresh file system rooted at "<game>/Data\", the global FileSystem.
  tVirtualFileSystem& Mirror() {
    if (VFS) tQObject::DisposeObject(VFS);
    VFS = NewObject<tVirtualFileSystem>();
    FileSystem = VFS;
    VFS->SetRootDir(Game.Path() + "/Data\\");
    return *VFS;
  }

  // Writes Text to the file Name of the data folder and opens it with the
  // file mapper; the caller ends the stream with DonePlain.
  tIFileMapper* Map(const std::string& Name, const std::string& Text) {
    Make(Name, Text);
    if (!VFS) Mirror();
    auto* Mapper = new tIFileMapper;
    Mapper->Init(Name, FSTREAM_HALTONERRORS);
    return Mapper;
  }

  tTempDir Game;
  std::string Data;  // the data folder as the system names it
  tVirtualFileSystem* VFS = nullptr;

private:
  tWinOSSystem OS;
  tOSSystem* SavedOS = nullptr;
};
