// Compiled only by the test "Layers.WorldIncludesNoGLHeader", with the
// world's include path: its own headers are found, GL's header is barred, so
// the compiler must stop at the second include.
#include "W_Level.h"
#include <GL/gl.h>
