// Compiled only by the test "Layers.ClassLibrarySeesNoKernelHeader", with the
// class library's include path: its own headers are found, a kernel header is
// not, so the compiler must stop at the second include.
#include "O_Object.h"
#include "P_XQML.h"
