#include "C_Profiler.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <map>
#include <sstream>

#include "ChildProcess.h"
#include "Globals.h"
#include "Q_Exceptions.h"
#include "WinOSSystem.h"

namespace {

uint64_t FakeNow = 0;

// Sections timed with a clock the test moves by hand, reported from an empty
// table into a fresh folder.
class ProfilerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ClearProfileInfo();
    FakeNow = 0;
    ProfileClock = [] { return FakeNow; };
    OS.Init();
    SavedOS = OSSystem;
    OSSystem = &OS;
  }
  void TearDown() override {
    OSSystem = SavedOS;
    ProfileClock = GetTSC;
    ClearProfileInfo();
  }

  // Runs a call tree written as "A( +5 B( +3 ) )": "Name(" opens a section,
  // ")" closes the innermost one, "+N" moves the clock on by N cycles.
  static void Run(const std::string& Tree) {
    std::istringstream In(Tree);
    std::string Token;
    while (In >> Token) {
      if (Token == ")")
        PopProfileSection();
      else if (Token[0] == '+')
        FakeNow += std::stoull(Token.substr(1));
      else
        PushProfileSection(Token.substr(0, Token.size() - 1));
    }
  }

  std::vector<std::string> Report(uint64_t CyclesPerSecond) {
    char Here[4096];
    EXPECT_NE(getcwd(Here, sizeof Here), nullptr);
    EXPECT_EQ(chdir(Dir.Path().c_str()), 0);
    DumpProfileInfo(CyclesPerSecond);
    EXPECT_EQ(chdir(Here), 0);
    return SplitLines(ReadFile(Dir / "profiler.log"));
  }

  struct tRow {
    std::string Calls, Total, PerCall, Percentage, MinNest, MaxNest;
  };
  // The report's rows by name, each column with its padding removed.
  std::map<std::string, tRow> Rows(uint64_t CyclesPerSecond) {
    const auto L = Report(CyclesPerSecond);
    std::map<std::string, tRow> R;
    for (size_t I = 8; I + 3 < L.size(); ++I) {
      auto Field = [&](size_t From, size_t Width) {
        std::string S = L[I].substr(From, Width);
        return S.substr(0, S.find(' '));
      };
      R[Field(0, 35)] = {Field(35, 10), Field(45, 15), Field(60, 15), Field(75, 15), Field(90, 10), Field(100, 10)};
    }
    return R;
  }

  tTempDir Dir;
  tWinOSSystem OS;
  tOSSystem* SavedOS = nullptr;
};

struct tOwnTimeCase {
  const char* Tree;
  std::map<std::string, std::string> Total;  // seconds at one cycle per second
};

TEST_F(ProfilerTest, EachSectionIsChargedItsOwnTimeOnly) {
  const tOwnTimeCase Cases[] = {
      {"A( +10 )", {{"A", "10.000"}}},
      {"A( +3 B( +5 ) +12 )", {{"A", "15.000"}, {"B", "5.000"}}},
      // Every child's time is taken off the parent, the first child's too.
      {"A( +3 B( +5 ) +2 C( +7 ) +10 )", {{"A", "15.000"}, {"B", "5.000"}, {"C", "7.000"}}},
      {"A( +1 B( +1 C( +2 ) +3 ) +3 )", {{"A", "4.000"}, {"B", "4.000"}, {"C", "2.000"}}},
  };
  for (const auto& C : Cases) {
    ClearProfileInfo();
    Run(C.Tree);
    const auto R = Rows(1);
    ASSERT_EQ(R.size(), C.Total.size()) << C.Tree;
    for (const auto& [Name, Total] : C.Total) EXPECT_EQ(R.at(Name).Total, Total) << C.Tree << " " << Name;
  }
}

TEST_F(ProfilerTest, NamesShareARowWithoutRegardToCaseAndKeepTheirDepthRange) {
  Run("Abc( +1 X( +1 Y( +1 ABC( +2 ) ) ) )");
  Run("aBC( +4 )");
  const auto R = Rows(1);
  ASSERT_EQ(R.count("ABC"), 1u);
  EXPECT_EQ(R.at("ABC").Calls, "3");
  EXPECT_EQ(R.at("ABC").Total, "7.000");
  EXPECT_EQ(R.at("ABC").MinNest, "1");
  EXPECT_EQ(R.at("ABC").MaxNest, "4");
}

