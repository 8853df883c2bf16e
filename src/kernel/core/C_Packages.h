// Package libraries: shared objects in the data folder's "Packages\" that
// bring classes of their own or patch the engine's. The engine hands each one
// the record of its global services and heap; the package hands back one class
// record per class. The three exports a package defines, with C linkage:
//   bool    InitPackage(tPluginAPIStruct* API);
//   int32_t GetPackageContent();
//   tQClass GetPackage(int32_t Index);      // Index 1..GetPackageContent()
#pragma once

#include <cstddef>
#include <cstdint>

#include "O_Object.h"

class tLinker;
class tLoggingDevice;
class tOutputDevice;
class tEngine;
class tOSSystem;
class tFileSystem;
class tMathServer;
class tVarsManager;
class tConsole;
class tResourcesManager;
class tINIFile;

#pragma pack(push, 1)
// The engine's heap, so that both sides of the library boundary allocate and
// free from one heap.
struct TMemoryManager {
  uint8_t NeedLock;
  uint8_t Padding[3];
  void* (*GetMem)(size_t Size);
  void (*FreeMem)(void* P);
  void (*FreeMemSize)(void* P, size_t Size);
  void* (*AllocMem)(size_t Size);  // zero-filled
  void* (*ReallocMem)(void* P, size_t Size);
  size_t (*MemSize)(void* P);
  void* (*GetHeapStatus)();
};

// Pointer fields are 8 bytes on x86-64, so the packed record is 408 bytes. The
// fields keep the names with a leading underscore that packages know them by.
struct tPluginAPIStruct {
  int32_t _Size;
  tCountedStr<255> _EngineVersion;
  tLinker* _Linker;
  tLoggingDevice* _Logger;
  tOutputDevice* _Warning;
  tEngine* _Engine;
  tOSSystem* _OSSystem;
  tFileSystem* _FileSystem;
  tMathServer* _MathServer;
  tVarsManager* _EngineVars;
  tConsole* _Console;
  tResourcesManager* _Resources;
  TMemoryManager _MemoryManager;
  tINIFile* _EngineINI;
};
#pragma pack(pop)
static_assert(sizeof(TMemoryManager) == 60);
static_assert(sizeof(tPluginAPIStruct) == 408);

using tInitPackageProc = bool (*)(tPluginAPIStruct* API);
using tGetPackageContentProc = int32_t (*)();
using tGetPackageProc = tQClass (*)(int32_t Index);

// The record of the current globals and heap, as a package receives it.
tPluginAPIStruct MakePluginAPI();
