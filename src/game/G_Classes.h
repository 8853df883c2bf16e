// The game's classes, registered with the linker after the engine's built-in
// ones and in the game's fixed order, so scripts, console lines and the game's
// own code make them by class name.
#pragma once

class tLinker;

void RegisterGameClasses(tLinker& Linker);