TEST_F(ProfilerTest, ReportForAKnownCallTree) {
  Run("Alpha( +1000 Beta( +1000 ) Delta( +1000 ) aLPHa( +1000 ) +1000 )");
  const std::vector<std::string> Expected = {
      "Quendarvik 3D Engine built-in profiler log",
      "Copyright (c) 2004-2006 the Quendarvik 3D Engine authors",
      "Version: 0.4.58.9996",
      "Compiled on: 2006/05/08 14:00:45",
      "Running on: " + OS.GetOSVersion(),
      "",
      "ProcName                           Calls     TotalTime, s   Time/Call, s   Percentage     MinNest   MaxNest   ",
      "",
      // Largest total first; BETA and DELTA tie and keep the order they were first closed in.
      "ALPHA                              2         3.000          1.50000        60.000%        1         2         ",
      "BETA                               1         1.000          1.00000        20.000%        2         2         ",
      "DELTA                              1         1.000          1.00000        20.000%        2         2         ",
      "",
      "ProcsUsed  =3",
      "OverallTime=5.000",
  };
  EXPECT_EQ(Report(1000), Expected);
}

TEST_F(ProfilerTest, SectionsClosedAfterAReportKeepTheirRows) {
  // The report sorts the rows; sections closed afterwards still find theirs.
  Run("A( +1 ) B( +5 ) C( +3 )");
  Report(1);
  Run("A( +1 ) A( +1 ) C( +1 ) X( B( +1 ) )");
  const auto R = Rows(1);
  ASSERT_EQ(R.size(), 4u);
  EXPECT_EQ(R.at("A").Calls, "3");
  EXPECT_EQ(R.at("A").Total, "3.000");
  EXPECT_EQ(R.at("B").Calls, "2");
  EXPECT_EQ(R.at("B").MaxNest, "2");
  EXPECT_EQ(R.at("C").Calls, "2");
  EXPECT_EQ(R.at("C").Total, "4.000");
}

TEST_F(ProfilerTest, NamesOfEveryLengthShareARowWithTheirUpperCaseOnly) {
  // Letters beside the characters just outside 'a'..'z' ("`" and "{") and a
  // Latin-1 letter, at every place of a name as it is copied in blocks.
  const std::string Pattern = "ab`{z\xe9Y@[";
  auto Upper = [](std::string S) {
    for (char& C : S)
      if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    return S;
  };
  // Names that differ in the neighbours only: upper case must keep them apart.
  auto Neighbours = [](std::string S) {
    for (char& C : S) C = C == '`' ? '@' : C == '{' ? '[' : C == '\xe9' ? '\xc9' : C;
    return S;
  };
  for (const size_t Length : {3, 15, 16, 17, 31, 32, 33, 255, 300}) {
    std::string Name;
    while (Name.size() < Length) Name += Pattern;
    Name.resize(Length);
    ClearProfileInfo();
    for (const std::string& S : {Name, Upper(Name), Neighbours(Name)}) {
      PushProfileSection(S);
      PopProfileSection();
    }
    const auto L = Report(1);
    ASSERT_EQ(L.size(), 13u) << Length;
    // The row shows the name upper case, padded or cut to its column, then the calls.
    std::string Shown = Upper(Name).substr(0, 35);
    Shown.resize(35, ' ');
    EXPECT_EQ(L[8].substr(0, 45), Shown + "2         ") << Length;
    EXPECT_EQ(L[9].substr(35, 10), "1         ") << Length;
  }
}

TEST_F(ProfilerTest, ASectionReopenedAfterAReportUnderTheSameNameFindsItsMovedRow) {
  // B closes last at depth 1 and opens there again after the sort put it first.
  Run("A( +1 ) B( +5 )");
  Report(1);
  Run("B( +2 )");
  const auto R = Rows(1);
  EXPECT_EQ(R.at("A").Calls, "1");
  EXPECT_EQ(R.at("A").Total, "1.000");
  EXPECT_EQ(R.at("B").Calls, "2");
  EXPECT_EQ(R.at("B").Total, "7.000");
}

