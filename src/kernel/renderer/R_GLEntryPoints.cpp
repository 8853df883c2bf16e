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
  Q_RESOLVE(glBeginQueryARB);
  Q_RESOLVE(glBitmap);
  Q_RESOLVE(glClear);
  Q_RESOLVE(glClearColor);
  Q_RESOLVE(glDeleteQueriesARB);
  Q_RESOLVE(glEnableClientState);
  Q_RESOLVE(glEndList);
  Q_RESOLVE(glEndQueryARB);
  Q_RESOLVE(glFinish);
  Q_RESOLVE(glGenQueriesARB);
  Q_RESOLVE(glGetFloatv);
  Q_RESOLVE(glGetIntegerv);
  Q_RESOLVE(glGetQueryObjectivARB);
  Q_RESOLVE(glLineWidth);
  Q_RESOLVE(glNewList);
  Q_RESOLVE(glPixelStorei);
  Q_RESOLVE(glPolygonMode);
  Q_RESOLVE(glPopClientAttrib);
  Q_RESOLVE(glPushClientAttrib);
  Q_RESOLVE(glReadBuffer);
  Q_RESOLVE(glReadPixels);
  return Found;
}
