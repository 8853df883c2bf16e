/*
 * Checks how a configuration file becomes a table of sections and keys, and how that table is
 * written back. The cases build a temporary data folder, write engine.ini into it, call Mirror and
 * then read the file through its virtual name. Good input is checked by looking values up or
 * walking INIFile; bad input must end the program with a given message, so those reads run inside
 * ExpectFatal. The save cases change values with SetValue, call SaveINI, and compare the bytes on
 * disk or read the file again.
 */
#include "F_INIFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "ChildProcess.h"
#include "TestFileSystem.h"

namespace {

// The caller owns the returned table and hands it to DonePlain when finished. A file that cannot
// be read or parsed ends the program inside Init, so tests of bad input call this within
// ExpectFatal.
tQINIFile* ReadINI(const std::string& Name = "StdConfig\\engine.ini") {
  auto* INI = new tQINIFile;
  INI->Init(Name);
  return INI;
}

TEST(INIFile, ReadsSectionsKeysAndComments) {
  tTestFileSystem T;
  // Line ends are mixed on purpose: the #Audio line ends in a lone CR, the others in CR LF. Only
  // ";" opens a comment, so "#Audio" is an ordinary key with "#" in its name.
  T.Make("StdConfig/engine.ini",
         "; a comment\r\n"
         "\r\n"
         "[Core]\r\n"
         "  MathServer = tGenericMathServer  \r\n"
         "   ; an indented comment\r\n"
         "#Audio=tNullAudioSubSystem\r"
         "[ Engine ]\r\n"
         "RunsCount=1\r\n"
         "Path=a=b c\r\n"
         "[Core]\r\n"
         "Console=tEngineConsole\r\n"
         "MathServer=tOther\r\n"
         "Empty=\r\n");
  T.Mirror();
  tQINIFile* INI = ReadINI();
  EXPECT_EQ(INI->GetValue("Core", "MathServer"), "tOther");  // the last value wins
  EXPECT_EQ(INI->GetValue("Core", "#Audio"), "tNullAudioSubSystem");
  EXPECT_EQ(INI->GetValue("Engine", "Path"), "a=b c");
  EXPECT_EQ(INI->GetValue("core", "MathServer"), "");  // names are compared exactly
  EXPECT_EQ(INI->GetValue("Core", "Missing"), "");
  ASSERT_EQ(INI->INIFile.size(), 2u);  // [Core] twice is one section, at its first place
  EXPECT_EQ(INI->INIFile[0].Name, "Core");
  // MathServer, #Audio, Console and Empty: the second MathServer replaces the value of the first
  // and adds no key, while Empty is kept although it has no value.
  ASSERT_EQ(INI->INIFile[0].Keys.size(), 4u);
  EXPECT_EQ(INI->INIFile[0].Keys[0].Name, "MathServer");
  EXPECT_EQ(INI->INIFile[0].Keys[3].Name, "Empty");
  EXPECT_EQ(INI->INIFile[1].Name, "Engine");
  DonePlain(INI);
}

TEST(INIFile, BadLinesAreFatalWithTheirNumber) {
  // The UTF-16 rows give their length explicitly, because a plain C string would end at the first
  // NUL byte.
  const struct {
    std::string Text, Message;
  } Cases[] = {
      {"Key=value\r\n",
       "Key is outside section in line 1 of StdConfig\\engine.ini: \"Key=value\" is in no named section"},
      // the key check comes first
      {"=value\r\n", "Invalid key name in line 1 of StdConfig\\engine.ini: \"=value\" has no name before \"=\""},
      {"; c\r\n[Core]\r\nJustAName\r\n",
       "Invalid key name in line 3 of StdConfig\\engine.ini: \"JustAName\" has no \"=\""},
      {"[Core]\r\n\r\n = x\r\n",
       "Invalid key name in line 3 of StdConfig\\engine.ini: \"= x\" has no name before \"=\""},
      {"[Core]\r\na=1\r\n[ ]\r\nb=2\r\n",
       "Key is outside section in line 4 of StdConfig\\engine.ini: \"b=2\" is in no named section"},
      // Text saved as UTF-16, with and without a byte-order mark.
      {std::string("\xFF\xFE[\0C\0]\0", 8), "StdConfig\\engine.ini is UTF-16 text: save it as ASCII or UTF-8"},
      {std::string("\xFE\xFF\0[\0C\0]", 8), "StdConfig\\engine.ini is UTF-16 text: save it as ASCII or UTF-8"},
      {std::string("[\0C\0o\0r\0e\0]\0", 12), "StdConfig\\engine.ini is UTF-16 text: save it as ASCII or UTF-8"},
  };
  // A fresh folder for each row keeps one row's file from reaching the next. The line end added to
  // the message pins its end, so extra words after it would not match.
  for (size_t Row = 0; const auto& C : Cases) {
    tTestFileSystem T;
    T.Make("StdConfig/engine.ini", C.Text);
    T.Mirror();
    ExpectFatal([] { ReadINI(); }, C.Message + "\r\n", C.Text, AtRow(Row++));
  }
  // No engine.ini is made here, so the error comes from opening the file and not from parsing it.
  tTestFileSystem T;
  T.Mirror();
  ExpectFatal([] { ReadINI(); }, "Error code: 2 <File not found>");
}

TEST(INIFile, NamesAndValuesThatCannotBeKeptAreRefusedWithTheirLine) {
  // 65536 is one more than 16 bits can hold: a length cut to 16 bits would be 0 and pass a check
  // against 255. The 256-byte rows do the same for 8 bits.
  const std::string Long(65536, 'v');
  const struct {
    const char* Name;
    std::string Text, Message;
  } Cases[] = {
      {"a value one character too long", "[Core]\r\nA=" + std::string(256, 'v') + "\r\n",
       "Value of key [Core].A in line 2 of StdConfig\\engine.ini is 256 bytes long; at most 255 are kept"},
      {"a value of 64 KB", "; c\r\n[Engine]\r\nRunsCount=0\r\nPath = " + Long + " \r\n",
       "Value of key [Engine].Path in line 4 of StdConfig\\engine.ini is 65536 bytes long; at most 255 are kept"},
      {"a value with a NUL", std::string("[Core]\r\nA=x\0y\r\n", 14),
       "Value of key [Core].A in line 2 of StdConfig\\engine.ini holds a NUL character"},
      {"a key name too long", "[Core]\r\n" + std::string(300, 'k') + "=1\r\n",
       "Key name in line 2 of StdConfig\\engine.ini is 300 bytes long; at most 255 are kept"},
      {"a key name with a NUL", std::string("[Core]\r\nA\0B=1\r\n", 14),
       "Key name in line 2 of StdConfig\\engine.ini holds a NUL character"},
      {"a section name too long", "[" + std::string(256, 's') + "]\r\nA=1\r\n",
       "Section name in line 1 of StdConfig\\engine.ini is 256 bytes long; at most 255 are kept"},
  };
  for (size_t Row = 0; const auto& C : Cases) {
    tTestFileSystem T;
    T.Make("StdConfig/engine.ini", C.Text);
    T.Mirror();
    ExpectFatal([] { ReadINI(); }, C.Message + "\r\n", C.Name, AtRow(Row++));
  }
}

TEST(INIFile, ASaveChangesNoValueButThoseTheEngineSets) {
  // Values of every kind the format keeps, on lines longer than a text line
  // of the engine's other files holds.
  const std::pair<std::string, std::string> Keys[] = {
      {"Longest", std::string(255, 'v')},
      {std::string(255, 'k'), std::string(254, 'w') + "="},
      {"Inner", "a  b\tc = d"},
      {"Bytes", "\xC3\xA9\x01\x7F\xFF"},
      {"Empty", ""},
      {"RunsCount", "41"},
  };
  std::string Text = "; comments go\r\n[Engine]\r\n";
  // The blanks and tab around key and value must be trimmed before lengths are checked: the second
  // key's line is 2 + 255 + 3 + 255 + 1 = 516 characters before its line end, yet name and value
  // are each exactly 255 and allowed. That value also ends in "=", so only the first "=" may split
  // the line.
  for (const auto& [Key, Value] : Keys) Text += "  " + Key + " =\t" + Value + " \r\n";
  Text += "; " + std::string(1000, 'c') + "\r\n[Other]\r\nRunsCount=41\r\n";
  tTestFileSystem T;
  T.Make("StdConfig/engine.ini", Text);
  T.Mirror();
  tQINIFile* INI = ReadINI();
  INI->SetValue("Engine", "RunsCount", "42");
  INI->SaveINI();
  DonePlain(INI);
  // Comments are not part of the table, so their absence shows that the file was really rewritten
  // before it is read again.
  EXPECT_EQ(T.Read("StdConfig/engine.ini").find("; comments go"), std::string::npos);
  INI = ReadINI();
  for (const auto& [Key, Value] : Keys)
    EXPECT_EQ(INI->GetValue("Engine", Key), Key == "RunsCount" ? "42" : Value) << Key.substr(0, 20);
  // The same key name in another section must keep its old value, as SetValue works on the named
  // section only.
  EXPECT_EQ(INI->GetValue("Other", "RunsCount"), "41");
  DonePlain(INI);
}

TEST(INIFile, SaveINIWritesTheTableBack) {
  tTestFileSystem T;
  T.Make("StdConfig/engine.ini", "; dropped\r\n[Core]\r\nA = 1\r\n\r\n[Engine]\r\nRunsCount=7\r\n");
  T.Mirror();
  // The name differs in case from the file on disk. The save must still land in
  // StdConfig/engine.ini, which is the path read below.
  tQINIFile* INI = ReadINI("stdconfig\\ENGINE.ini");
  // The three calls cover a key that exists (changed in place), a new key (added at its section's
  // end) and a new section (added at the table's end).
  INI->SetValue("Engine", "RunsCount", "8");
  INI->SetValue("Engine", "FirstRun", "0.4.58.9996");
  INI->SetValue("New", "Key", "v");
  INI->SaveINI();
  DonePlain(INI);
  const std::string Saved =
      "; Quendarvik 3D Engine configuration file\r\n"
      "; Copyright (c) the Quendarvik 3D Engine developers\r\n"
      "\r\n[Core]\r\nA=1\r\n"
      "\r\n[Engine]\r\nRunsCount=8\r\nFirstRun=0.4.58.9996\r\n"
      "\r\n[New]\r\nKey=v\r\n";
  EXPECT_EQ(T.Read("StdConfig/engine.ini"), Saved);

  // Read again, the saved file gives the same table and saves the same bytes.
  INI = ReadINI();
  EXPECT_EQ(INI->GetValue("New", "Key"), "v");
  INI->SaveINI();
  DonePlain(INI);
  EXPECT_EQ(T.Read("StdConfig/engine.ini"), Saved);
}

TEST(INIFile, LinuxAndWindowsLineEndsReadAlike) {
  const std::string Lines[] = {"; comment", "[Core]", "MathServer=tGenericMathServer", "", "[Engine]", "RunsCount=3"};
  const struct {
    const char* Name;
    std::string Start, End;
  } Cases[] = {{"CR LF", "", "\r\n"}, {"LF", "", "\n"}, {"CR", "", "\r"}, {"BOM and LF", "\xEF\xBB\xBF", "\n"}};
  // With only CR as line end, a reader that missed it would take the whole text for one comment
  // and find no sections. With a byte-order mark left on, the first line would no longer start
  // with ";" and would fail as a key without "=".
  for (const auto& C : Cases) {
    tTestFileSystem T;
    std::string Text = C.Start;
    for (const std::string& Line : Lines) Text += Line + C.End;
    T.Make("StdConfig/engine.ini", Text);
    T.Mirror();
    tQINIFile* INI = ReadINI();
    EXPECT_EQ(INI->GetValue("Core", "MathServer"), "tGenericMathServer") << C.Name;
    EXPECT_EQ(INI->GetValue("Engine", "RunsCount"), "3") << C.Name;
    EXPECT_EQ(INI->INIFile.size(), 2u) << C.Name;
    DonePlain(INI);
  }
  // Line numbers count LF-ended lines too.
  tTestFileSystem T;
  T.Make("StdConfig/engine.ini", "[Core]\nA=1\n\nJustAName\n");
  T.Mirror();
  ExpectFatal([] { ReadINI(); }, "Invalid key name in line 4 of StdConfig\\engine.ini: \"JustAName\" has no \"=\"\r\n");
}

TEST(INIFile, ASaveThatFailsHalfWayLeavesTheOldFileWhole) {
  tTestFileSystem T;
  const std::string Old = "[Core]\r\nA=1\r\n";
  T.Make("StdConfig/engine.ini", Old);
  T.Mirror();
  const auto R = ExpectFatal(
      [] {
        tQINIFile* INI = ReadINI();
        // Each line takes 47 to 49 bytes, so the thousand keys need about 48 KB, far past the 4096
        // allowed below.
        for (int N = 0; N < 1000; ++N) INI->SetValue("Core", "Key" + std::to_string(N), std::string(40, 'v'));
        // Files may not grow past 4 KB: the save's write fails with EFBIG, as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is set after the file is read and within the child process, so it cannot
        // hinder the test program's own writes.
        const rlimit Limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &Limit);
        INI->SaveINI();
      },
      "Unable to write file: \"StdConfig\\engine.ini\". File too large");
  EXPECT_NE(R.Err.find("tQINIFile.SaveINI()"), std::string::npos) << R.Err;
  EXPECT_EQ(T.Read("StdConfig/engine.ini"), Old);
  EXPECT_FALSE(std::filesystem::exists(T.Data + "/StdConfig/engine.ini.tmp"));
}