TEST_F(ProfilerTest, ReportWithoutSections) {
  const auto L = Report(2000000000);
  ASSERT_EQ(L.size(), 11u);
  EXPECT_EQ(L[7], "");
  EXPECT_EQ(L[8], "");
  EXPECT_EQ(L[9], "ProcsUsed  =0");
  EXPECT_EQ(L[10], "OverallTime=0.000");
}

TEST_F(ProfilerTest, LongNamesAreCutToTheirColumn) {
  const std::string Long(40, 'N');
  Run(Long + "( +1 )");
  const auto L = Report(1);
  EXPECT_EQ(L[8].substr(0, 36), std::string(35, 'N') + "1");
}

TEST(ProfilerLimits, EmptySectionNameWarnsAndEndsTheProgram) {
  const auto R = RunInChild([] { PushProfileSection(""); });
  EXPECT_EQ(R.ExitCode, 255);
  EXPECT_EQ(R.Out,
            "WARNING: your code contains illegal proc name for \"\"\n"
            "         Should be at least: \"()\"\n"
            "HINT: check PushProc() usage in your code\n");
  EXPECT_EQ(R.Err, "");
}

// Bytes the heap has handed out, large mapped blocks included.
size_t HeapInUse() {
  const struct mallinfo2 M = mallinfo2();
  return M.uordblks + M.hblkhd;
}

TEST(ProfilerLimits, TheStackTakesMemoryForTheDepthReachedOnly) {
  // In a child, whose table starts from what the tests before left it.
  const auto R = RunInChild([] {
    ClearProfileInfo();
    const size_t Before = HeapInUse();
    for (int I = 0; I < 5000; ++I) PushProfileSection("S");
    for (int I = 0; I < 5000; ++I) PopProfileSection();
    const size_t Grown = HeapInUse();
    for (int I = 0; I < 5000; ++I) PushProfileSection("S");
    for (int I = 0; I < 5000; ++I) PopProfileSection();
    printf("%zu %zu\n", Grown - Before, HeapInUse() - Grown);
  });
  size_t Grown = 0, Again = 1;
  ASSERT_EQ(sscanf(R.Out.c_str(), "%zu %zu", &Grown, &Again), 2) << R.Out;
  // 5,000 records of some 300 bytes, kept twice at most while the table grows;
  // the same depth a second time takes nothing more.
  EXPECT_LT(Grown, 4u * 1024 * 1024);
  EXPECT_EQ(Again, 0u);
}

TEST(ProfilerLimits, UnbalancedCloseAndFullTablesAreUnhandledErrors) {
  const auto Unbalanced = RunInChild([] {
    ClearProfileInfo();
    PopProfileSection();
  });
  EXPECT_EQ(Unbalanced.ExitCode, 217);
  EXPECT_EQ(Unbalanced.Out.rfind("StackDepth=0\nAn unhandled exception occurred at 0x", 0), 0u) << Unbalanced.Out;
  EXPECT_NE(Unbalanced.Out.find("ERangeError : Range check error\n"), std::string::npos);

  const auto DeepStack = RunInChild([] {
    ClearProfileInfo();
    int Opened = 0;
    try {
      for (;;) {
        PushProfileSection("S");
        ++Opened;
      }
    } catch (const ERunError& E) {
      printf("%s after %d\n", E.ErrorClass, Opened);
    }
  });
  EXPECT_EQ(DeepStack.Out, "ERangeError after 100000\n");

  const auto ManyNames = RunInChild([] {
    ClearProfileInfo();
    for (int I = 1; I <= 1001; ++I) {
      PushProfileSection("S" + std::to_string(I));
      PopProfileSection();
    }
  });
  EXPECT_EQ(ManyNames.ExitCode, 217);
  EXPECT_NE(ManyNames.Out.find("ERangeError : Range check error\n"), std::string::npos);
}

}  // namespace
