/*
 * Builds the record a package receives, pairing the engine's global service pointers with thin
 * wrappers over the C heap.
 */
#include "C_Packages.h"

#include <malloc.h>

#include <cstdlib>

#include "Globals.h"

namespace {

void* HeapGetMem(size_t Size) { return malloc(Size); }
void HeapFreeMem(void* P) { free(P); }
void HeapFreeMemSize(void* P, size_t) { free(P); }
void* HeapAllocMem(size_t Size) { return calloc(1, Size); }
void* HeapReallocMem(void* P, size_t Size) { return realloc(P, Size); }
// May exceed the size asked for, since malloc can round a block up.
size_t HeapMemSize(void* P) { return malloc_usable_size(P); }
void* HeapGetHeapStatus() { return nullptr; }  // no status is kept

}  // namespace

// Copies the pointers as they stand at the call, so a global assigned later does not reach a
// record already made.
tPluginAPIStruct MakePluginAPI() {
  tPluginAPIStruct API{};
  API._Size = sizeof(tPluginAPIStruct);
  API._EngineVersion.Set(EngineVersion);
  API._Linker = Linker;
  API._Logger = Logger;
  API._Warning = Warning;
  API._Engine = Engine;
  API._OSSystem = OSSystem;
  API._FileSystem = FileSystem;
  API._MathServer = MathServer;
  API._EngineVars = EngineVars;
  API._Console = Console;
  API._Resources = Resources;
  // Filled by position, so the order must match TMemoryManager's fields.
  API._MemoryManager = {0, {0, 0, 0}, HeapGetMem, HeapFreeMem, HeapFreeMemSize, HeapAllocMem,
                        HeapReallocMem, HeapMemSize, HeapGetHeapStatus};
  API._EngineINI = EngineINI;
  return API;
}
