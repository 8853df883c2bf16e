#include "RunsAlone.h"

#include <set>

namespace {

std::set<std::string>& Marked() {
  static std::set<std::string> Patterns{"*.Focus*"};
  return Patterns;
}

}  // namespace

bool MarkRunsAlone(const char* Patterns) {
  Marked().insert(Patterns);
  return true;
}

std::string RunsAlonePatterns() {
  std::string Joined;
  for (const std::string& P : Marked()) Joined += (Joined.empty() ? "" : ":") + P;
  return Joined;
}

std::string ExpandRunsAlone(const std::string& Arg) {
  static const std::string Filter = "--gtest_filter=", Word = "@RunsAlone";
  const size_t At = Arg.find(Word);
  if (Arg.rfind(Filter, 0) != 0 || At == std::string::npos) return Arg;
  return Arg.substr(0, At) + RunsAlonePatterns() + Arg.substr(At + Word.size());
}
