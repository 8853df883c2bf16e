// tWinOSSystem and tWinOSLibrary: the OS services behind the global OSSystem,
// on POSIX. The version text comes from uname, libraries from dlopen, file
// searches from opendir/readdir with the engine's Windows-style masks
// ("*.*" takes every name, letters match without regard to case). Engine paths
// may use "\" as the folder separator; tFileSystem::LinuxPath turns it into "/".
#pragma once

#include <cstdint>
#include <string>

#include "O_OSSystem.h"

class tWinOSLibrary : public tOSLibrary {
public:
  using tOSLibrary::Init;
  // Loads FileName; Handle stays nil when the system cannot load it (the
  // reason goes to Error and the log, its code to the system's last error).
  // The file is checked before the dynamic loader sees it: a regular file
  // holding an ELF header and program headers whose parts all lie within the
  // file. The loader maps a segment past the end of a file cut short, and the
  // first read of it faults; a FIFO would block its opening for ever.
  void Init(const std::string& FileName);
  void Done() override;
  void GetProc(void*& P, const std::string& Name) override;

  void* Handle = nullptr;
  std::string FileName;
  std::string Error;  // why the library was not loaded
};

class tWinOSSystem : public tOSSystem {
public:
  std::string GetOSVersion() override;
  tOSLibrary* LoadLibrary(const std::string& FileName) override;
  std::string GetLibraryError() override { return LibraryError; }
  int32_t GetSysLastError() override;
  void FindFirst(const std::string& Mask, tSearchRec& SearchRec) override;
  void FindNext(tSearchRec& SearchRec) override;
  // The heap's free top, populated on all CPUs (PrepareHeap).
  void PrepareMemory(size_t Bytes) override;

private:
  std::string LibraryError;  // of the last LoadLibrary
};

// Why the file at Path (a system path) cannot be handed to the dynamic
// loader, or the empty string; Errno gets the matching system error code.
std::string LibraryFileProblem(const std::string& Path, int& Errno);

// Name + " " + major.minor.build, the numbers read from the front of a
// release text such as "6.1.0-18-amd64" (missing ones are 0).
std::string OSVersionText(const std::string& SystemName, const std::string& Release);
