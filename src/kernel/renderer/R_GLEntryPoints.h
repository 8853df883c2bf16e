// The OpenGL entry points the engine calls, resolved by name at run time:
// the engine links no GL library, it asks the one SDL loaded for the window.
// LoadGLEntryPoints runs once a GL context is current; calls then go through
// the table GL, e.g. GL.glBitmap(...). A unit that needs another entry point
// adds its field here and its line to LoadGLEntryPoints; an entry point
// that gl.h does not declare takes its PFN...PROC type from glext.h.
#pragma once

#include <GL/gl.h>  // for the types and enumerants; no entry point is linked
#include <GL/glext.h>  // the types of the entry points gl.h does not declare (PFN...PROC)

struct tGLEntryPoints {
  PFNGLBINDFRAMEBUFFERPROC glBindFramebuffer = nullptr;
  PFNGLBINDRENDERBUFFERPROC glBindRenderbuffer = nullptr;
  decltype(&::glBitmap) glBitmap = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC glCheckFramebufferStatus = nullptr;
  decltype(&::glCopyTexImage2D) glCopyTexImage2D = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC glDeleteFramebuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC glDeleteRenderbuffers = nullptr;
  decltype(&::glEndList) glEndList = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC glFramebufferRenderbuffer = nullptr;
  PFNGLGENERATEMIPMAPPROC glGenerateMipmap = nullptr;
  PFNGLGENFRAMEBUFFERSPROC glGenFramebuffers = nullptr;
  PFNGLGENRENDERBUFFERSPROC glGenRenderbuffers = nullptr;
  decltype(&::glGetIntegerv) glGetIntegerv = nullptr;
  decltype(&::glGetString) glGetString = nullptr;
  PFNGLISFRAMEBUFFERPROC glIsFramebuffer = nullptr;
  decltype(&::glNewList) glNewList = nullptr;
  decltype(&::glPixelStorei) glPixelStorei = nullptr;
  PFNGLPOINTPARAMETERFARBPROC glPointParameterfARB = nullptr;
  decltype(&::glPopClientAttrib) glPopClientAttrib = nullptr;
  decltype(&::glPushClientAttrib) glPushClientAttrib = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC glRenderbufferStorage = nullptr;
  decltype(&::glViewport) glViewport = nullptr;
};

extern tGLEntryPoints GL;

// Resolves every entry point of GL; false when one of them is missing.
bool LoadGLEntryPoints();
