// The set-up the fuzz targets share: a silent logger, the OS services and a
// virtual file system over a fresh data folder in memory (/dev/shm where the
// machine has it), removed when the fuzzer ends; inputs read from memory as a
// mapped file reads; and a logger whose fatal path throws. The targets map
// their inputs straight from memory; only what must go through a file (the
// file stream, a file written and read back) uses the data folder.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "C_Logger.h"
#include "F_FileStreams.h"
#include "F_VirtualFileSystem.h"
#include "Globals.h"
#include "P_XQML.h"
#include "WinOSSystem.h"

// The data folder with its StdConfig folder, made and mirrored on the first call.
inline const std::string& FuzzDataFolder() {
  static const std::string Data = [] {
    auto* Log = new tCoreLogger;
    Log->Init("", LOG_DISABLED);
    Logger = Log;
    OSSystem = new tWinOSSystem;
    struct stat Shm;
    std::string Template = stat("/dev/shm", &Shm) == 0 && S_ISDIR(Shm.st_mode) ? "/dev/shm" : "/tmp";
    Template += "/quendarvik-fuzz-XXXXXX";
    char* Game = Template.data();
    if (!mkdtemp(Game)) abort();
    static const std::string GameFolder = Game;
    std::atexit([] { std::filesystem::remove_all(GameFolder); });
    const std::string Path = std::string(Game) + "/data";
    mkdir(Path.c_str(), 0755);
    mkdir((Path + "/StdConfig").c_str(), 0755);
    FileSystem = NewObject<tVirtualFileSystem>();
    FileSystem->SetRootDir(Path + "\\");
    return Path;
  }();
  return Data;
}

// Writes the input to Name ("/"-separated) under the data folder, in one
// write: a stdio stream would allocate and fill a buffer for every input.
inline void WriteFuzzFile(const std::string& Name, const uint8_t* Data, size_t Size) {
  const int F = open((FuzzDataFolder() + "/" + Name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (F < 0) abort();
  if (Size && write(F, Data, Size) != static_cast<ssize_t>(Size)) abort();
  close(F);
}

// Makes shaders\box.shader, the shader file the mesh seeds name, on the first
// call and tells the file system of it.
inline void MakeFuzzShaderFile() {
  static const bool Made = [] {
    mkdir((FuzzDataFolder() + "/shaders").c_str(), 0755);
    WriteFuzzFile("shaders/box.shader", nullptr, 0);
    FileSystem->LearnEntry("shaders\\box.shader");
    return true;
  }();
  (void)Made;
}

// What a loader's fatal path throws in the fuzz targets that install the
// throwing logger, so that one refused input does not end the fuzzer.
struct tRefused {};

class tThrowingLogger : public tCoreLogger {
public:
  [[noreturn]] void DoFatal(const std::string&) override { throw tRefused(); }
};

// Makes the throwing logger the global one, after the data folder exists. The
// data folder's own logger is kept reachable, as the file system's trail
// refers to it.
inline void UseThrowingLogger() {
  static tLoggingDevice* FolderLogger = (FuzzDataFolder(), Logger);
  (void)FolderLogger;
  static tThrowingLogger* Log = [] {
    auto* L = new tThrowingLogger;
    L->Init("", LOG_DISABLED);
    return L;
  }();
  Logger = Log;
}

// Reads the input as an XQML tree, as the resource loaders read a mapped
// file; nil when the reader refused it (it reports and goes on).
inline tResourceFileNode* ReadFuzzTree(const uint8_t* Data, size_t Size) {
  tIFileMapper Stream;
  Stream.InitInMemory("input", Data, static_cast<int32_t>(Size));
  tParser* P = Stream.GetParser();
  tFileXQMLTreeBuilder B;
  B.Init(P, FSTREAM_REAPORTERRORS);
  tResourceFileNode* Tree = B.GetTree();
  B.Done();
  DonePlain(P);
  Stream.Done();
  return Tree;
}
