/*
 * Starts a program with posix_spawn, collects its output and reaps it once. The constructor lists
 * the descriptor changes for the child to carry out in order, spawns it and keeps the read ends of
 * the pipes. Running and Wait both pass the wait status to Ends, whose Ended flag stops later
 * calls from touching a process number that may have been reused. With collected output, a caller
 * has to reach Wait, which alone empties the pipes.
 */
#include "StartProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// Entries are applied in order, each first removing those of the same name, so the last one wins:
// an Extra entry "SDL_VIDEODRIVER=dummy" replaces the x11 set here.
std::vector<std::string> EnvironmentFor(const std::vector<std::string>& Extra) {
  const auto NameOf = [](const std::string& Entry) { return Entry.substr(0, Entry.find('=')); };
  std::vector<std::string> Env;
  for (char** E = environ; *E; ++E)
    if (std::strncmp(*E, "GTEST_", 6) != 0) Env.push_back(*E);
  std::vector<std::string> Set = {"QUENDARVIK_NO_MESSAGEBOX=1", "SDL_VIDEODRIVER=x11"};
  Set.insert(Set.end(), Extra.begin(), Extra.end());
  for (const std::string& X : Set) {
    Env.erase(std::remove_if(Env.begin(), Env.end(), [&](const std::string& E) { return NameOf(E) == NameOf(X); }), Env.end());
    Env.push_back(X);
  }
  return Env;
}

// The pointers lead into Strings itself, which must outlive them and stay unchanged until the
// spawn is done.
std::vector<char*> NullTerminated(std::vector<std::string>& Strings) {
  std::vector<char*> Pointers;
  for (std::string& S : Strings) Pointers.push_back(S.data());
  Pointers.push_back(nullptr);
  return Pointers;
}

// The spawning thread's CPUs for the time of the start, which the program
// takes with it: the first Count of those the thread may use.
class tCPUsForTheStart {
public:
  // A child inherits the affinity of the thread that spawns it, so narrowing this thread for a
  // moment is enough. With Count 0 or less nothing is changed, and Saved stays unset and unused.
  explicit tCPUsForTheStart(int Count) : Count(Count) {
    if (Count <= 0) return;
    pthread_getaffinity_np(pthread_self(), sizeof Saved, &Saved);
    cpu_set_t Set;
    CPU_ZERO(&Set);
    // With CPUs 2, 3, 6 and 7 allowed and Count 2, this picks 2 and 3; a Count above the number
    // allowed picks them all.
    for (int C = 0, Taken = 0; C < CPU_SETSIZE && Taken < Count; ++C)
      if (CPU_ISSET(C, &Saved)) CPU_SET(C, &Set), ++Taken;
    pthread_setaffinity_np(pthread_self(), sizeof Set, &Set);
  }
  ~tCPUsForTheStart() {
    if (Count > 0) pthread_setaffinity_np(pthread_self(), sizeof Saved, &Saved);
  }
  tCPUsForTheStart(const tCPUsForTheStart&) = delete;
  tCPUsForTheStart& operator=(const tCPUsForTheStart&) = delete;

private:
  int Count;
  cpu_set_t Saved;
};

}  // namespace

