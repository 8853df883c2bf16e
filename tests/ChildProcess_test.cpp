// The forked child of the tests' harness while the parent's GL driver draws
// and its OpenAL device mixes: the child has none of the threads doing that
// work, and must still be able to use GL and OpenAL without waiting for them.
#include "ChildProcess.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

namespace {

// A child that still waits after this many seconds is taken for hung.
constexpr unsigned HungAfter = 30;

void ExpectChildEnded(const tChildResult& R) {
  EXPECT_EQ(R.Signal, 0) << "the child hung";
  EXPECT_EQ(R.ExitCode, 0) << R.Err;
}

TEST(ChildProcess, AChildForkedWhileTheParentsFrameIsDrawnFinishesItsOwnGL) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* Window = SDL_CreateWindow("fork", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(Window, nullptr) << SDL_GetError();
  SDL_GLContext Context = SDL_GL_CreateContext(Window);
  ASSERT_NE(Context, nullptr) << SDL_GetError();
  // A frame long enough to draw that the driver's threads are still at it when the child is made.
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

TEST(ChildProcess, ChildrenForkedWhileTheParentsDeviceMixesUseOpenAL) {
  ALCdevice* Device = alcOpenDevice(nullptr);
  ASSERT_NE(Device, nullptr);
  ALCcontext* Context = alcCreateContext(Device, nullptr);
  alcMakeContextCurrent(Context);
  // Looping sources keep the mixer busy; a fork at a random moment of its
  // rounds catches it mixing, with the device's lock held, a few times in a hundred.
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
  for (int Child = 0; Child < 100 && !HasFailure(); ++Child)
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
