// tANSIOutput: the output device behind the global Warning. Writes bare lines
// (no time stamp) to standard output.
#pragma once

#include "O_OutputDevice.h"

class tANSIOutput : public tOutputDevice {
public:
  void Log(const std::string& S) override;
  void LogP(const char* P) override;
};