TEST(INIFile, AReadOnlyFileIsSavedAndLosesItsReadOnlyFlag) {
  tTestFileSystem T;
  T.Make("StdConfig/engine.ini", "[Engine]\r\nRunsCount=1\r\n");
  chmod((T.Data + "/StdConfig/engine.ini").c_str(), 0444);
  T.Mirror();
  tQINIFile* INI = ReadINI();
  INI->SetValue("Engine", "RunsCount", "2");
  INI->SaveINI();
  DonePlain(INI);
  EXPECT_NE(T.Read("StdConfig/engine.ini").find("RunsCount=2\r\n"), std::string::npos);
  struct stat St;
  ASSERT_EQ(stat((T.Data + "/StdConfig/engine.ini").c_str(), &St), 0);
  // The save puts a new file in the old one's place instead of writing into it, so the owner's
  // write permission is back afterwards.
  EXPECT_TRUE(St.st_mode & S_IWUSR);
}

TEST(INIFile, ManyKeysKeepTheirOrder) {
  tTestFileSystem T;
  std::string Text = "[Big]\r\n";
  // Keys run downwards so that file order differs from sorted order: K9999 comes first, and K5000
  // stands at index 9999 - 5000 = 4999. The second [Big] continues the same section, which puts
  // Last at index 10000.
  for (int N = 9999; N >= 0; --N) Text += "K" + std::to_string(N) + "=" + std::to_string(N) + "\r\n";
  Text += "K5000=again\r\n[Big]\r\nLast=1\r\n";
  T.Make("StdConfig/engine.ini", Text);
  T.Mirror();
  tQINIFile* INI = ReadINI();
  ASSERT_EQ(INI->INIFile.size(), 1u);
  const auto& Keys = INI->INIFile[0].Keys;
  ASSERT_EQ(Keys.size(), 10001u);
  EXPECT_EQ(Keys[0].Name, "K9999");
  EXPECT_EQ(Keys[4999].Name, "K5000");
  EXPECT_EQ(Keys[4999].Value, "again");  // last value, first place
  EXPECT_EQ(Keys[10000].Name, "Last");
  EXPECT_EQ(INI->GetValue("Big", "K0"), "0");
  // K1000 exists and is a prefix of this name, but a lookup needs the whole name and gives an
  // empty string here.
  EXPECT_EQ(INI->GetValue("Big", "K10000"), "");
  DonePlain(INI);
}

}  // namespace
