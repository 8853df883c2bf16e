// Fuzzes the INI reader on texts read from memory as engine.ini. The
// reader's bad-line messages would end the fuzzer through the fatal path in
// Init, so the target reads with ReadLines, which returns the message that
// Init hands to the fatal path: every line is still parsed by the engine's own
// code, and the error result is checked instead of ending the process. A
// table read without error is saved with SaveINI (into the data folder, in
// memory) and read again: the second table must equal the first.
#include "F_FileStreams.h"
#include "F_INIFile.h"
#include "FuzzFileSystem.h"

namespace {

// Reads Stream into INI, whose file is engine.ini; the message of a bad line, or empty.
std::string Read(tQINIFile& INI, tIStream& Stream) {
  INI.INIFileName = "StdConfig\\engine.ini";
  return INI.ReadLines(Stream);
}

bool Same(const tQINIFile& A, const tQINIFile& B) {
  if (A.INIFile.size() != B.INIFile.size()) return false;
  for (size_t S = 0; S < A.INIFile.size(); ++S) {
    const TINISection &SA = A.INIFile[S], &SB = B.INIFile[S];
    if (SA.Name != SB.Name || SA.Keys.size() != SB.Keys.size()) return false;
    for (size_t K = 0; K < SA.Keys.size(); ++K)
      if (SA.Keys[K].Name != SB.Keys[K].Name || SA.Keys[K].Value != SB.Keys[K].Value) return false;
  }
  return true;
}

// A key beginning with "[" whose value ends with "]" is saved as a line that
// reads back as a section header: the format cannot tell them apart.
bool Ambiguous(const tQINIFile& INI) {
  for (const TINISection& S : INI.INIFile)
    for (const TINIKey& K : S.Keys)
      if (K.Name.front() == '[' && !K.Value.empty() && K.Value.back() == ']') return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > 1 << 16) return 0;
  FuzzDataFolder();
  tIFileMapper Input;
  Input.InitInMemory("engine.ini", Data, static_cast<int32_t>(Size));
  tQINIFile First;
  const std::string Error = Read(First, Input);
  Input.Done();
  if (!Error.empty()) {
    const bool Known = Error.starts_with("Invalid key name in line ") ||
                       Error.starts_with("Key is outside section in line ") || Error.starts_with("Section name in line ") ||
                       Error.starts_with("Key name in line ") || Error.starts_with("Value of key [");
    if (!Known) abort();
    return 0;
  }
  if (Ambiguous(First)) return 0;
  First.SaveINI();
  tIStream* Saved = FileSystem->CreateFileReader(First.INIFileName, {RF_HALTONERRORS});
  tQINIFile Second;
  if (!Read(Second, *Saved).empty() || !Same(First, Second)) abort();
  DonePlain(Saved);
  First.Done();
  Second.Done();
  return 0;
}
