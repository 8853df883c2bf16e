#include "R_GLULibrary.h"

#include <dlfcn.h>

tGLUEntryPoints GLU;

namespace {

template <class tEntry>
bool ResolveGLUEntry(void* Library, tEntry& Entry, const char* Name) {
  Entry = reinterpret_cast<tEntry>(dlsym(Library, Name));
  return Entry != nullptr;
}

}  // namespace

bool LoadGLULibrary() {
  // Kept open for the program's life: its entry points are called from any
  // later frame, and a second call finds the same handle.
  static void* Library = dlopen("libGLU.so.1", RTLD_NOW | RTLD_LOCAL);
  if (Library == nullptr) return false;
  bool Found = ResolveGLUEntry(Library, GLU.gluBuild2DMipmaps, "gluBuild2DMipmaps");
  Found = ResolveGLUEntry(Library, GLU.gluBuild3DMipmaps, "gluBuild3DMipmaps") && Found;
  return Found;
}
