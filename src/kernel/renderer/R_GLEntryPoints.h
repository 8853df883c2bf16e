// The OpenGL entry points the engine calls, resolved by name at run time:
// the engine links no GL library, it asks the one SDL loaded for the window.
// LoadGLEntryPoints runs once a GL context is current; calls then go through
// the table GL, e.g. GL.glBitmap(...). A unit that needs another entry point
// adds its field here and its line to LoadGLEntryPoints.
#pragma once

#include <GL/gl.h>  // for the types and enumerants; no entry point is linked
#include <GL/glext.h>  // the types of the extension entry points

struct tGLEntryPoints {
  PFNGLBEGINQUERYARBPROC glBeginQueryARB = nullptr;
  decltype(&::glBitmap) glBitmap = nullptr;
  decltype(&::glClear) glClear = nullptr;
  decltype(&::glClearColor) glClearColor = nullptr;
  PFNGLDELETEQUERIESARBPROC glDeleteQueriesARB = nullptr;
  decltype(&::glEnableClientState) glEnableClientState = nullptr;
  decltype(&::glEndList) glEndList = nullptr;
  PFNGLENDQUERYARBPROC glEndQueryARB = nullptr;
  decltype(&::glFinish) glFinish = nullptr;
  PFNGLGENQUERIESARBPROC glGenQueriesARB = nullptr;
  decltype(&::glGetFloatv) glGetFloatv = nullptr;
  decltype(&::glGetIntegerv) glGetIntegerv = nullptr;
  PFNGLGETQUERYOBJECTIVARBPROC glGetQueryObjectivARB = nullptr;
  decltype(&::glLineWidth) glLineWidth = nullptr;
  decltype(&::glNewList) glNewList = nullptr;
  decltype(&::glPixelStorei) glPixelStorei = nullptr;
  decltype(&::glPolygonMode) glPolygonMode = nullptr;
  decltype(&::glPopClientAttrib) glPopClientAttrib = nullptr;
  decltype(&::glPushClientAttrib) glPushClientAttrib = nullptr;
  decltype(&::glReadBuffer) glReadBuffer = nullptr;
  decltype(&::glReadPixels) glReadPixels = nullptr;
};

extern tGLEntryPoints GL;

// Resolves every entry point of GL; false when one of them is missing.
bool LoadGLEntryPoints();
