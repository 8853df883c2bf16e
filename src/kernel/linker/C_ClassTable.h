// The classes built into the engine, registered with the linker in a fixed
// order: the linker's searches take the first match in that order, and a later
// registration of a taken name is a patch.
#pragma once

class tLinker;

void RegisterBuiltInClasses(tLinker& Linker);
