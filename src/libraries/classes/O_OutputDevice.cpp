/*
 * Joins a failed check's message parts for Fatal, and opens and closes call-trail levels on the
 * global Logger.
 */
#include "O_OutputDevice.h"

#include "Globals.h"

void tLoggingDevice::FatalJoined(std::initializer_list<std::string_view> Parts) {
  std::string Msg;
  // No separator is added: "Bad: " and "X" give "Bad: X".
  for (std::string_view Part : Parts) Msg += Part;
  Fatal(Msg);
}

tProcScope::tProcScope(const std::string& Name) { Logger->PushProc(Name); }

tProcScope::tProcScope(std::string_view Operation, std::initializer_list<std::string_view> Arguments) {
  Logger->PushProcOf(Operation, Arguments);
}

tProcScope::~tProcScope() { Logger->PopProc(); }
