// The GLU entry points the renderer calls, taken by name from the system's
// GLU library ("libGLU.so.1"), which the engine does not link: the library is
// opened once by LoadGLULibrary (the render device does it when it is made)
// and stays loaded to the end of the program. Calls go through the table GLU,
// e.g. GLU.gluBuild2DMipmaps(...).
#pragma once

#include <GL/glu.h>  // for the types; no entry point is linked

struct tGLUEntryPoints {
  decltype(&::gluBuild2DMipmaps) gluBuild2DMipmaps = nullptr;
  decltype(&::gluBuild3DMipmaps) gluBuild3DMipmaps = nullptr;
};

extern tGLUEntryPoints GLU;

// Opens the library (once) and resolves every entry point of GLU; false when
// the library or one of its entry points is missing.
bool LoadGLULibrary();
