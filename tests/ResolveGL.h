// Resolves a GL entry point by name for a test that draws or reads beside the
// engine, the way the engine resolves its own (through SDL, once a context is
// current), and fails the test when the driver lacks it.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

template <class tEntry>
void Resolve(tEntry& Entry, const char* Name) {
  Entry = reinterpret_cast<tEntry>(SDL_GL_GetProcAddress(Name));
  ASSERT_NE(Entry, nullptr) << Name;
}
