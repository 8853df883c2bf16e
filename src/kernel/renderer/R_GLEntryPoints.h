// The OpenGL entry points the engine calls, resolved by name at run time:
// the engine links no GL library, it asks the one SDL loaded for the window.
// LoadGLEntryPoints runs once a GL context is current; calls then go through
// the table GL, e.g. GL.glBitmap(...). The entry points are one list,
// Q_GL_ENTRY_POINTS, which makes both the table's fields and their
// resolution: a unit that needs another entry point adds its line there. An
// entry point that gl.h does not declare takes its PFN...PROC type from glext.h.
#pragma once

#include <GL/gl.h>  // for the types and enumerants; no entry point is linked
#include <GL/glext.h>  // the types of the entry points gl.h does not declare (PFN...PROC)

// Every entry point as Q_ENTRY(its pointer's type, its name), in name order.
#define Q_GL_ENTRY_POINTS(Q_ENTRY) \
  Q_ENTRY(PFNGLACTIVETEXTUREARBPROC, glActiveTextureARB) \
  Q_ENTRY(decltype(&::glAlphaFunc), glAlphaFunc) \
  Q_ENTRY(PFNGLATTACHOBJECTARBPROC, glAttachObjectARB) \
  Q_ENTRY(decltype(&::glBegin), glBegin) \
  Q_ENTRY(PFNGLBEGINQUERYARBPROC, glBeginQueryARB) \
  Q_ENTRY(PFNGLBINDBUFFERARBPROC, glBindBufferARB) \
  Q_ENTRY(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer) \
  Q_ENTRY(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer) \
  Q_ENTRY(decltype(&::glBindTexture), glBindTexture) \
  Q_ENTRY(decltype(&::glBitmap), glBitmap) \
  Q_ENTRY(decltype(&::glBlendFunc), glBlendFunc) \
  Q_ENTRY(PFNGLBUFFERDATAARBPROC, glBufferDataARB) \
  Q_ENTRY(decltype(&::glCallLists), glCallLists) \
  Q_ENTRY(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus) \
  Q_ENTRY(decltype(&::glClear), glClear) \
  Q_ENTRY(decltype(&::glClearColor), glClearColor) \
  Q_ENTRY(decltype(&::glClearDepth), glClearDepth) \
  Q_ENTRY(PFNGLCLIENTACTIVETEXTUREARBPROC, glClientActiveTextureARB) \
  Q_ENTRY(decltype(&::glClipPlane), glClipPlane) \
  Q_ENTRY(decltype(&::glColor4f), glColor4f) \
  Q_ENTRY(decltype(&::glColor4fv), glColor4fv) \
  Q_ENTRY(decltype(&::glColor4ub), glColor4ub) \
  Q_ENTRY(decltype(&::glColorMask), glColorMask) \
  Q_ENTRY(decltype(&::glColorPointer), glColorPointer) \
  Q_ENTRY(PFNGLCOMPILESHADERARBPROC, glCompileShaderARB) \
  Q_ENTRY(decltype(&::glCopyTexImage2D), glCopyTexImage2D) \
  Q_ENTRY(PFNGLCREATEPROGRAMOBJECTARBPROC, glCreateProgramObjectARB) \
  Q_ENTRY(PFNGLCREATESHADEROBJECTARBPROC, glCreateShaderObjectARB) \
  Q_ENTRY(PFNGLDELETEBUFFERSARBPROC, glDeleteBuffersARB) \
  Q_ENTRY(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers) \
  Q_ENTRY(decltype(&::glDeleteLists), glDeleteLists) \
  Q_ENTRY(PFNGLDELETEOBJECTARBPROC, glDeleteObjectARB) \
  Q_ENTRY(PFNGLDELETEQUERIESARBPROC, glDeleteQueriesARB) \
  Q_ENTRY(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers) \
  Q_ENTRY(decltype(&::glDeleteTextures), glDeleteTextures) \
  Q_ENTRY(decltype(&::glDepthMask), glDepthMask) \
  Q_ENTRY(decltype(&::glDisable), glDisable) \
  Q_ENTRY(decltype(&::glDisableClientState), glDisableClientState) \
  Q_ENTRY(decltype(&::glDrawArrays), glDrawArrays) \
  Q_ENTRY(decltype(&::glDrawElements), glDrawElements) \
  Q_ENTRY(decltype(&::glEnable), glEnable) \
  Q_ENTRY(decltype(&::glEnableClientState), glEnableClientState) \
  Q_ENTRY(decltype(&::glEnd), glEnd) \
  Q_ENTRY(decltype(&::glEndList), glEndList) \
  Q_ENTRY(PFNGLENDQUERYARBPROC, glEndQueryARB) \
  Q_ENTRY(decltype(&::glFinish), glFinish) \
  Q_ENTRY(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer) \
  Q_ENTRY(PFNGLGENBUFFERSARBPROC, glGenBuffersARB) \
  Q_ENTRY(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap) \
  Q_ENTRY(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers) \
  Q_ENTRY(decltype(&::glGenLists), glGenLists) \
  Q_ENTRY(PFNGLGENQUERIESARBPROC, glGenQueriesARB) \
  Q_ENTRY(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers) \
  Q_ENTRY(decltype(&::glGenTextures), glGenTextures) \
  Q_ENTRY(PFNGLGETACTIVEUNIFORMARBPROC, glGetActiveUniformARB) \
  Q_ENTRY(PFNGLGETATTRIBLOCATIONARBPROC, glGetAttribLocationARB) \
  Q_ENTRY(decltype(&::glGetError), glGetError) \
  Q_ENTRY(decltype(&::glGetFloatv), glGetFloatv) \
  Q_ENTRY(PFNGLGETINFOLOGARBPROC, glGetInfoLogARB) \
  Q_ENTRY(decltype(&::glGetIntegerv), glGetIntegerv) \
  Q_ENTRY(PFNGLGETOBJECTPARAMETERIVARBPROC, glGetObjectParameterivARB) \
  Q_ENTRY(PFNGLGETQUERYOBJECTIVARBPROC, glGetQueryObjectivARB) \
  Q_ENTRY(decltype(&::glGetString), glGetString) \
  Q_ENTRY(PFNGLGETUNIFORMLOCATIONARBPROC, glGetUniformLocationARB) \
  Q_ENTRY(decltype(&::glHint), glHint) \
  Q_ENTRY(PFNGLISFRAMEBUFFERPROC, glIsFramebuffer) \
  Q_ENTRY(decltype(&::glLineWidth), glLineWidth) \
  Q_ENTRY(PFNGLLINKPROGRAMARBPROC, glLinkProgramARB) \
  Q_ENTRY(decltype(&::glListBase), glListBase) \
  Q_ENTRY(decltype(&::glLoadIdentity), glLoadIdentity) \
  Q_ENTRY(decltype(&::glLoadMatrixf), glLoadMatrixf) \
  Q_ENTRY(PFNGLMAPBUFFERARBPROC, glMapBufferARB) \
  Q_ENTRY(decltype(&::glMatrixMode), glMatrixMode) \
  Q_ENTRY(decltype(&::glMultMatrixf), glMultMatrixf) \
  Q_ENTRY(decltype(&::glNewList), glNewList) \
  Q_ENTRY(decltype(&::glNormalPointer), glNormalPointer) \
  Q_ENTRY(decltype(&::glPixelStorei), glPixelStorei) \
  Q_ENTRY(PFNGLPOINTPARAMETERFARBPROC, glPointParameterfARB) \
  Q_ENTRY(decltype(&::glPointSize), glPointSize) \
  Q_ENTRY(decltype(&::glPolygonMode), glPolygonMode) \
  Q_ENTRY(decltype(&::glPopAttrib), glPopAttrib) \
  Q_ENTRY(decltype(&::glPopClientAttrib), glPopClientAttrib) \
  Q_ENTRY(decltype(&::glPopMatrix), glPopMatrix) \
  Q_ENTRY(decltype(&::glPushAttrib), glPushAttrib) \
  Q_ENTRY(decltype(&::glPushClientAttrib), glPushClientAttrib) \
  Q_ENTRY(decltype(&::glPushMatrix), glPushMatrix) \
  Q_ENTRY(decltype(&::glRasterPos2f), glRasterPos2f) \
  Q_ENTRY(decltype(&::glReadBuffer), glReadBuffer) \
  Q_ENTRY(decltype(&::glReadPixels), glReadPixels) \
  Q_ENTRY(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage) \
  Q_ENTRY(decltype(&::glRotatef), glRotatef) \
  Q_ENTRY(PFNGLSECONDARYCOLORPOINTEREXTPROC, glSecondaryColorPointerEXT) \
  Q_ENTRY(PFNGLSHADERSOURCEARBPROC, glShaderSourceARB) \
  Q_ENTRY(decltype(&::glStencilFunc), glStencilFunc) \
  Q_ENTRY(decltype(&::glStencilOp), glStencilOp) \
  Q_ENTRY(decltype(&::glTexCoordPointer), glTexCoordPointer) \
  Q_ENTRY(decltype(&::glTexEnvi), glTexEnvi) \
  Q_ENTRY(decltype(&::glTexImage2D), glTexImage2D) \
  Q_ENTRY(decltype(&::glTexParameteri), glTexParameteri) \
  Q_ENTRY(decltype(&::glTranslatef), glTranslatef) \
  Q_ENTRY(PFNGLUNIFORM1FARBPROC, glUniform1fARB) \
  Q_ENTRY(PFNGLUNIFORM1IARBPROC, glUniform1iARB) \
  Q_ENTRY(PFNGLUNIFORM4FARBPROC, glUniform4fARB) \
  Q_ENTRY(PFNGLUNIFORMMATRIX4FVARBPROC, glUniformMatrix4fvARB) \
  Q_ENTRY(PFNGLUNMAPBUFFERARBPROC, glUnmapBufferARB) \
  Q_ENTRY(PFNGLUSEPROGRAMOBJECTARBPROC, glUseProgramObjectARB) \
  Q_ENTRY(decltype(&::glVertex3fv), glVertex3fv) \
  Q_ENTRY(decltype(&::glVertexPointer), glVertexPointer) \
  Q_ENTRY(decltype(&::glViewport), glViewport)

struct tGLEntryPoints {
#define Q_GL_FIELD(Type, Name) Type Name = nullptr;
  Q_GL_ENTRY_POINTS(Q_GL_FIELD)
#undef Q_GL_FIELD
};

extern tGLEntryPoints GL;

// Resolves every entry point of GL; false when one of them is missing.
bool LoadGLEntryPoints();
