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
  decltype(&::glCallLists) glCallLists = nullptr;
  decltype(&::glClear) glClear = nullptr;
  decltype(&::glClearColor) glClearColor = nullptr;
  decltype(&::glClearDepth) glClearDepth = nullptr;
  decltype(&::glClipPlane) glClipPlane = nullptr;
  decltype(&::glColor4f) glColor4f = nullptr;
  decltype(&::glColor4fv) glColor4fv = nullptr;
  decltype(&::glColorMask) glColorMask = nullptr;
  decltype(&::glDeleteLists) glDeleteLists = nullptr;
  PFNGLDELETEQUERIESARBPROC glDeleteQueriesARB = nullptr;
  decltype(&::glDepthMask) glDepthMask = nullptr;
  decltype(&::glDisable) glDisable = nullptr;
  decltype(&::glEnable) glEnable = nullptr;
  decltype(&::glEnableClientState) glEnableClientState = nullptr;
  decltype(&::glEndList) glEndList = nullptr;
  PFNGLENDQUERYARBPROC glEndQueryARB = nullptr;
  decltype(&::glFinish) glFinish = nullptr;
  decltype(&::glGenLists) glGenLists = nullptr;
  PFNGLGENQUERIESARBPROC glGenQueriesARB = nullptr;
  decltype(&::glGetError) glGetError = nullptr;
  decltype(&::glGetFloatv) glGetFloatv = nullptr;
  decltype(&::glGetIntegerv) glGetIntegerv = nullptr;
  PFNGLGETQUERYOBJECTIVARBPROC glGetQueryObjectivARB = nullptr;
  decltype(&::glHint) glHint = nullptr;
  decltype(&::glLineWidth) glLineWidth = nullptr;
  decltype(&::glListBase) glListBase = nullptr;
  decltype(&::glLoadIdentity) glLoadIdentity = nullptr;
  decltype(&::glLoadMatrixf) glLoadMatrixf = nullptr;
  decltype(&::glMatrixMode) glMatrixMode = nullptr;
  decltype(&::glMultMatrixf) glMultMatrixf = nullptr;
  decltype(&::glNewList) glNewList = nullptr;
  decltype(&::glPixelStorei) glPixelStorei = nullptr;
  decltype(&::glPolygonMode) glPolygonMode = nullptr;
  decltype(&::glPopAttrib) glPopAttrib = nullptr;
  decltype(&::glPopClientAttrib) glPopClientAttrib = nullptr;
  decltype(&::glPopMatrix) glPopMatrix = nullptr;
  decltype(&::glPushAttrib) glPushAttrib = nullptr;
  decltype(&::glPushClientAttrib) glPushClientAttrib = nullptr;
  decltype(&::glPushMatrix) glPushMatrix = nullptr;
  decltype(&::glRasterPos2f) glRasterPos2f = nullptr;
  decltype(&::glReadBuffer) glReadBuffer = nullptr;
  decltype(&::glReadPixels) glReadPixels = nullptr;
  decltype(&::glStencilFunc) glStencilFunc = nullptr;
  decltype(&::glStencilOp) glStencilOp = nullptr;
  PFNGLUSEPROGRAMOBJECTARBPROC glUseProgramObjectARB = nullptr;
  decltype(&::glViewport) glViewport = nullptr;
};

extern tGLEntryPoints GL;

// Resolves every entry point of GL; false when one of them is missing.
bool LoadGLEntryPoints();
