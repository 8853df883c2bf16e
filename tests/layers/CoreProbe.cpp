// Compiled only by the test "Layers.CoreSeesNoGameHeader", with the core's
// include path: its own headers are found, a game header is not, so the
// compiler must stop at the second include.
#include "C_Console.h"
#include "G_Aircraft.h"
