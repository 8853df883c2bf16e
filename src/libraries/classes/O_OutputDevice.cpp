#include "O_OutputDevice.h"

#include "Globals.h"

tProcScope::tProcScope(const std::string& Name) { Logger->PushProc(Name); }

tProcScope::~tProcScope() { Logger->PopProc(); }
