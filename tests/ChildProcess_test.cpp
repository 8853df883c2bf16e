// The tests' child cases: each runs in a fresh run of the test program that
// goes through the test up to it, gives the earlier cases the parent's
// results without running them, and hands the parent the case's own output
// and end alone; and the child can use GL and OpenAL while the parent's
// driver draws and its device mixes.
#include "ChildProcess.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace {

// A child that still waits after this many seconds is taken for hung.
constexpr unsigned HungAfter = 30;

void ExpectChildEnded(const tChildResult& R) {
  EXPECT_EQ(R.Signal, 0) << "the child hung";
  EXPECT_EQ(R.ExitCode, 0) << R.Err;
}

// A file of the parent's that its child runs share, named in the environment
// they inherit: a child run finds the test's folders empty again.
std::string SharedFile() {
  setenv("CHILDPROCESS_TEST_FILE", ("/tmp/quendarvik-childprocess-test-" + std::to_string(getpid())).c_str(), 0);
  return std::getenv("CHILDPROCESS_TEST_FILE");
}

TEST(ChildProcess, ACaseGetsItsOwnOutputAndEndAlone) {
  printf("before the case\n");
  std::cout << "before the case, through the stream" << std::endl;
  fprintf(stderr, "before the case, on standard error\n");
  const tChildResult R = RunInChild([] {
    printf("the case's line\n");
    fprintf(stderr, "the case's error\n");
    fflush(stdout);
    _exit(7);
  });
  EXPECT_EQ(R.ExitCode, 7);
  EXPECT_EQ(R.Out, "the case's line\n");
  EXPECT_EQ(R.Err, "the case's error\n");
  EXPECT_EQ(RunInChild([] { raise(SIGTERM); }).Signal, SIGTERM);
}

// The code between the cases sees in the child what it saw in the parent.
TEST(ChildProcess, EarlierCasesGiveTheParentsResultsWithoutRunning) {
  const std::string Marks = SharedFile();
  const auto Mark = [&](const char* Case) {
    FILE* F = fopen(Marks.c_str(), "a");
    fputs(Case, F);
    fclose(F);
  };
  const tChildResult First = RunInChild([&] {
    Mark("0");
    printf("abc");
    fflush(stdout);
    _exit(3);
  });
  const tChildResult Second = RunInChild([&] {
    Mark("1");
    _exit(First.ExitCode + static_cast<int>(First.Out.size()));
  });
  EXPECT_EQ(Second.ExitCode, 6) << Second.Err;
  EXPECT_EQ(ReadFile(Marks), "01");
  std::remove(Marks.c_str());
  unsetenv("CHILDPROCESS_TEST_FILE");
}

// A child run makes the test's folders where the parent made them, with what
// the test made there before the case and nothing else; the parent finds
// there what the child's case wrote.
TEST(ChildProcess, AChildRunMakesTheTestsFoldersWhereTheParentMadeThem) {
  const tTempDir Folder;
  WriteFile(Folder / "made", "by the test");
  const auto Holds = [&](const std::vector<std::string>& Entries) {
    return RunInChild([&] {
      if (EntriesUnder(Folder.Path()) != Entries) _exit(1);
      WriteFile(Folder / "written", "by the case");
    });
  };
  EXPECT_EQ(Holds({"made"}).ExitCode, 0);
  EXPECT_EQ(ReadFile(Folder / "written"), "by the case");
  WriteFile(Folder / "later", "by the test, after the first case");
  EXPECT_EQ(Holds({"later", "made"}).ExitCode, 0);
}

// A run of the test that takes another way than its parent and never
// reaches its case says so, and does not pass for a case that returned.
TEST(ChildProcess, ACaseTheChildRunNeverReachesIsReported) {
  const bool InTheParent = std::getenv("CHILDPROCESS_TEST_PARENT") == nullptr;
  setenv("CHILDPROCESS_TEST_PARENT", "1", 1);
  tChildResult R;
  if (InTheParent) R = RunInChild([] {});
  unsetenv("CHILDPROCESS_TEST_PARENT");
  EXPECT_NE(R.ExitCode, 0);
  EXPECT_NE(R.Err.find("The child case 0 was not reached"), std::string::npos) << R.Err;
}

// A parametrised test's child runs that test, its parameter's name and all.
class ChildProcessOfParameters : public ::testing::TestWithParam<int> {};

TEST_P(ChildProcessOfParameters, RunsTheCaseOfItsOwnParameter) {
  const int Code = GetParam();
  EXPECT_EQ(RunInChild([Code] { _exit(Code); }).ExitCode, Code);
}

INSTANTIATE_TEST_SUITE_P(Codes, ChildProcessOfParameters, ::testing::Values(4, 5));

TEST(ChildProcess, AChildStartedWhileTheParentsFrameIsDrawnFinishesItsOwnGL) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* Window = SDL_CreateWindow("child", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(Window, nullptr) << SDL_GetError();
  SDL_GLContext Context = SDL_GL_CreateContext(Window);
  ASSERT_NE(Context, nullptr) << SDL_GetError();
  // A frame long enough to draw that the driver's threads are still at it when the child starts.
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_TRIANGLES);
  for (int I = 0; I < 3000; ++I) {
    glColor3f(static_cast<float>(I % 7) / 7, 0.5f, 0.2f);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(0, 1);
  }
  glEnd();
  glFlush();
  ExpectChildEnded(RunInChild([] {
    alarm(HungAfter);
    glFinish();
  }));
  SDL_GL_DeleteContext(Context);
  SDL_DestroyWindow(Window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(ChildProcess, ChildrenStartedWhileTheParentsDeviceMixesUseOpenAL) {
  ALCdevice* Device = alcOpenDevice(nullptr);
  ASSERT_NE(Device, nullptr);
  ALCcontext* Context = alcCreateContext(Device, nullptr);
  alcMakeContextCurrent(Context);
  // Looping sources keep the mixer busy while the children start.
  ALuint Buffer = 0;
  alGenBuffers(1, &Buffer);
  const std::vector<short> Silence(44100);
  alBufferData(Buffer, AL_FORMAT_MONO16, Silence.data(), static_cast<ALsizei>(Silence.size() * sizeof(short)), 44100);
  std::vector<ALuint> Sources(32);
  alGenSources(static_cast<ALsizei>(Sources.size()), Sources.data());
  for (ALuint S : Sources) {
    alSourcei(S, AL_BUFFER, static_cast<ALint>(Buffer));
    alSourcei(S, AL_LOOPING, AL_TRUE);
    alSourcePlay(S);
  }
  for (int Child = 0; Child < 10 && !HasFailure(); ++Child)
    ExpectChildEnded(RunInChild([&] {
      alarm(HungAfter);
      ALuint S = 0;
      alGenSources(1, &S);
      alSourcei(S, AL_BUFFER, static_cast<ALint>(Buffer));
      alSourcePlay(S);
      alSourceStop(S);
      alDeleteSources(1, &S);
    }));
  alDeleteSources(static_cast<ALsizei>(Sources.size()), Sources.data());
  alDeleteBuffers(1, &Buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Context);
  alcCloseDevice(Device);
}

}  // namespace
