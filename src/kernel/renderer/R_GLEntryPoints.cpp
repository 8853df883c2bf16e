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
  Q_RESOLVE(glBindFramebuffer);
  Q_RESOLVE(glBindRenderbuffer);
  Q_RESOLVE(glBitmap);
  Q_RESOLVE(glCheckFramebufferStatus);
  Q_RESOLVE(glCopyTexImage2D);
  Q_RESOLVE(glDeleteFramebuffers);
  Q_RESOLVE(glDeleteRenderbuffers);
  Q_RESOLVE(glEndList);
  Q_RESOLVE(glFramebufferRenderbuffer);
  Q_RESOLVE(glGenerateMipmap);
  Q_RESOLVE(glGenFramebuffers);
  Q_RESOLVE(glGenRenderbuffers);
  Q_RESOLVE(glGetIntegerv);
  Q_RESOLVE(glGetString);
  Q_RESOLVE(glIsFramebuffer);
  Q_RESOLVE(glNewList);
  Q_RESOLVE(glPixelStorei);
  Q_RESOLVE(glPointParameterfARB);
  Q_RESOLVE(glPopClientAttrib);
  Q_RESOLVE(glPushClientAttrib);
  Q_RESOLVE(glRenderbufferStorage);
  Q_RESOLVE(glViewport);
  return Found;
}