tProgram::tProgram(const tProgramStart& Start) {
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  // The directory change comes first, so relative OutFile and ErrFile paths are resolved in
  // WorkDir.
  if (!Start.WorkDir.empty()) posix_spawn_file_actions_addchdir_np(&Actions, Start.WorkDir.c_str());
  posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  int Out[2] = {-1, -1}, Err[2] = {-1, -1};
  switch (Start.Output) {
    case tProgramStart::Collected:
      // Close-on-exec keeps the pipe ends out of other programs started meanwhile, whose copy of a
      // write end would hold back the end of the output. The dup2 copies at 1 and 2 do not carry
      // the flag.
      if (pipe2(Out, O_CLOEXEC) != 0 || pipe2(Err, O_CLOEXEC) != 0) abort();
      posix_spawn_file_actions_adddup2(&Actions, Out[1], STDOUT_FILENO);
      posix_spawn_file_actions_adddup2(&Actions, Err[1], STDERR_FILENO);
      break;
    case tProgramStart::ToFiles:
      posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, Start.OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, Start.ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      break;
    case tProgramStart::Discarded:
      posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
      break;
  }
  // The kept descriptors wait above them all while they are moved to 3, 4, ...
  const int Count = static_cast<int>(Start.Kept.size());
  // Moving directly could overwrite a descriptor still to be moved. For Kept {4, 3}, ParkedFrom is
  // 5: 4 and 3 are copied to 5 and 6, then those to 3 and 4. Kept descriptors must be above 2,
  // since 0 to 2 have been replaced by this point.
  int ParkedFrom = 3 + Count;
  for (int Fd : Start.Kept) ParkedFrom = std::max(ParkedFrom, Fd + 1);
  for (int I = 0; I < Count; ++I) posix_spawn_file_actions_adddup2(&Actions, Start.Kept[I], ParkedFrom + I);
  for (int I = 0; I < Count; ++I) posix_spawn_file_actions_adddup2(&Actions, ParkedFrom + I, 3 + I);
  // Closes the parked copies and whatever else the child inherited above its last kept descriptor.
  posix_spawn_file_actions_addclosefrom_np(&Actions, 3 + Count);

  std::vector<std::string> Args = Start.Args, Env = EnvironmentFor(Start.Env);
  Args.insert(Args.begin(), Start.Program);
  const std::vector<char*> Argv = NullTerminated(Args), Envp = NullTerminated(Env);
  int Error = 0;
  {
    // The block ends right after the spawn, giving this thread its own CPUs back.
    const tCPUsForTheStart CPUs(Start.CPUs);
    Error = posix_spawn(&Pid, Start.Program.c_str(), &Actions, nullptr, Argv.data(), Envp.data());
  }
  posix_spawn_file_actions_destroy(&Actions);
  // This process must give up its write ends, or DrainPipes would never see the end of the output.
  if (Out[1] >= 0) close(Out[1]);
  if (Err[1] >= 0) close(Err[1]);
  OutPipe = Out[0];
  ErrPipe = Err[0];
  // posix_spawn returns its error instead of setting errno. Ended is set so that no later call
  // hands a Pid of -1 to wait4 or kill, where it means more than one process.
  if (Error != 0) {
    Pid = -1;
    Ended = true;
    Result.ExitCode = 127;
    Result.Err = "Cannot start " + Start.Program + ": " + std::strerror(Error) + "\n";
  }
}

// Wait follows even for a program that has ended, because it also closes the pipes.
tProgram::~tProgram() {
  if (Running()) Kill();
  Wait();
}

void tProgram::Ends(int WaitStatus) {
  Ended = true;
  if (WIFEXITED(WaitStatus)) Result.ExitCode = WEXITSTATUS(WaitStatus);
  if (WIFSIGNALED(WaitStatus)) Result.Signal = WTERMSIG(WaitStatus);
}

// WNOHANG makes wait4 return 0 while the program runs. This reads no output, so a program blocked
// on a full pipe goes on counting as running until Wait drains it.
bool tProgram::Running() {
  int WaitStatus = 0;
  if (!Ended && wait4(Pid, &WaitStatus, WNOHANG, &Used) == Pid) Ends(WaitStatus);
  return !Ended;
}

// Only sends the signal; Running or Wait still has to reap the process.
void tProgram::Kill() {
  if (!Ended) kill(Pid, SIGKILL);
}

// May be called again: the pipes are then marked closed and Ended is set, so the same result comes
// back.
tChildResult tProgram::Wait() {
  if (OutPipe >= 0) {
    // Read before the wait: a program whose output fills a pipe waits for it.
    DrainPipes(OutPipe, ErrPipe, Result);
    OutPipe = ErrPipe = -1;
  }
  int WaitStatus = 0;
  if (!Ended && wait4(Pid, &WaitStatus, 0, &Used) == Pid) Ends(WaitStatus);
  return Result;
}

tChildResult RunProgram(const std::string& Program, const std::vector<std::string>& Args,
                        const std::string& WorkDir, const std::vector<std::string>& Env) {
  return tProgram({.Program = Program, .Args = Args, .WorkDir = WorkDir, .Env = Env}).Wait();
}

// Both pipes are polled together, because reading one to its end first could block while the
// program waits for room in the other.
void DrainPipes(int OutFd, int ErrFd, tChildResult& R) {
  pollfd Fds[2] = {{OutFd, POLLIN, 0}, {ErrFd, POLLIN, 0}};
  int Open = 2;
  char Buf[4096];
  while (Open > 0) {
    if (poll(Fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int I = 0; I < 2; ++I) {
      // A hang-up is read as well, since data may still be in the pipe; only a read of 0 or an
      // error ends that stream.
      if (Fds[I].fd < 0 || !(Fds[I].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t N = read(Fds[I].fd, Buf, sizeof Buf);
      if (N <= 0) {
        close(Fds[I].fd);
        // poll ignores negative descriptors, so the other stream goes on alone.
        Fds[I].fd = -1;
        --Open;
      } else {
        (I == 0 ? R.Out : R.Err).append(Buf, static_cast<size_t>(N));
      }
    }
  }
}
