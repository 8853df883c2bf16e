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

#define Q_RESOLVE(Name) Found = ResolveGLEntry(GL.Name, #Name) && Found

bool LoadGLEntryPoints() {
  bool Found = true;
  Q_RESOLVE(glActiveTextureARB);
  Q_RESOLVE(glAlphaFunc);
  Q_RESOLVE(glAttachObjectARB);
  Q_RESOLVE(glBegin);
  Q_RESOLVE(glBeginQueryARB);
  Q_RESOLVE(glBindBufferARB);
  Q_RESOLVE(glBindFramebuffer);
  Q_RESOLVE(glBindRenderbuffer);
  Q_RESOLVE(glBindTexture);
  Q_RESOLVE(glBitmap);
  Q_RESOLVE(glBlendFunc);
  Q_RESOLVE(glBufferDataARB);
  Q_RESOLVE(glCallLists);
  Q_RESOLVE(glCheckFramebufferStatus);
  Q_RESOLVE(glClear);
  Q_RESOLVE(glClearColor);
  Q_RESOLVE(glClearDepth);
  Q_RESOLVE(glClientActiveTextureARB);
  Q_RESOLVE(glClipPlane);
  Q_RESOLVE(glColor4f);
  Q_RESOLVE(glColor4fv);
  Q_RESOLVE(glColor4ub);
  Q_RESOLVE(glColorMask);
  Q_RESOLVE(glColorPointer);
  Q_RESOLVE(glCompileShaderARB);
  Q_RESOLVE(glCopyTexImage2D);
  Q_RESOLVE(glCreateProgramObjectARB);
  Q_RESOLVE(glCreateShaderObjectARB);
  Q_RESOLVE(glDeleteBuffersARB);
  Q_RESOLVE(glDeleteFramebuffers);
  Q_RESOLVE(glDeleteLists);
  Q_RESOLVE(glDeleteObjectARB);
  Q_RESOLVE(glDeleteQueriesARB);
  Q_RESOLVE(glDeleteRenderbuffers);
  Q_RESOLVE(glDeleteTextures);
  Q_RESOLVE(glDepthMask);
  Q_RESOLVE(glDisable);
  Q_RESOLVE(glDisableClientState);
  Q_RESOLVE(glDrawArrays);
  Q_RESOLVE(glDrawElements);
  Q_RESOLVE(glEnable);
  Q_RESOLVE(glEnableClientState);
  Q_RESOLVE(glEnd);
  Q_RESOLVE(glEndList);
  Q_RESOLVE(glEndQueryARB);
  Q_RESOLVE(glFinish);
  Q_RESOLVE(glFramebufferRenderbuffer);
  Q_RESOLVE(glGenBuffersARB);
  Q_RESOLVE(glGenerateMipmap);
  Q_RESOLVE(glGenFramebuffers);
  Q_RESOLVE(glGenLists);
  Q_RESOLVE(glGenQueriesARB);
  Q_RESOLVE(glGenRenderbuffers);
  Q_RESOLVE(glGenTextures);
  Q_RESOLVE(glGetActiveUniformARB);
  Q_RESOLVE(glGetAttribLocationARB);
  Q_RESOLVE(glGetError);
  Q_RESOLVE(glGetFloatv);
  Q_RESOLVE(glGetInfoLogARB);
  Q_RESOLVE(glGetIntegerv);
  Q_RESOLVE(glGetObjectParameterivARB);
  Q_RESOLVE(glGetQueryObjectivARB);
  Q_RESOLVE(glGetString);
  Q_RESOLVE(glGetUniformLocationARB);
  Q_RESOLVE(glHint);
  Q_RESOLVE(glIsFramebuffer);
  Q_RESOLVE(glLineWidth);
  Q_RESOLVE(glLinkProgramARB);
  Q_RESOLVE(glListBase);
  Q_RESOLVE(glLoadIdentity);
  Q_RESOLVE(glLoadMatrixf);
  Q_RESOLVE(glMapBufferARB);
  Q_RESOLVE(glMatrixMode);
  Q_RESOLVE(glMultMatrixf);
  Q_RESOLVE(glNewList);
  Q_RESOLVE(glNormalPointer);
  Q_RESOLVE(glPixelStorei);
  Q_RESOLVE(glPointParameterfARB);
  Q_RESOLVE(glPointSize);
  Q_RESOLVE(glPolygonMode);
  Q_RESOLVE(glPopAttrib);
  Q_RESOLVE(glPopClientAttrib);
  Q_RESOLVE(glPopMatrix);
  Q_RESOLVE(glPushAttrib);
  Q_RESOLVE(glPushClientAttrib);
  Q_RESOLVE(glPushMatrix);
  Q_RESOLVE(glRasterPos2f);
  Q_RESOLVE(glReadBuffer);
  Q_RESOLVE(glReadPixels);
  Q_RESOLVE(glRenderbufferStorage);
  Q_RESOLVE(glRotatef);
  Q_RESOLVE(glSecondaryColorPointerEXT);
  Q_RESOLVE(glShaderSourceARB);
  Q_RESOLVE(glStencilFunc);
  Q_RESOLVE(glStencilOp);
  Q_RESOLVE(glTexCoordPointer);
  Q_RESOLVE(glTexEnvi);
  Q_RESOLVE(glTexImage2D);
  Q_RESOLVE(glTexParameteri);
  Q_RESOLVE(glTranslatef);
  Q_RESOLVE(glUniform1fARB);
  Q_RESOLVE(glUniform1iARB);
  Q_RESOLVE(glUniform4fARB);
  Q_RESOLVE(glUniformMatrix4fvARB);
  Q_RESOLVE(glUnmapBufferARB);
  Q_RESOLVE(glUseProgramObjectARB);
  Q_RESOLVE(glVertex3fv);
  Q_RESOLVE(glVertexPointer);
  Q_RESOLVE(glViewport);
  return Found;
}

#undef Q_RESOLVE
