#include "F_INIFile.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TestFileSystem.h"

namespace {

tQINIFile* ReadINI(const std::string& Name = "StdConfig\\engine.ini") {
  auto* INI = new tQINIFile;
  INI->Init(Name);
  return INI;
}

TEST(INIFile, ReadsSectionsKeysAndComments) {
  tTestFileSystem T;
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
  ASSERT_EQ(INI->INIFile[0].Keys.size(), 4u);
  EXPECT_EQ(INI->INIFile[0].Keys[0].Name, "MathServer");
  EXPECT_EQ(INI->INIFile[0].Keys[3].Name, "Empty");
  EXPECT_EQ(INI->INIFile[1].Name, "Engine");
  DonePlain(INI);
}

TEST(INIFile, BadLinesAreFatalWithTheirNumber) {
  const struct {
    std::string Text, Message;
  } Cases[] = {
      {"Key=value\r\n", "Key is outside section in line 1"},
      {"=value\r\n", "Invalid key name in line 1"},  // the key check comes first
      {"; c\r\n[Core]\r\nJustAName\r\n", "Invalid key name in line 3"},
      {"[Core]\r\n\r\n = x\r\n", "Invalid key name in line 3"},
      {"[Core]\r\na=1\r\n[ ]\r\nb=2\r\n", "Key is outside section in line 4"},
  };
  for (const auto& C : Cases) {
    tTestFileSystem T;
    T.Make("StdConfig/engine.ini", C.Text);
    T.Mirror();
    const auto R = RunInChild([] { ReadINI(); });
    EXPECT_EQ(R.ExitCode, 255) << C.Text;
    EXPECT_NE(R.Err.find(C.Message + "\r\n"), std::string::npos) << C.Text << R.Err;
  }
  tTestFileSystem T;
  T.Mirror();
  const auto R = RunInChild([] { ReadINI(); });
  EXPECT_EQ(R.ExitCode, 255);
  EXPECT_NE(R.Err.find("Error code: 2 <File not found>"), std::string::npos) << R.Err;
}

TEST(INIFile, SaveINIWritesTheTableBack) {
  tTestFileSystem T;
  T.Make("StdConfig/engine.ini", "; dropped\r\n[Core]\r\nA = 1\r\n\r\n[Engine]\r\nRunsCount=7\r\n");
  T.Mirror();
  tQINIFile* INI = ReadINI("stdconfig\\ENGINE.ini");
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

}  // namespace
