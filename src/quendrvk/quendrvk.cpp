// The engine program's entry: sets up the global services in their fixed
// order, runs the engine, and tears everything down in a fixed order of its
// own (the shut-down below says why).
// It reads no command-line arguments; every path is relative to the working
// directory, the game folder that holds "Data".
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "C_ANSIOutput.h"
#include "C_Linker.h"
#include "C_Logger.h"
#include "C_Profiler.h"
#include "F_INIFile.h"
#include "F_VirtualFileSystem.h"
#include "G_Aircraft.h"
#include "Globals.h"
#include "O_Console.h"
#include "O_Engine.h"
#include "O_MathServer.h"
#include "O_ResourcesManager.h"
#include "O_Timer.h"
#include "O_VarsManager.h"
#include "Q_Exceptions.h"
#include "WinGameEngine.h"
#include "WinHeap.h"
#include "WinOSSystem.h"

namespace {

// The engine writes its settings, caches and screenshots in the data folder:
// one it cannot write ends the start here, saying so, rather than with the
// first file that fails, whose message would name only that file.
void RefuseUnwritableDataFolder() {
  const std::string Folder = tFileSystem::LinuxPath(FileSystem->VirtualNameToPhysical("\\"));
  const std::string Probe = Folder + "/.write-test-" + std::to_string(getpid());
  const int File = open(Probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (File >= 0) {
    close(File);
    unlink(Probe.c_str());
    return;
  }
  const int Error = errno;
  if (Error == ENOENT)
    Logger->Fatal("The data folder \"" + Folder + "\" is missing: start the engine in the game folder that holds it");
  Logger->Fatal("The data folder \"" + Folder + "\" cannot be written (" + std::strerror(Error) +
                "): the engine keeps its settings, caches and screenshots there");
}

int ProgramEntry() {
  PostQuitOnSignals();
  // A write to a connection whose other end is gone (the X server, a forwarded display, a closed pipe on
  // standard output) fails with EPIPE instead of ending the program unseen: a lost X connection then reaches
  // Xlib's I/O error handler, which ends the program through the fatal path.
  signal(SIGPIPE, SIG_IGN);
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
  RefuseUnwritableDataFolder();

  Linker->RegisterClasses();

  auto* INIFile = new tQINIFile;
  EngineINI = INIFile;
  INIFile->Init("StdConfig\\engine.ini");

  // engine.ini chooses the classes of the five core services, in this order.
  // Each may use the globals made before it; the engine's constructor runs
  // the start-up script, and the global Engine is set only once it returns.
  MathServer = Linker->InstantiateConfigured<tMathServer>("Core", "MathServer");
  Console = Linker->InstantiateConfigured<tConsole>("Core", "Console");
  EngineVars = Linker->InstantiateConfigured<tVarsManager>("Core", "EngineVars");
  tAirplaneActor::AddChassisCheck(*EngineVars);
  Resources = Linker->InstantiateConfigured<tResourcesManager>("Core", "Resources");
  tEngine* NewEngine = Linker->InstantiateConfigured<tEngine>("Core", "Engine");
  Engine = NewEngine;

  MainLoop(Engine);

  // Shut-down.
  EngineINI->SaveINI();
  DumpProfileInfo(Engine->Timer->GetCyclesPerSecond());
  // The variables manager goes first, while the console it registered its
  // commands with still exists. Both go before the engine, so no command or
  // variable reaches a half-disposed engine; the engine and what it owns find
  // them gone and have nothing to take back. The resources go while the render
  // device and the audio subsystem that made them still exist, and so before
  // the world: an object of the world leaves shared resources alone in its
  // Done. The math server serves everyone to the end.
  tQObject::DisposeObject(EngineVars);
  tQObject::DisposeObject(Console);
  tQObject::DisposeObject(Resources);
  tQObject::DisposeObject(Engine);
  tQObject::DisposeObject(MathServer);
  DonePlain(EngineINI);
  tQObject::DisposeObject(FileSystem);
  tQObject::DisposeObject(Linker);  // reports the objects left

  DonePlain(Warning);
  DonePlain(Logger);
  return 0;
}

}  // namespace

int main() {
  // A write past the file size limit (ulimit -f) then fails with its error,
  // which the file streams report like any failed write, rather than end
  // the program without a word.
  signal(SIGXFSZ, SIG_IGN);
  PlaceHeapOnHugePages();
  return RunGuarded(ProgramEntry);
}
