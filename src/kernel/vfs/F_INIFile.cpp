#include "F_INIFile.h"

#include <algorithm>
#include <cstring>

#include "Globals.h"
#include "O_FileSystem.h"
#include "O_OutputDevice.h"
#include "O_Stream.h"
#include "Q_Version.h"
#include "Utils.h"

void tQINIFile::Init(const std::string& FileName) {
  tProcScope Scope("tQINIFile.Init(')");
  INIFileName = CutStr(FileName);
  tIStream* Stream = FileSystem->CreateFileReader(FileName, {RF_HALTONERRORS});
  if (IsUTF16Text(Stream->MapStream(), Stream->GetSize()))
    Logger->Fatal(INIFileName + " is UTF-16 text: save it as ASCII or UTF-8");
  const std::string Error = ReadLines(*Stream);
  Logger->Guard(Error.empty(), Error);
  DonePlain(Stream);
}

namespace {

// The message of a line the file cannot hold: What, the line's number, the file and the line, and Why.
__attribute__((noinline, cold)) std::string BadLine(const char* What, int32_t Number, const std::string& File,
                                                    std::string_view Line, const char* Why) {
  return What + Int2Str(Number) + " of " + File + ": \"" + std::string(Line) + "\" " + Why;
}

// S cut to the 255 bytes a name or value keeps.
std::string_view Cut(std::string_view S) { return S.substr(0, std::min(S.size(), MaxStrLength)); }

// True when Text can be kept as it was read: a longer text would be cut, and
// a NUL would end it for every reader of the value, so either would be saved
// back changed.
bool Keepable(std::string_view Text) { return Text.size() <= MaxStrLength && Text.find('\0') == std::string_view::npos; }

// The message that refuses Text, read as What in line LineNumber of FileName.
std::string Refusal(const std::string& What, std::string_view Text, int32_t LineNumber, const std::string& FileName) {
  const std::string Where = What + " in line " + Int2Str(LineNumber) + " of " + FileName;
  if (Text.size() > MaxStrLength)
    return Where + " is " + std::to_string(Text.size()) + " bytes long; at most " +
           std::to_string(MaxStrLength) + " are kept";
  return Where + " holds a NUL character";
}

// The high and low halves of A times B folded together: every bit of A and B
// reaches the low bits, which pick a slot.
uint64_t Mix(uint64_t A, uint64_t B) {
  const unsigned __int128 Product = static_cast<unsigned __int128>(A) * B;
  return static_cast<uint64_t>(Product) ^ static_cast<uint64_t>(Product >> 64);
}

uint64_t Load8(const char* P) {
  uint64_t Word;
  memcpy(&Word, P, 8);
  return Word;
}

uint64_t Load4(const char* P) {
  uint32_t Word;
  memcpy(&Word, P, 4);
  return Word;
}

// The hash by which keys are found. Every lookup hashes a short name, so it
// reads eight bytes at a time rather than one.
size_t HashOfKeyName(std::string_view Name) {
  // Odd constants with bits spread evenly; the length is mixed in as well,
  // since the loads below overlap for lengths that are not a multiple of 8.
  constexpr uint64_t K1 = 0x8bb84b93962eacc9ull, K2 = 0x2d358dccaa6c78a5ull;
  const char* P = Name.data();
  const size_t N = Name.size();
  uint64_t A = 0, B = 0, Earlier = K2;
  if (N >= 8) {
    // Every 16 bytes but the last 16, then the last 16 (or the one word twice).
    for (size_t I = 0; I + 16 < N; I += 16) Earlier = Mix(Load8(P + I) ^ K1, Load8(P + I + 8) ^ Earlier);
    A = Load8(P + (N > 16 ? N - 16 : 0));
    B = Load8(P + N - 8);
  } else if (N >= 4) {
    A = Load4(P);
    B = Load4(P + N - 4);
  } else if (N > 0) {
    A = static_cast<uint64_t>(static_cast<uint8_t>(P[0])) << 16 |
        static_cast<uint64_t>(static_cast<uint8_t>(P[N / 2])) << 8 | static_cast<uint8_t>(P[N - 1]);
  }
  return Mix(A ^ K1 ^ N, B ^ Earlier);
}

}  // namespace

TINIKey* TINISection::Find(std::string_view Name, size_t Hash) {
  if (Slots.empty()) return nullptr;
  const size_t Mask = Slots.size() - 1;
  for (size_t I = Hash & Mask; Slots[I] != 0; I = (I + 1) & Mask) {
    TINIKey& Key = Keys[Slots[I] - 1];
    if (Key.Hash == Hash && Key.Name == Name) return &Key;
  }
  return nullptr;
}

