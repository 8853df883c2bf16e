// The engine program's entry: sets up the global services in their fixed
// order, runs the engine, and tears everything down in the reverse order.
// It reads no command-line arguments; every path is relative to the working
// directory, the game folder that holds "Data".
#include "C_ANSIOutput.h"
#include "C_Linker.h"
#include "C_Logger.h"
#include "F_INIFile.h"
#include "F_VirtualFileSystem.h"
#include "Globals.h"
#include "Q_Exceptions.h"
#include "WinOSSystem.h"

namespace {

int ProgramEntry() {
  auto* CoreLogger = new tCoreLogger;
  Logger = CoreLogger;
  CoreLogger->Init("engine.log", LOG_FILE);

  Warning = new tANSIOutput;
  Warning->Init();

  OSSystem = new tWinOSSystem;  // never destroyed
  OSSystem->Init();

  // The linker is the first tracked object: the global is still nil while it
  // is built, so it is not on its own object graph.
  tLinker* NewLinker = NewObject<tObjectsLinker>();
  Linker = NewLinker;

  FileSystem = NewObject<tVirtualFileSystem>();
  FileSystem->SetRootDir("Data\\");

  Linker->RegisterClasses();

  auto* INIFile = new tQINIFile;
  EngineINI = INIFile;
  INIFile->Init("StdConfig\\engine.ini");

  // Shut-down, the reverse of start-up.
  EngineINI->SaveINI();
  DonePlain(EngineINI);
  tQObject::DisposeObject(FileSystem);
  tQObject::DisposeObject(Linker);  // reports the objects left

  DonePlain(Warning);
  DonePlain(Logger);
  return 0;
}

}  // namespace

int main() { return RunGuarded(ProgramEntry); }
