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
  PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
  decltype(&::glAlphaFunc) glAlphaFunc = nullptr;
  PFNGLATTACHOBJECTARBPROC glAttachObjectARB = nullptr;
  decltype(&::glBegin) glBegin = nullptr;
  PFNGLBEGINQUERYARBPROC glBeginQueryARB = nullptr;
  PFNGLBINDBUFFERARBPROC glBindBufferARB = nullptr;
  PFNGLBINDFRAMEBUFFERPROC glBindFramebuffer = nullptr;
  PFNGLBINDRENDERBUFFERPROC glBindRenderbuffer = nullptr;
  decltype(&::glBindTexture) glBindTexture = nullptr;
  decltype(&::glBitmap) glBitmap = nullptr;
  decltype(&::glBlendFunc) glBlendFunc = nullptr;
  PFNGLBUFFERDATAARBPROC glBufferDataARB = nullptr;
  decltype(&::glCallLists) glCallLists = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC glCheckFramebufferStatus = nullptr;
  decltype(&::glClear) glClear = nullptr;
  decltype(&::glClearColor) glClearColor = nullptr;
  decltype(&::glClearDepth) glClearDepth = nullptr;
  PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
  decltype(&::glClipPlane) glClipPlane = nullptr;
  decltype(&::glColor4f) glColor4f = nullptr;
  decltype(&::glColor4fv) glColor4fv = nullptr;
  decltype(&::glColor4ub) glColor4ub = nullptr;
  decltype(&::glColorMask) glColorMask = nullptr;
  decltype(&::glColorPointer) glColorPointer = nullptr;
  PFNGLCOMPILESHADERARBPROC glCompileShaderARB = nullptr;
  decltype(&::glCopyTexImage2D) glCopyTexImage2D = nullptr;
  PFNGLCREATEPROGRAMOBJECTARBPROC glCreateProgramObjectARB = nullptr;
  PFNGLCREATESHADEROBJECTARBPROC glCreateShaderObjectARB = nullptr;
  PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC glDeleteFramebuffers = nullptr;
  decltype(&::glDeleteLists) glDeleteLists = nullptr;
  PFNGLDELETEOBJECTARBPROC glDeleteObjectARB = nullptr;
  PFNGLDELETEQUERIESARBPROC glDeleteQueriesARB = nullptr;
  PFNGLDELETERENDERBUFFERSPROC glDeleteRenderbuffers = nullptr;
  decltype(&::glDeleteTextures) glDeleteTextures = nullptr;
  decltype(&::glDepthMask) glDepthMask = nullptr;
  decltype(&::glDisable) glDisable = nullptr;
  decltype(&::glDisableClientState) glDisableClientState = nullptr;
  decltype(&::glDrawArrays) glDrawArrays = nullptr;
  decltype(&::glDrawElements) glDrawElements = nullptr;
  decltype(&::glEnable) glEnable = nullptr;
  decltype(&::glEnableClientState) glEnableClientState = nullptr;
  decltype(&::glEnd) glEnd = nullptr;
  decltype(&::glEndList) glEndList = nullptr;
  PFNGLENDQUERYARBPROC glEndQueryARB = nullptr;
  decltype(&::glFinish) glFinish = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC glFramebufferRenderbuffer = nullptr;
  PFNGLGENBUFFERSARBPROC glGenBuffersARB = nullptr;
  PFNGLGENERATEMIPMAPPROC glGenerateMipmap = nullptr;
  PFNGLGENFRAMEBUFFERSPROC glGenFramebuffers = nullptr;
  decltype(&::glGenLists) glGenLists = nullptr;
  PFNGLGENQUERIESARBPROC glGenQueriesARB = nullptr;
  PFNGLGENRENDERBUFFERSPROC glGenRenderbuffers = nullptr;
  decltype(&::glGenTextures) glGenTextures = nullptr;
  PFNGLGETACTIVEUNIFORMARBPROC glGetActiveUniformARB = nullptr;
  PFNGLGETATTRIBLOCATIONARBPROC glGetAttribLocationARB = nullptr;
  decltype(&::glGetError) glGetError = nullptr;
  decltype(&::glGetFloatv) glGetFloatv = nullptr;
  PFNGLGETINFOLOGARBPROC glGetInfoLogARB = nullptr;
  decltype(&::glGetIntegerv) glGetIntegerv = nullptr;
  PFNGLGETOBJECTPARAMETERIVARBPROC glGetObjectParameterivARB = nullptr;
  PFNGLGETQUERYOBJECTIVARBPROC glGetQueryObjectivARB = nullptr;
  decltype(&::glGetString) glGetString = nullptr;
  PFNGLGETUNIFORMLOCATIONARBPROC glGetUniformLocationARB = nullptr;
  decltype(&::glHint) glHint = nullptr;
  PFNGLISFRAMEBUFFERPROC glIsFramebuffer = nullptr;
  decltype(&::glLineWidth) glLineWidth = nullptr;
  PFNGLLINKPROGRAMARBPROC glLinkProgramARB = nullptr;
  decltype(&::glListBase) glListBase = nullptr;
  decltype(&::glLoadIdentity) glLoadIdentity = nullptr;
  decltype(&::glLoadMatrixf) glLoadMatrixf = nullptr;
  PFNGLMAPBUFFERARBPROC glMapBufferARB = nullptr;
  decltype(&::glMatrixMode) glMatrixMode = nullptr;
  decltype(&::glMultMatrixf) glMultMatrixf = nullptr;
  decltype(&::glNewList) glNewList = nullptr;
  decltype(&::glNormalPointer) glNormalPointer = nullptr;
  decltype(&::glPixelStorei) glPixelStorei = nullptr;
  PFNGLPOINTPARAMETERFARBPROC glPointParameterfARB = nullptr;
  decltype(&::glPointSize) glPointSize = nullptr;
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
  PFNGLRENDERBUFFERSTORAGEPROC glRenderbufferStorage = nullptr;
  decltype(&::glRotatef) glRotatef = nullptr;
  PFNGLSECONDARYCOLORPOINTEREXTPROC glSecondaryColorPointerEXT = nullptr;
  PFNGLSHADERSOURCEARBPROC glShaderSourceARB = nullptr;
  decltype(&::glStencilFunc) glStencilFunc = nullptr;
  decltype(&::glStencilOp) glStencilOp = nullptr;
  decltype(&::glTexCoordPointer) glTexCoordPointer = nullptr;
  decltype(&::glTexEnvi) glTexEnvi = nullptr;
  decltype(&::glTexImage2D) glTexImage2D = nullptr;
  decltype(&::glTexParameteri) glTexParameteri = nullptr;
  decltype(&::glTranslatef) glTranslatef = nullptr;
  PFNGLUNIFORM1FARBPROC glUniform1fARB = nullptr;
  PFNGLUNIFORM1IARBPROC glUniform1iARB = nullptr;
  PFNGLUNIFORM4FARBPROC glUniform4fARB = nullptr;
  PFNGLUNIFORMMATRIX4FVARBPROC glUniformMatrix4fvARB = nullptr;
  PFNGLUNMAPBUFFERARBPROC glUnmapBufferARB = nullptr;
  PFNGLUSEPROGRAMOBJECTARBPROC glUseProgramObjectARB = nullptr;
  decltype(&::glVertex3fv) glVertex3fv = nullptr;
  decltype(&::glVertexPointer) glVertexPointer = nullptr;
  decltype(&::glViewport) glViewport = nullptr;
};

extern tGLEntryPoints GL;

// Resolves every entry point of GL; false when one of them is missing.
bool LoadGLEntryPoints();
