// The engine's global service objects. All are nil until the program entry
// sets them, once each, in a fixed order (Logger, Warning, OSSystem, Linker,
// FileSystem, EngineINI, then the five services named by engine.ini [Core]).
// Everybody else only reads them; code that runs before a global is set must
// not use it.
#pragma once

class tLoggingDevice;
class tOutputDevice;
class tOSSystem;
class tLinker;
class tFileSystem;
class tINIFile;
class tMathServer;
class tConsole;
class tVarsManager;
class tResourcesManager;
class tEngine;

extern tLoggingDevice* Logger;     // the log and the fatal path
extern tOutputDevice* Warning;     // bare lines to standard output
extern tOSSystem* OSSystem;        // OS services
extern tLinker* Linker;            // class registry, object graph, packages
extern tFileSystem* FileSystem;    // virtual file system
extern tINIFile* EngineINI;        // the parsed engine.ini
extern tMathServer* MathServer;    // numeric services
extern tConsole* Console;          // console and command execution
extern tVarsManager* EngineVars;   // console variables
extern tResourcesManager* Resources;  // resources manager
extern tEngine* Engine;            // the engine
