#include "R_GLEntryPoints.h"

#include <SDL.h>

tGLEntryPoints GL;

namespace {

template <class tEntry>
bool Resolve(tEntry& Entry, const char* Name) {
  Entry = reinterpret_cast<tEntry>(SDL_GL_GetProcAddress(Name));
  return Entry != nullptr;
}

}  // namespace

#define Q_RESOLVE(Name) Found = Resolve(GL.Name, #Name) && Found

bool LoadGLEntryPoints() {
  bool Found = true;
  Q_RESOLVE(glBitmap);
  Q_RESOLVE(glEndList);
  Q_RESOLVE(glNewList);
  Q_RESOLVE(glPixelStorei);
  Q_RESOLVE(glPopClientAttrib);
  Q_RESOLVE(glPushClientAttrib);
  return Found;
}
