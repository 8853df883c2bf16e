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
  // reason goes to the log, its code to the system's last error).
  void Init(const std::string& FileName);
  void Done() override;
  void GetProc(void*& P, const std::string& Name) override;

  void* Handle = nullptr;
  std::string FileName;
};

class tWinOSSystem : public tOSSystem {
public:
  std::string GetOSVersion() override;
  tOSLibrary* LoadLibrary(const std::string& FileName) override;
  int32_t GetSysLastError() override;
  void FindFirst(const std::string& Mask, tSearchRec& SearchRec) override;
  void FindNext(tSearchRec& SearchRec) override;
  // The heap's free top, populated on all CPUs (PrepareHeap).
  void PrepareMemory(size_t Bytes) override;
};

// Name + " " + major.minor.build, the numbers read from the front of a
// release text such as "6.1.0-18-amd64" (missing ones are 0).
std::string OSVersionText(const std::string& SystemName, const std::string& Release);
