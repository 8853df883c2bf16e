#include "F_INIFile.h"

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
  const std::string Error = ReadLines(*Stream);
  Logger->Guard(Error.empty(), Error);
  DonePlain(Stream);
}

std::string tQINIFile::ReadLines(tIStream& Stream) {
  std::string Section;
  bool InSection = false;
  int32_t LineNumber = 0;
  std::string Line;
  while (!Stream.Eof()) {
    Stream.ReadLine(Line);
    ++LineNumber;
    Line = Trim(Line);
    if (Line.empty() || Line.front() == ';') continue;
    if (Line.front() == '[' && Line.back() == ']') {
      Section = Trim(Line.substr(1, Line.size() - 2));
      InSection = !Section.empty();
      continue;
    }
    // A line without "=" has an empty key.
    const size_t Equal = Line.find('=');
    const std::string Key = Equal == std::string::npos ? "" : Trim(Line.substr(0, Equal));
    const std::string Value = Equal == std::string::npos ? "" : Trim(Line.substr(Equal + 1));
    if (Key.empty()) return "Invalid key name in line " + Int2Str(LineNumber);
    if (!InSection) return "Key is outside section in line " + Int2Str(LineNumber);
    SetValue(Section, Key, Value);
  }
  return "";
}

void tQINIFile::SetValue(const std::string& Section, const std::string& Key, const std::string& Value) {
  const std::string SectionName = CutStr(Section);
  const auto [S, NewSection] = SectionIndex.try_emplace(SectionName, INIFile.size());
  if (NewSection) INIFile.push_back(TINISection{SectionName, {}, {}});
  TINISection& Target = INIFile[S->second];
  const std::string KeyName = CutStr(Key);
  const auto [K, NewKey] = Target.KeyIndex.try_emplace(KeyName, Target.Keys.size());
  if (NewKey)
    Target.Keys.push_back({KeyName, CutStr(Value)});
  else
    Target.Keys[K->second].Value = CutStr(Value);
}

const TINISection* tQINIFile::FindSection(const std::string& Name) const {
  const auto S = SectionIndex.find(Name);
  return S == SectionIndex.end() ? nullptr : &INIFile[S->second];
}

std::string tQINIFile::GetValue(const std::string& Section, const std::string& Key) {
  tProcScope Scope("tQINIFile.GetValue(" + Section + "," + Key + ")");
  const TINISection* S = FindSection(Section);
  if (!S) return "";
  const auto K = S->KeyIndex.find(Key);
  return K == S->KeyIndex.end() ? "" : S->Keys[K->second].Value;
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
