/*
 * Fills the table GL through SDL's lookup by name.
 */
#include "R_GLEntryPoints.h"

#include <SDL.h>

tGLEntryPoints GL;

namespace {

template <class tEntry>
bool ResolveGLEntry(tEntry& Entry, const char* Name) {
  Entry = reinterpret_cast<tEntry>(SDL_GL_GetProcAddress(Name));
  return Entry != nullptr;
}

}  // namespace

bool LoadGLEntryPoints() {
  bool Found = true;
// Resolving stands left of &&, so one missing entry never skips the rest.
#define Q_GL_RESOLVE(Type, Name) Found = ResolveGLEntry(GL.Name, #Name) && Found;
  Q_GL_ENTRY_POINTS(Q_GL_RESOLVE)
#undef Q_GL_RESOLVE
  return Found;
}