void TINISection::Place(uint32_t Place) {
  const size_t Mask = Slots.size() - 1;
  size_t I = Keys[Place].Hash & Mask;
  while (Slots[I] != 0) I = (I + 1) & Mask;
  Slots[I] = Place + 1;
}

void TINISection::Set(std::string_view Name, std::string_view Value) {
  const std::string_view KeyName = Cut(Name);
  const size_t Hash = HashOfKeyName(KeyName);
  if (TINIKey* Key = Find(KeyName, Hash)) {
    Key->Value.assign(Cut(Value));
    return;
  }
  Keys.push_back({std::string(KeyName), std::string(Cut(Value)), Hash});
  // Kept at most half full, so a probe ends soon at an empty slot.
  if (Keys.size() * 2 > Slots.size()) {
    Slots.assign(Slots.empty() ? 16 : Slots.size() * 2, 0);
    for (uint32_t P = 0; P < Keys.size(); ++P) Place(P);
  } else {
    Place(static_cast<uint32_t>(Keys.size() - 1));
  }
}

std::string tQINIFile::ReadLines(tIStream& Stream) {
  TINISection* Section = nullptr;
  int32_t LineNumber = 0;
  std::string Text;
  while (!Stream.Eof()) {
    // Whole, so that a name or value too long to keep is refused, not cut.
    Stream.ReadLongLine(Text);
    ++LineNumber;
    const std::string_view Line = TrimUncut(Text);
    if (Line.empty() || Line.front() == ';') continue;
    if (Line.front() == '[' && Line.back() == ']') {
      const std::string_view Name = TrimUncut(Line.substr(1, Line.size() - 2));
      if (!Keepable(Name)) return Refusal("Section name", Name, LineNumber, INIFileName);
      Section = Name.empty() ? nullptr : &SectionNamed(Name);
      continue;
    }
    // A line without "=" has an empty key.
    const size_t Equal = Line.find('=');
    const std::string_view Key = Equal == std::string_view::npos ? "" : TrimUncut(Line.substr(0, Equal));
    const std::string_view Value = Equal == std::string_view::npos ? "" : TrimUncut(Line.substr(Equal + 1));
    if (Key.empty())
      return BadLine("Invalid key name in line ", LineNumber, INIFileName, Line,
                     Equal == std::string_view::npos ? "has no \"=\"" : "has no name before \"=\"");
    if (!Section)
      return BadLine("Key is outside section in line ", LineNumber, INIFileName, Line, "is in no named section");
    if (!Keepable(Key)) return Refusal("Key name", Key, LineNumber, INIFileName);
    if (!Keepable(Value))
      return Refusal("Value of key [" + Section->Name + "]." + std::string(Key), Value, LineNumber, INIFileName);
    Section->Set(Key, Value);
  }
  return "";
}

TINISection& tQINIFile::SectionNamed(std::string_view Name) {
  const std::string SectionName(Cut(Name));
  const auto [S, NewSection] = SectionIndex.try_emplace(SectionName, INIFile.size());
  if (NewSection) INIFile.push_back(TINISection{SectionName, {}, {}});
  return INIFile[S->second];
}

void tQINIFile::SetValue(const std::string& Section, const std::string& Key, const std::string& Value) {
  SectionNamed(Section).Set(Key, Value);
}

std::string tQINIFile::GetValue(const std::string& Section, const std::string& Key) {
  tProcScope Scope("tQINIFile.GetValue", {Section, Key});
  const auto S = SectionIndex.find(Section);
  if (S == SectionIndex.end()) return "";
  const TINIKey* K = INIFile[S->second].Find(Key, HashOfKeyName(Key));
  return K ? K->Value : "";
}

std::string tQINIFile::KeyInOtherCase(const std::string& Section, const std::string& Key) {
  for (const TINISection& S : INIFile) {
    if (UpCaseStr(S.Name) != UpCaseStr(Section)) continue;
    for (const TINIKey& K : S.Keys) {
      if (UpCaseStr(K.Name) == UpCaseStr(Key) && (S.Name != Section || K.Name != Key))
        return "[" + S.Name + "]." + K.Name;
    }
  }
  return "";
}

void tQINIFile::SaveINI() {
  tProcScope Scope("tQINIFile.SaveINI()");
  tStream* Stream = FileSystem->CreateFileWriter(INIFileName, {WF_HALTONERRORS, WF_OVERWRITE});
  Stream->WriteLine("; Quendarvik 3D Engine configuration file");
  Stream->WriteLine(INIFileCopyright);
  for (const TINISection& S : INIFile) {
    Stream->WriteLine("");
    Stream->WriteLine("[" + S.Name + "]");
    for (const TINIKey& K : S.Keys) Stream->WriteLine(K.Name + "=" + K.Value);
  }
  DonePlain(Stream);
}

void tQINIFile::Done() {
  INIFile.clear();
  SectionIndex.clear();
}
