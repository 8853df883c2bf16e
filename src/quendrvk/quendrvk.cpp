// The engine program's entry: sets up the global services in their fixed
// order, runs the engine, and tears everything down in the reverse order.
// It reads no command-line arguments; every path is relative to the working
// directory, the game folder that holds "Data".
#include "C_ANSIOutput.h"
#include "C_Logger.h"
#include "Globals.h"
#include "Q_Exceptions.h"

namespace {

int ProgramEntry() {
  auto* CoreLogger = new tCoreLogger;
  Logger = CoreLogger;
  CoreLogger->Init("engine.log", LOG_FILE);

  Warning = new tANSIOutput;
  Warning->Init();

  // Shut-down, the reverse of start-up.
  Warning->Done();
  delete Warning;
  Warning = nullptr;

  Logger->Done();
  delete Logger;
  Logger = nullptr;
  return 0;
}

}  // namespace

int main() { return RunGuarded(ProgramEntry); }
