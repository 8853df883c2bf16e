// Compiled only by the test "Layers.GameIncludesNoGLHeaderNorTheRenderer",
// with the game's include path: its own headers are found, every one of GL's
// headers is barred (each stops the compile with an error naming it, and the
// compiler goes on to the next), and the renderer's headers are not on its
// path, which ends the compile at the last include.
#include "G_Aircraft.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <GL/glxext.h>
#include <GL/glcorearb.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <GLES3/gl3.h>
#include <SDL_opengl.h>
#include <SDL_opengl_glext.h>
#include <SDL_opengles.h>
#include <SDL_opengles2.h>
#include <SDL2/SDL_opengl.h>
#include <SDL2/SDL_opengl_glext.h>
#include <SDL2/SDL_opengles.h>
#include <SDL2/SDL_opengles2.h>

#include "R_OGLRenderDevice.h"
