/*
 * Sends messages to stdout unflushed; Log keeps embedded NUL bytes, LogP stops at one.
 */
#include "C_ANSIOutput.h"

#include <cstdio>

void tANSIOutput::Log(const std::string& S) {
  fwrite(S.data(), 1, S.size(), stdout);
  fputc('\n', stdout);
}

void tANSIOutput::LogP(const char* P) {
  fputs(P, stdout);
  fputc('\n', stdout);
}
