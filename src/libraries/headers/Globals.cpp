/*
 * Defines the global service pointers; constant initialization makes them null before any dynamic
 * initializer in the program runs.
 */
#include "Globals.h"

tLoggingDevice* Logger = nullptr;
tOutputDevice* Warning = nullptr;
tOSSystem* OSSystem = nullptr;
tLinker* Linker = nullptr;
tFileSystem* FileSystem = nullptr;
tINIFile* EngineINI = nullptr;
tMathServer* MathServer = nullptr;
tConsole* Console = nullptr;
tVarsManager* EngineVars = nullptr;
tResourcesManager* Resources = nullptr;
tEngine* Engine = nullptr;
