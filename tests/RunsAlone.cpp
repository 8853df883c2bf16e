#include "RunsAlone.h"

#include <set>

namespace {

std::set<std::string>& Alone() {
  static std::set<std::string> Patterns{"*.Focus*"};
  return Patterns;
}

std::set<std::string>& Beside() {
  static std::set<std::string> Patterns;
  return Patterns;
}

// The patterns, ':' between them, or "-*" when there are none: as a filter,
// or as the negative part of one, it names no test.
std::string Joined(const std::set<std::string>& Patterns) {
  std::string Text;
  for (const std::string& P : Patterns) Text += (Text.empty() ? "" : ":") + P;
  return Text.empty() ? "-*" : Text;
}

}  // namespace

bool MarkRunsAlone(const char* Patterns) {
  Alone().insert(Patterns);
  return true;
}

bool MarkRunsBeside(const char* Patterns) {
  Beside().insert(Patterns);
  return true;
}

std::string ExpandRunsAlone(const std::string& Arg) {
  static const std::string Filter = "--gtest_filter=";
  if (Arg.rfind(Filter, 0) != 0) return Arg;
  std::string Expanded = Arg;
  for (const auto& [Word, Patterns] : {std::pair{std::string("@RunsAlone"), Joined(Alone())},
                                       std::pair{std::string("@RunsBeside"), Joined(Beside())}})
    for (size_t At; (At = Expanded.find(Word)) != std::string::npos;) Expanded.replace(At, Word.size(), Patterns);
  return Expanded;
}
