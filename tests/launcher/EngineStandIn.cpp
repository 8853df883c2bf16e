// A recording probe in the engine program's place in the launcher's tests:
// it tells what the real program cannot, what the launcher handed it. Writes
// "engine-standin.txt" into its working directory: the working directory,
// the files it was handed beyond standard input, output and error (as
// "files:" and their numbers), then one line per argument, the program's own
// name first.
#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int Argc, char** Argv) {
  std::string Files = "files:";
  DIR* Listing = opendir("/proc/self/fd");
  if (!Listing) return 1;
  while (const dirent* Entry = readdir(Listing)) {
    const int Fd = std::atoi(Entry->d_name);
    if (Entry->d_name[0] != '.' && Fd > STDERR_FILENO && Fd != dirfd(Listing)) Files += " " + std::to_string(Fd);
  }
  closedir(Listing);

  char Cwd[PATH_MAX];
  if (!getcwd(Cwd, sizeof Cwd)) return 1;
  std::ofstream Record("engine-standin.txt");
  Record << Cwd << "\n" << Files << "\n";
  for (int I = 0; I < Argc; ++I) Record << Argv[I] << "\n";
  return 0;
}
