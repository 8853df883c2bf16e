// The tests' child cases: each runs in a fresh run of the test program that
// goes through the test up to it, gives the earlier cases the parent's
// results without running them, and hands the parent the case's own output
// and end alone; and the child can use GL and OpenAL while the parent's
// driver draws and its device mixes; a case declared to draw nothing runs
// without the window fixtures' GL driver and fonts.
#include "ChildProcess.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

#include "Globals.h"
#include "O_OutputDevice.h"
#include "TestEnvironment.h"
#include "TestGUI.h"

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

// The failures Run adds to the current test, kept from it.
std::vector<std::string> FailuresOf(const std::function<void()>& Run) {
  testing::TestPartResultArray Failures;
  {
    const testing::ScopedFakeTestPartResultReporter Keep(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &Failures);
    Run();
  }
  std::vector<std::string> Messages;
  for (int I = 0; I < Failures.size(); ++I) Messages.push_back(Failures.GetTestPartResult(I).message());
  return Messages;
}

std::string Place(const tCallPlace& Where) {
  return std::filesystem::path(Where.File).filename().string() + ":" + std::to_string(Where.Line);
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

// A child run makes the test's folders beside the parent's, with what the
// test made there before the case and what the earlier cases wrote there, as
// the parent has them, and nothing else; the parent then finds in its own
// what the child's case wrote.
TEST(ChildProcess, AChildRunMakesTheTestsFoldersBesideTheParentsAndHandsBackWhatItsCaseWrote) {
  const tTempDir Folder;
  setenv("CHILDPROCESS_TEST_FOLDER", Folder.Path().c_str(), 0);
  const std::string ParentsFolder = std::getenv("CHILDPROCESS_TEST_FOLDER");
  WriteFile(Folder / "made", "by the test");
  const auto Holds = [&](size_t Row, const std::vector<std::string>& Entries) {
    return RunInChild(
        [&] {
          if (Folder.Path() == ParentsFolder) _exit(2);
          if (EntriesUnder(Folder.Path()) != Entries) _exit(1);
          WriteFile(Folder / "written", "by the case");
          WriteFile(Folder / "made", "by the case");
        },
        AtRow(Row));
  };
  EXPECT_EQ(Holds(0, {"made"}).ExitCode, 0);
  EXPECT_EQ(ReadFile(Folder / "written"), "by the case");
  EXPECT_EQ(ReadFile(Folder / "made"), "by the case");
  WriteFile(Folder / "later", "by the test, after the first case");
  EXPECT_EQ(Holds(1, {"later", "made", "written"}).ExitCode, 0);
  unsetenv("CHILDPROCESS_TEST_FOLDER");
}

// The code between the cases reads what an earlier case wrote in every run:
// in the child run of a later case as in the parent, so it takes the same way.
TEST(ChildProcess, TheCodeBetweenTheCasesReadsWhatAnEarlierCaseWroteInEveryRun) {
  const tTempDir Folder;
  EXPECT_EQ(RunInChild([&] { WriteFile(Folder / "by case 0", "0"); }).ExitCode, 0);
  const bool Written = ReadFile(Folder / "by case 0") == "0";
  EXPECT_TRUE(Written);
  EXPECT_EQ(RunInChild([&] { _exit(Written ? 0 : 1); }).ExitCode, 0) << "the child run did not read case 0's file";
}

// The log reads the same between the cases in every run: the child run of a
// later case finds there the lines an earlier case logged, as the parent does.
TEST(ChildProcess, TheLogBetweenTheCasesHoldsAnEarlierCasesLinesInEveryRun) {
  EXPECT_EQ(RunInChild([] { Logger->Log("logged by case 0"); }).ExitCode, 0);
  const std::vector<std::string> Lines = TestLogLines();
  const bool Logged = std::any_of(Lines.begin(), Lines.end(),
                                  [](const std::string& Line) { return Line.find("logged by case 0") != std::string::npos; });
  EXPECT_TRUE(Logged);
  EXPECT_EQ(RunInChild([&] { _exit(Logged ? 0 : 1); }).ExitCode, 0) << "the child run's log lacked case 0's line";
}

// A check that fails in the child run of a case before the case, where it
// passed in the parent, fails the test: the child run saw otherwise.
TEST(ChildProcess, AFailureOfAChildRunBeforeItsCaseFailsTheTest) {
  const bool InTheParent = std::getenv("CHILDPROCESS_TEST_PARENT") == nullptr;
  setenv("CHILDPROCESS_TEST_PARENT", "1", 1);
  if (!InTheParent) ADD_FAILURE() << "seen in the child run alone";
  const std::vector<std::string> Failures = FailuresOf([&] { RunInChild([] {}); });
  unsetenv("CHILDPROCESS_TEST_PARENT");
  ASSERT_EQ(Failures.size(), 1u);
  EXPECT_NE(Failures[0].find("The child run of case 0 failed before its case"), std::string::npos) << Failures[0];
  EXPECT_NE(Failures[0].find("seen in the child run alone"), std::string::npos) << Failures[0];
}

// A run of the test that takes another way than its parent and never
// reaches its case fails the test, and does not pass for a case that returned.
TEST(ChildProcess, ACaseTheChildRunNeverReachesFailsTheTest) {
  const bool InTheParent = std::getenv("CHILDPROCESS_TEST_PARENT") == nullptr;
  setenv("CHILDPROCESS_TEST_PARENT", "1", 1);
  tChildResult R;
  const std::vector<std::string> Failures = FailuresOf([&] {
    if (InTheParent) R = RunInChild([] {});
  });
  unsetenv("CHILDPROCESS_TEST_PARENT");
  EXPECT_NE(R.ExitCode, 0);
  ASSERT_EQ(Failures.size(), 1u);
  EXPECT_NE(Failures[0].find("The child case 0 was not reached"), std::string::npos) << Failures[0];
}

// A test whose code before its case takes another way in the child run than
// in the parent reaches another call at the case's number: both cases would
// pass, so the harness fails the test, naming the parent's call and the child's.
TEST(ChildProcess, AChildThatReachesAnotherCallAtItsCasesNumberFailsTheTest) {
  const bool InTheParent = std::getenv("CHILDPROCESS_TEST_PARENT") == nullptr;
  setenv("CHILDPROCESS_TEST_PARENT", "1", 1);
  const tCallPlace ParentsCall = CallPlace();
  const tCallPlace ChildsCall = CallPlace();
  const std::vector<std::string> Failures = FailuresOf([&] {
    RunInChild([] {}, tChildDraws::Something, InTheParent ? ParentsCall : ChildsCall);
  });
  unsetenv("CHILDPROCESS_TEST_PARENT");
  ASSERT_EQ(Failures.size(), 1u);
  EXPECT_NE(Failures[0].find(Place(ParentsCall)), std::string::npos) << Failures[0];
  EXPECT_NE(Failures[0].find(Place(ChildsCall)), std::string::npos) << Failures[0];
}

// A table's rows run from one call in a loop, each giving its row: a child
// run that takes the rows in another order than its parent reaches another
// row at its case's number and fails the test, naming both rows, though the
// rows expect the same.
TEST(ChildProcess, AChildThatReachesAnotherRowOfItsTableFailsTheTest) {
  const bool InTheParent = std::getenv("CHILDPROCESS_TEST_PARENT") == nullptr;
  setenv("CHILDPROCESS_TEST_PARENT", "1", 1);
  std::vector<size_t> Order = {0, 1, 2};
  if (!InTheParent) std::reverse(Order.begin(), Order.end());
  const tCallPlace Loop = CallPlace();
  const std::vector<std::string> Failures = FailuresOf([&] {
    for (size_t Row : Order) EXPECT_EQ(RunInChild([] {}, AtRow(Row, Loop.File, Loop.Line)).ExitCode, 0);
  });
  unsetenv("CHILDPROCESS_TEST_PARENT");
  // Each child run reaches row 2 as case 0, where its parent reached row 0.
  ASSERT_EQ(Failures.size(), 6u);
  for (size_t Case = 0; Case < 3; ++Case) {
    const std::string& Failure = Failures[2 * Case];
    EXPECT_NE(
        Failure.find("reached another call as case 0: " + std::string(Loop.File) + ":" + std::to_string(Loop.Line) +
                     " row 2, where the parent's case 0 is " + Loop.File + ":" + std::to_string(Loop.Line) + " row 0"),
        std::string::npos)
        << Failure;
  }
}

// A call reached a second time in a test without a row (one in a loop that
// forgot to give it) fails the test, naming its place.
TEST(ChildProcess, ACallReachedTwiceWithoutARowFailsTheTest) {
  const unsigned Line = __LINE__ + 2;  // the loop's
  const std::vector<std::string> Failures = FailuresOf([&] {
    for (int Row = 0; Row < 2; ++Row) RunInChild([] {});
  });
  ASSERT_EQ(Failures.size(), 1u);
  EXPECT_NE(Failures[0].find("The child case at " + std::string(__FILE__) + ":" + std::to_string(Line) +
                             " is reached a second time in this test"),
            std::string::npos)
      << Failures[0];
}

// A run is told that its case draws nothing only when the case's call says
// so; a child run whose call says otherwise than its parent's fails the test.
TEST(ChildProcess, OnlyTheRunOfACaseDeclaredToDrawNothingIsToldSo) {
  const auto Told = [] { _exit(ChildRunDrawsNothing() ? 1 : 0); };
  EXPECT_EQ(RunInChild(Told).ExitCode, 0);
  EXPECT_EQ(RunInChild(Told, DrawsNothing).ExitCode, 1);
  EXPECT_EQ(RunInChild(Told).ExitCode, 0);
  EXPECT_FALSE(ChildRunDrawsNothing());
}

TEST(ChildProcess, AChildWhoseCallDeclaresOtherwiseFailsTheTest) {
  const bool InTheParent = std::getenv("CHILDPROCESS_TEST_PARENT") == nullptr;
  setenv("CHILDPROCESS_TEST_PARENT", "1", 1);
  const std::vector<std::string> Failures = FailuresOf([&] {
    RunInChild([] {}, InTheParent ? tChildDraws::Something : DrawsNothing);
  });
  unsetenv("CHILDPROCESS_TEST_PARENT");
  ASSERT_EQ(Failures.size(), 1u);
  EXPECT_NE(Failures[0].find("(drawing nothing), where the parent's case 0 is"), std::string::npos) << Failures[0];
}

// Whether a file whose path holds Part is mapped into this process.
bool Mapped(const std::string& Part) { return ReadFile("/proc/self/maps").find(Part) != std::string::npos; }

// The user interface's fixture in a case's child run: the GL driver and
// fontconfig's caches of the fonts are mapped when the case draws, and neither when
// it was declared to draw nothing (in the sanitizer tree too, whose tests preload the driver).
TEST(ChildProcess, ACaseThatDrawsNothingRunsWithoutTheGLDriverAndTheFonts) {
  tTestGUI GUI;
  const auto Loaded = [] { _exit((Mapped("_dri.so") ? 1 : 0) + (Mapped("/cache/fontconfig/") ? 2 : 0)); };
  EXPECT_EQ(RunInChild(Loaded).ExitCode, 3);
  EXPECT_EQ(RunInChild(Loaded, DrawsNothing).ExitCode, 0);
}

// A GL driver in LD_PRELOAD (as the sanitizer tree's tests have it for the
// leak check at the program's end) is left out of a child run's start, which
// never reaches that check; what the case starts gets the preload again.
TEST(ChildProcess, AChildRunStartsWithoutAPreloadedGLDriverAndHandsThePreloadOn) {
  const std::string Driver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
  if (!std::filesystem::exists(Driver)) GTEST_SKIP() << "No GL driver at " << Driver;
  const char* Before = std::getenv("LD_PRELOAD");
  const std::string Saved = Before ? Before : "";
  const std::string Preload = Saved.find("_dri.so") != std::string::npos ? Saved : Driver;
  // The parent alone sets it: the child run must have it back of itself.
  const bool InTheParent = std::getenv("CHILDPROCESS_TEST_PARENT") == nullptr;
  setenv("CHILDPROCESS_TEST_PARENT", "1", 1);
  if (InTheParent) setenv("LD_PRELOAD", Preload.c_str(), 1);
  const auto Seen = [&] { _exit((Mapped("_dri.so") ? 1 : 0) + (std::getenv("LD_PRELOAD") == Preload ? 0 : 2)); };
  const int Ended = RunInChild(Seen, DrawsNothing).ExitCode;
  unsetenv("CHILDPROCESS_TEST_PARENT");
  if (Before) setenv("LD_PRELOAD", Saved.c_str(), 1);
  else unsetenv("LD_PRELOAD");
  EXPECT_EQ(Ended, 0);
}

// A child run leaves the parent's folders as they are: what an earlier case
// wrote there stays while a later case runs and after it.
TEST(ChildProcess, ALaterChildRunLeavesTheParentsFilesInPlace) {
  const tTempDir Folder;
  setenv("CHILDPROCESS_TEST_FOLDER", Folder.Path().c_str(), 0);
  const std::string ParentsFolder = std::getenv("CHILDPROCESS_TEST_FOLDER");
  EXPECT_EQ(RunInChild([&] { WriteFile(Folder / "by case 0", "0"); }).ExitCode, 0);
  const tChildResult Later = RunInChild([&] {
    if (!std::filesystem::exists(ParentsFolder + "/by case 0")) _exit(1);
    WriteFile(Folder / "by case 1", "1");
  });
  unsetenv("CHILDPROCESS_TEST_FOLDER");
  EXPECT_EQ(Later.ExitCode, 0) << "the parent's folder was emptied while the later case ran";
  EXPECT_EQ(EntriesUnder(Folder.Path()), (std::vector<std::string>{"by case 0", "by case 1"}));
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
    ExpectChildEnded(RunInChild(
        [&] {
          alarm(HungAfter);
          ALuint S = 0;
          alGenSources(1, &S);
          alSourcei(S, AL_BUFFER, static_cast<ALint>(Buffer));
          alSourcePlay(S);
          alSourceStop(S);
          alDeleteSources(1, &S);
        },
        AtRow(static_cast<size_t>(Child))));
  alDeleteSources(static_cast<ALsizei>(Sources.size()), Sources.data());
  alDeleteBuffers(1, &Buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Context);
  alcCloseDevice(Device);
}

}  // namespace
