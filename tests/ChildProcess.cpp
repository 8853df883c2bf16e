#include "ChildProcess.h"

#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

void DrainPipes(int OutFd, int ErrFd, tChildResult& R) {
  pollfd Fds[2] = {{OutFd, POLLIN, 0}, {ErrFd, POLLIN, 0}};
  int Open = 2;
  char Buf[4096];
  while (Open > 0) {
    if (poll(Fds, 2, -1) < 0) break;
    for (int I = 0; I < 2; ++I) {
      if (Fds[I].fd < 0 || !(Fds[I].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t N = read(Fds[I].fd, Buf, sizeof Buf);
      if (N <= 0) {
        close(Fds[I].fd);
        Fds[I].fd = -1;
        --Open;
      } else {
        (I == 0 ? R.Out : R.Err).append(Buf, static_cast<size_t>(N));
      }
    }
  }
}

tChildResult Collect(pid_t Pid, int OutFd, int ErrFd) {
  tChildResult R;
  DrainPipes(OutFd, ErrFd, R);
  int Status = 0;
  waitpid(Pid, &Status, 0);
  if (WIFEXITED(Status)) R.ExitCode = WEXITSTATUS(Status);
  if (WIFSIGNALED(Status)) R.Signal = WTERMSIG(Status);
  return R;
}

// The child has none of the parent's threads, so nothing of theirs may be
// under way when it is made, or the child waits for it for ever: the GL
// driver's drawing threads would never finish the frame they were given, and
// OpenAL's mixer could hold the device's lock. The GL work is finished (a
// no-op without a current context) and the current OpenAL device paused
// across the fork, then resumed in the parent. Both libraries are looked up
// in the process: a test program without them has nothing to quiet.
class tQuietThreadsForFork {
public:
  tQuietThreadsForFork() {
    if (auto Finish = Lookup<void (*)()>("glFinish")) Finish();
    const auto CurrentContext = Lookup<LPALCGETCURRENTCONTEXT>("alcGetCurrentContext");
    ALCcontext* Context = CurrentContext ? CurrentContext() : nullptr;
    if (!Context) return;
    ALCdevice* Device = Lookup<LPALCGETCONTEXTSDEVICE>("alcGetContextsDevice")(Context);
    const auto GetProc = Lookup<LPALCGETPROCADDRESS>("alcGetProcAddress");
    Pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(GetProc(Device, "alcDevicePauseSOFT"));
    Resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(GetProc(Device, "alcDeviceResumeSOFT"));
    if (!Pause || !Resume) return;
    Paused = Device;
    Pause(Device);
  }
  // In the parent: the device plays again.
  void ResumeInParent() {
    if (Paused) Resume(Paused);
  }

private:
  template <typename tFunction>
  static tFunction Lookup(const char* Name) {
    return reinterpret_cast<tFunction>(dlsym(RTLD_DEFAULT, Name));
  }
  LPALCDEVICEPAUSESOFT Pause = nullptr;
  LPALCDEVICERESUMESOFT Resume = nullptr;
  ALCdevice* Paused = nullptr;
};

// Forks a child whose standard output and error go to pipes; runs Child in
// it (which must not return) and collects the result in the parent.
tChildResult Spawn(const std::function<void()>& Child) {
  int Out[2], Err[2];
  if (pipe(Out) != 0 || pipe(Err) != 0) abort();
  fflush(stdout);
  fflush(stderr);
  tQuietThreadsForFork Quiet;
  const pid_t Pid = fork();
  if (Pid != 0) Quiet.ResumeInParent();
  if (Pid == 0) {
    dup2(Out[1], STDOUT_FILENO);
    dup2(Err[1], STDERR_FILENO);
    close(Out[0]);
    close(Err[0]);
    setenv("QUENDARVIK_NO_MESSAGEBOX", "1", 1);
    Child();
  }
  close(Out[1]);
  close(Err[1]);
  return Collect(Pid, Out[0], Err[0]);
}

}  // namespace

tChildResult RunInChild(const std::function<void()>& Body) {
  return Spawn([&] {
    Body();
    fflush(stdout);
    _exit(0);
  });
}

tChildResult ExpectFatal(const std::function<void()>& Body, const std::string& Message, const std::string& Context) {
  const tChildResult R = RunInChild(Body);
  EXPECT_EQ(R.ExitCode, 255) << Context << "\n" << R.Out << R.Err;
  EXPECT_EQ(R.Err.rfind("Fatal error:\n", 0), 0u) << Context << "\n" << R.Err;
  EXPECT_NE(R.Err.find(Message), std::string::npos) << Context << "\nmissing: " << Message << "\n" << R.Err;
  return R;
}

tChildResult RunProgram(const std::string& Program, const std::vector<std::string>& Args,
                        const std::string& WorkDir, const std::vector<std::string>& Env) {
  return Spawn([&] {
    if (chdir(WorkDir.c_str()) != 0) _exit(126);
    for (const std::string& E : Env) putenv(strdup(E.c_str()));
    std::vector<char*> Argv;
    Argv.push_back(const_cast<char*>(Program.c_str()));
    for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    execv(Program.c_str(), Argv.data());
    _exit(127);
  });
}

tTempDir::tTempDir() {
  std::string Pattern = (std::filesystem::temp_directory_path() / "quendarvik-XXXXXX").string();
  if (!mkdtemp(Pattern.data())) abort();
  Dir = Pattern;
}

tTempDir::~tTempDir() {
  std::error_code Ignored;
  std::filesystem::permissions(Dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, Ignored);
  std::filesystem::remove_all(Dir, Ignored);
}

std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

void WriteFile(const std::string& Path, const std::string& Text) {
  std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
  std::ofstream Out(Path, std::ios::binary);
  Out << Text;
}

std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> Lines;
  std::stringstream S(Text);
  std::string Line;
  while (std::getline(S, Line)) Lines.push_back(Line);
  return Lines;
}

std::vector<std::string> EntriesUnder(const std::string& Dir) {
  std::vector<std::string> Names;
  for (const auto& E : std::filesystem::recursive_directory_iterator(Dir))
    Names.push_back(std::filesystem::relative(E.path(), Dir).string());
  std::sort(Names.begin(), Names.end());
  return Names;
}
