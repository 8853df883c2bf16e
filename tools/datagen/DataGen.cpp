// The data folder's binary content generator: run by the build with the data
// folder as its one argument. Each kind of content has a generator unit of its
// own, called here in turn.
#include <cstdio>
#include <exception>

#include "ContentWriter.h"
#include "Generators.h"

int main(int Count, char** Arguments) {
  if (Count != 2) {
    std::fprintf(stderr, "usage: %s <data folder>\n", Arguments[0]);
    return 2;
  }
  try {
    tContentWriter Writer(Arguments[1]);
    for (const auto& Generator : AllGenerators()) Generator(Writer);
    std::printf("Generated content: %d file(s) written\n", Writer.FilesWritten());
  } catch (const std::exception& Failure) {
    std::fprintf(stderr, "content generation failed: %s\n", Failure.what());
    return 1;
  }
  return 0;
}
