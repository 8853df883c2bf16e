// Opening the system's OpenGL libraries is the longest single step of the
// program's start: Mesa's driver brings LLVM and its other dependencies,
// a few hundred milliseconds of loading and relocating, all of it on the
// thread that first asks for them (the viewport opening its window).
// PreloadGLDriver opens the same libraries on a thread of its own as the
// program starts, so the loading runs beside the engine's own start-up work
// and the window finds them loaded. Nothing the engine sees changes: the
// libraries are opened the way their users open them, kept to the end of the
// program as their users keep them, and one that cannot be opened is left to
// its user, which reports the failure as before.
#pragma once

void PreloadGLDriver();
