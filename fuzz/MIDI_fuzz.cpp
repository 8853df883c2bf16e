// Fuzzes the music library's scan of a MIDI file for its notes and length: any bytes
// are walked within their length and the scan ends, whatever lengths the
// chunks and events claim (the sanitizers see any read past them).
#include <cstdint>
#include <string>

#include "QM_Decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  ScanMIDI(std::string(reinterpret_cast<const char*>(Data), Size));
  return 0;
}
