/*
 * Checks the text, number, key and version helpers against tables of inputs and exact results.
 * Most tests call a helper and compare what it returns; the ones that change process-wide state or
 * need the program's own parameters do so in a child run and compare its output and exit code.
 * GetToken expands names through the global variables manager, so the tests of defined variables
 * create a tScopedTestVars first. The tables pin down the odd edges too, so a change in rounding,
 * padding or cutting shows up here.
 */
#include "Utils.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <locale>

#include "ChildProcess.h"
#include "CommaLocale.h"
#include "Q_KeyCodes.h"
#include "TestConsole.h"

namespace {

const std::string Q = "\"";  // a double quote, to keep the lines below readable

// N counts tokens from 1. Number 0 and a number past the last token both give an empty string.
struct tTokenCase {
  std::string Line;
  uint8_t N;
  std::string Expected;
};

TEST(Utils, GetTokenTable) {
  const std::string Bind = "bind VK_A  " + Q + "echo hi" + Q;
  // The text is ab"c d"e f. Reading token 1 stops at the first blank, but the search for token 2
  // passes over the whole quoted stretch and goes on to the blank behind the e, so d"e belongs to
  // neither token.
  const std::string Inner = "ab" + Q + "c d" + Q + "e f";
  // The last two rows sit on either side of the length limit. With 254 letters the blank is
  // character 255 and the b falls off; with 253 letters the b is character 255 and still counts.
  const tTokenCase Cases[] = {
      {"%", 1, "%"},  // one-character line: no expansion
      {"a", 1, "a"},
      {"a", 2, ""},
      {"", 1, ""},
      {Bind, 0, ""},
      {Bind, 1, "bind"},
      {Bind, 2, "VK_A"},
      {Bind, 3, "echo hi"},
      {Bind, 4, ""},
      {Inner, 1, "ab" + Q + "c"},  // stops at the blank inside the quotes, keeps the quote
      {Inner, 2, "f"},             // the quoted stretch hid the blank
      {Q + "abc" + Q + "def", 1, "abc"},
      {Q + "abc" + Q + "def g", 2, "g"},
      {"a " + Q + "b c" + Q + "d e", 2, "b c"},
      {"a " + Q + "b c" + Q + "d e", 3, "e"},
      {Q + "abc def", 1, "abc def"},  // unclosed: the rest of the line
      {Q + "abc def", 2, ""},
      {"x " + Q + "abc def", 2, "abc def"},
      {Q + Q + " x", 1, ""},
      {Q + Q + " x", 2, "x"},
      {" \t a\t\t b  ", 1, "a"},
      {" \t a\t\t b  ", 2, "b"},
      {" \t a\t\t b  ", 3, ""},
      {std::string(254, 'a') + " b", 2, ""},  // only the first 255 characters count
      {std::string(253, 'a') + " b", 2, "b"},
  };
  // The cast matters in the message: a uint8_t would be streamed as a character, not as a number.
  for (const tTokenCase& C : Cases) EXPECT_EQ(GetToken(C.Line, C.N), C.Expected) << C.Line << " #" << int(C.N);
}

TEST(Utils, GetTokenExpandsVariablesAsText) {
  // The manager must exist before a % name is read. It stores names in upper case, which is why
  // %greeting and %FLAG find Greeting and Flag.
  tScopedTestVars Vars;
  Vars->SetVar("Greeting", "hello there");
  Vars->SetVar("Flag", true);
  Vars->SetVar("Count", 42);
  Vars->SetVar("Ratio", 1.5f);
  const tTokenCase Cases[] = {
      {"echo %greeting", 2, "hello there"},
      {"echo " + Q + "%Greeting" + Q, 2, "hello there"},  // quoted tokens expand too
      {"%FLAG x", 1, "True"},
      {"x %count", 2, "42"},
      {"x %ratio", 2, "1.500"},
  };
  for (const tTokenCase& C : Cases) EXPECT_EQ(GetToken(C.Line, C.N), C.Expected) << C.Line;
  // The expansion reads the variable, which clears its modified flag.
  Vars->SetVar("Count", 7);
  // The token has to be read before IsModified is asked, because IsModified clears the flag as
  // well and would hide whether the expansion did.
  EXPECT_EQ(GetToken("x %count", 2), "7");
  EXPECT_FALSE(Vars->IsModified("Count"));
}

TEST(Utils, GetTokenOfAnUndefinedVariableIsFatal) {
  ExpectFatal(
      [] {
        // The expected text is the one tTestVarsManager::Def builds, with the name in upper case.
        tScopedTestVars Vars;
        GetToken("echo %nothing", 2);
      },
      "Fatal error:\nGetVar() variable not found: NOTHING\r\n");
  // Before the variables manager exists no name is defined.
  ExpectFatal([] { GetToken("echo %", 2); }, "Fatal error:\nGetVar() variable not found: \r\n");
  // A disposed variables manager answers no more.
  ExpectFatal(
      [] {
        {
          // The inner block ends the scope before GetToken runs, so EngineVars is null again and
          // the value set here can no longer be found.
          tScopedTestVars Vars;
          Vars->SetVar("Greeting", "hello");
        }
        GetToken("echo %greeting", 2);
      },
      "Fatal error:\nGetVar() variable not found: GREETING\r\n");
}

TEST(Utils, TokenRangesAndLastToken) {
  // Tokens 1 to 3 are joined by single blanks and lose their quotes. Missing tokens still add
  // their blank, so one token asked up to 3 gives "a" and two blanks.
  EXPECT_EQ(GetAllStringToToken("a " + Q + "b c" + Q + " d e", 3), "a b c d");
  EXPECT_EQ(GetAllStringToToken("a", 3), "a  ");
  EXPECT_EQ(GetAllStringFromToken("Echo  hello", 2), " hello");  // counted from the token lengths
  EXPECT_EQ(GetAllStringFromToken("set name " + Q + "a b" + Q, 3), Q + "a b" + Q);
  EXPECT_EQ(GetAllStringFromToken("one", 2), "");
  EXPECT_EQ(GetAllStringFromToken("one two", 1), "one two");
  EXPECT_EQ(GetLastToken("a b  c "), "c");
  EXPECT_EQ(GetLastToken("x"), "x");
  EXPECT_EQ(GetLastToken(""), "");
}

// Int and Real are 0 where the matching check is false, since the conversions give 0 for text they
// refuse.
struct tNumberCase {
  std::string Text;
  bool IsInt;
  int32_t Int;
  bool IsReal;
  double Real;
};

// Leading blanks are accepted and trailing ones refused. 2147483648 is one more than an int32_t
// holds, so it fails as an integer but passes as a real number.
const tNumberCase NumberCases[] = {
    {"12", true, 12, true, 12},
    {"  -7", true, -7, true, -7},
    {"+5", true, 5, true, 5},
    {"2147483647", true, 2147483647, true, 2147483647.0},
    {"2147483648", false, 0, true, 2147483648.0},
    {"1.0", false, 0, true, 1.0},
    {"1.5", false, 0, true, 1.5},
    {"-1.5e3", false, 0, true, -1500},
    {".5", false, 0, true, 0.5},
    {"1,5", false, 0, false, 0},  // a comma is never a decimal point
    {"", false, 0, false, 0},
    {"abc", false, 0, false, 0},
    {"12 ", false, 0, false, 0},
    {"1e", false, 0, false, 0},
    {"+-1", false, 0, false, 0},
    {"$10", false, 0, false, 0},
    {"inf", false, 0, false, 0},
    {"nan", false, 0, false, 0},
};

TEST(Utils, ConversionsTable) {
  for (const tNumberCase& C : NumberCases) {
    EXPECT_EQ(IsCorrectInt(C.Text), C.IsInt) << C.Text;
    EXPECT_EQ(Str2Int(C.Text), C.Int) << C.Text;
    EXPECT_EQ(IsCorrectGLD(C.Text), C.IsReal) << C.Text;
    EXPECT_EQ(Str2GLD(C.Text), C.Real) << C.Text;
    // The single must equal the double rounded once to float, so the table needs no column of its
    // own for it.
    EXPECT_EQ(Str2Flt(C.Text), static_cast<float>(C.Real)) << C.Text;
  }
  EXPECT_EQ(Str2Flt("1e39"), 0.0f);  // out of range of a single
  // The smallest int32_t is written as a difference because 2147483648 does not fit an int before
  // the minus sign is applied.
  EXPECT_EQ(Int2Str(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(Int642Str(-9000000000LL), "-9000000000");
  EXPECT_EQ(GLD2Str(1.5), "1.500");
  EXPECT_EQ(GLD2Str(-0.25, 1), "-0.2");  // nearest even: -0.25 is exact
  EXPECT_EQ(GLD2Str(2.0, 0), "2");
  EXPECT_EQ(Flt2Str(3.14159f), "3.142");
  EXPECT_EQ(Flt2Str(60.0f, 2), "60.00");
  EXPECT_EQ(Bool2Str(true), "True");
  EXPECT_EQ(Bool2Str(false), "False");
  EXPECT_TRUE(Str2Bool("tRuE"));
  EXPECT_FALSE(Str2Bool("yes"));
  EXPECT_FALSE(Str2Bool(" true"));
  EXPECT_EQ(Gn2Str(GN_TRUE), "GN_TRUE");
  EXPECT_EQ(Gn2Str(GN_FALSE), "GN_FALSE");
  EXPECT_EQ(Gn2Str(GN_TANGENT_BASIS), "GN_FALSE");  // only normals alone have a name of their own
  // The second argument is the number of digits: 4 pads 1AB with a zero in front, 2 keeps only the
  // low digits AB.
  EXPECT_EQ(HexStr(0x1AB, 4), "01AB");
  EXPECT_EQ(HexStr(0x1AB, 2), "AB");
  EXPECT_EQ(BinStr(5, 4), "0101");
  EXPECT_EQ(HexCode('9'), 9);
  EXPECT_EQ(HexCode('F'), 15);
  EXPECT_EQ(HexCode('f'), 0);  // lower case is not read
  // $1F is 1 * 16 + 15 = 31. Eight F digits fill all 32 bits, which read as a signed number is -1.
  EXPECT_EQ(HexStr2Int("$1F"), 31);
  EXPECT_EQ(HexStr2Int("#ff"), 0);
  EXPECT_EQ(HexStr2Int("$FFFFFFFF"), -1);
}

// Formats and reads numbers with every locale category set to a
// comma-decimal locale built for the test.
TEST(Utils, Vec2StrListsTheComponentsInOrder) {
  struct tCase {
    std::string Text;
    std::string Expected;
  };
  // 0.125 is exact in binary, so two decimals are a tie that goes to the even digit, 0.12. With no
  // decimals 1.6 becomes 2 and the point disappears.
  const tCase Cases[] = {
      {Vec2Str(tVector3(1, -2.5f, 0.125f)), "(1.00; -2.50; 0.12)"},  // two decimals by default
      {Vec2Str(tVector4(0.1f, 2, -3, 4)), "(0.10; 2.00; -3.00; 4.00)"},
      {Vec2Str(tVector3(1.6f, 2, 3), 0), "(2; 2; 3)"},
      {Vec2Str(tVector4(1, 2, 3, 0.5f), 3), "(1.000; 2.000; 3.000; 0.500)"},
  };
  for (const tCase& C : Cases) EXPECT_EQ(C.Text, C.Expected);
  // Many decimals: the text is cut to 255 characters like every result.
  const std::string Long = Vec2Str(tVector4(1, 2, 3, 4), 100);
  // Uncut, the text would have 1 + 4 * 102 + 3 * 2 + 1 = 416 characters. The third number starts
  // at position 209, so its first digits survive the cut while the fourth number is lost.
  EXPECT_EQ(Long.size(), 255u);
  EXPECT_EQ(Long.substr(0, 4), "(1.0");
  EXPECT_NE(Long.find("; 3.0"), std::string::npos);
}

TEST(Utils, ConversionsIgnoreTheLocale) {
  tTempDir Dir;
  ASSERT_EQ(BuildCommaLocale(Dir), "");
  // One sample covers writing and reading in both precisions, the two decimal marks and an
  // integer, so a single string comparison tells whether the locale leaked in anywhere.
  auto Sample = [] {
    std::string S = GLD2Str(1.5) + "|" + Flt2Str(2.25f, 2) + "|" + GLD2Str(Str2GLD("0.75"), 2) + "|" +
                    Flt2Str(Str2Flt("-3.5")) + "|" + (IsCorrectGLD("1.5") ? "1" : "0") +
                    (IsCorrectGLD("1,5") ? "1" : "0") + "|" + Int2Str(Str2Int("1234567"));
    return S;
  };
  // Taken before any locale change, so it shows what the child has to reproduce.
  const std::string Expected = Sample();
  // Setting the global locale affects the whole process, so it happens in a child and the other
  // tests keep theirs.
  const auto R = RunInChild([&] {
    // LOCPATH has to be set before the locale is constructed, because the C library looks there
    // for the locale's files.
    setenv("LOCPATH", Dir.Path().c_str(), 1);
    std::locale::global(std::locale(CommaLocale));  // the C++ locale, which sets the C locale too
    // Without a comma in force the comparison would pass and prove nothing, so this case leaves
    // with a code of its own, which the parent checks first.
    if (std::string(localeconv()->decimal_point) != ",") _exit(3);
    printf("%s", Sample().c_str());
  });
  ASSERT_NE(R.ExitCode, 3) << "the comma locale could not be set";
  EXPECT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_EQ(R.Out, Expected);
}

TEST(Utils, TextHelpers) {
  EXPECT_EQ(Trim("\t a b\r\n"), "a b");
  EXPECT_EQ(TrimLeft(" \tx "), "x ");
  // Trimming takes control characters such as \x01 as well as blanks and line ends.
  EXPECT_EQ(TrimRight(" x\x01"), " x");
  // Only the letters a to z change; the byte \xe4 stays as it is.
  EXPECT_EQ(UpCaseStr("aZ1_\xe4"), "AZ1_\xe4");
  EXPECT_EQ(Fetch("abc", 5), "abc  ");
  EXPECT_EQ(Fetch("abcdef", 3), "abc");
  // For 5 the result is three dots and the last three characters, 6 in all. Text of exactly 5
  // characters is left alone.
  EXPECT_EQ(TruncString("abcdefgh", 5), "...fgh");  // N+1 characters
  EXPECT_EQ(TruncString("abc", 5), "abc");
  EXPECT_EQ(TruncString("abc", 0), ".");
  EXPECT_EQ(FirstZero(7), "07");
  EXPECT_EQ(FirstZero(10), "10");
  EXPECT_EQ(AddLastDelimiter(""), "\\");
  EXPECT_EQ(AddLastDelimiter("a\\"), "a\\");
  EXPECT_EQ(AddLastDelimiter("a"), "a\\");
  EXPECT_EQ(GetLastDir("a\\b\\c"), "c");
  EXPECT_EQ(GetLastDir("\\abc"), "abc");
  EXPECT_EQ(GetLastDir("abc"), "bc");  // the scan stops at position 1
  EXPECT_EQ(GetLastDir(""), "");

  // GetNextDir returns the first part and cuts it, with its backslash, from the string it is
  // given. A leading backslash is a part by itself.
  struct {
    std::string Path, Dir, Rest;
  } const Dirs[] = {{"\\abc", "\\", "abc"}, {"abc\\def\\x", "abc", "def\\x"}, {"abc", "abc", ""}, {"a\\", "a", ""}};
  for (const auto& C : Dirs) {
    // A copy, because the call changes its argument and the table is const.
    std::string Path = C.Path;
    EXPECT_EQ(GetNextDir(Path), C.Dir) << C.Path;
    EXPECT_EQ(Path, C.Rest) << C.Path;
  }

  int32_t A = 5, B = -2;
  SortValues(A, B);
  EXPECT_EQ(A, -2);
  EXPECT_EQ(B, 5);
  EXPECT_EQ(ValuesDelta(3, -4), 7);
  EXPECT_EQ(ValuesDelta(-4, 3), 7);
  // 0 counts as a power of two here, so a caller that must exclude it has to test for it
  // separately.
  EXPECT_TRUE(IsPowerOf2(0));
  EXPECT_TRUE(IsPowerOf2(1024));
  EXPECT_FALSE(IsPowerOf2(6));
  EXPECT_TRUE(IsPrimeNumber(97));
  // 91 is 7 * 13, a composite with no factor 2, 3 or 5.
  EXPECT_FALSE(IsPrimeNumber(91));
  EXPECT_TRUE(IsPrimeNumber(4294967291u));  // the largest 32-bit prime, answered quickly
}

// A child case runs the test program again with one parameter, the filter that
// names this test: HasParam finds it whatever its case, and finds nothing that
// is only part of it, the program's own path or a parameter it was not given.
TEST(Utils, HasParamFindsTheParametersTheProgramWasStartedWith) {
  // This must spell the test's own name: after a rename the child would be started with another
  // filter and the first two probes would fail.
  const std::string Filter = "--gtest_filter=Utils.HasParamFindsTheParametersTheProgramWasStartedWith";
  const auto R = RunInChild([&] {
    const std::string Program = std::filesystem::read_symlink("/proc/self/exe").string();
    // The six probes give one digit each. The filter and its upper-case form are found; the bare
    // option name without its value, the program path, an absent parameter and the empty string
    // are not.
    for (const std::string& S : {Filter, UpCaseStr(Filter), std::string("--gtest_filter"), Program,
                                 std::string("--no-such-parameter-here"), std::string()})
      printf("%d", HasParam(S) ? 1 : 0);
  });
  EXPECT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_EQ(R.Out, "110000");
}

TEST(Utils, VersionsHashesAndStamps) {
  // The four parts are packed into 4, 4, 8 and 16 bits from the top down. That is why packed
  // versions can be compared as plain numbers, and why missing parts count as 0.
  const uint32_t V = CalcVersion("0.4.58.9996");
  EXPECT_EQ(GetMajorVersion(V), 0u);
  EXPECT_EQ(GetMinorVersion(V), 4u);
  EXPECT_EQ(GetSubVersion(V), 58u);
  EXPECT_EQ(GetBuildVersion(V), 9996u);
  EXPECT_EQ(CalcVersion("1.2.3.4"), (1u << 28) + (2u << 24) + (3u << 16) + 4u);
  EXPECT_EQ(CalcVersion("0.4.58"), (4u << 24) + (58u << 16));
  EXPECT_EQ(CalcVersion(""), 0u);
  EXPECT_LT(CalcVersion("0.4.57"), CalcVersion("0.4.58"));

  EXPECT_EQ(Prime[0], 0);
  EXPECT_EQ(Prime[1], 3);
  EXPECT_EQ(Prime[2], 5);
  EXPECT_EQ(Prime[3], 7);
  EXPECT_EQ(Prime[255], 1619);
  // Each character is multiplied by the Prime entry of its position counted from 1, so "AB" gives
  // 195 + 330 = 525 and the order of the characters matters.
  EXPECT_EQ(StrHash("AB"), 65 * 3 + 66 * 5);
  EXPECT_NE(StrHash("ab"), StrHash("AB"));
  EXPECT_GT(StrHash(std::string(255, '\xff')), 0);  // stays below 2^31
  EXPECT_EQ(StrHash64("A"), int64_t(65) * Prime[65] * 3 * 3);
  EXPECT_EQ(StrHash64(std::string(1, '\0')), 0);

  EXPECT_EQ(PackFileDateTime(1980, 1, 1, 0, 0, 0), (33 << 16));
  // The date fills the high 16 bits and the time the low 16. The year counts from 1980 and seconds
  // are halved: (26 << 9) + (5 << 5) + 8 = 13480 and (14 << 11) + 22 = 28694, so 13480 * 65536 +
  // 28694 = 883453974.
  EXPECT_EQ(GetCompilationTimeStamp(), PackFileDateTime(2006, 5, 8, 14, 0, 45));
  EXPECT_EQ(GetCompilationTimeStamp(), 883453974);
}

TEST(Utils, FormatString) {
  // The number is the least width of an integer, filled with zeros on the left. A longer number is
  // not cut, and a minus sign counts towards the width, so -5 at width 3 becomes 0-5.
  EXPECT_EQ(FormatString("frame%i.bmp", 3, {7}), "frame007.bmp");
  EXPECT_EQ(FormatString("%i-%s", 0, {"name", 12}), "12-name");  // filled by kind, not by order
  EXPECT_EQ(FormatString("%s and %s", 0, {std::string("a"), "b"}), "a and b");
  EXPECT_EQ(FormatString("%i", 2, {1234}), "1234");
  EXPECT_EQ(FormatString("%i", 3, {-5}), "0-5");
  EXPECT_EQ(FormatString("none", 0, {1, "x"}), "none");
  // One argument of an unsupported kind replaces the whole result, even when the format has no use
  // for that argument.
  EXPECT_EQ(FormatString("%i %f", 0, {1, 2.5f}), "Not supported");
  EXPECT_EQ(FormatString("%s", 0, {'c', "late"}), "Not supported");
}

// Plain and Shifted are the characters typed without and with Shift; 0 means the key types none.
struct tKeyCase {
  uint8_t Code;
  std::string Name;
  char Plain, Shifted;
  bool AlphaNumeric;
};

TEST(Utils, KeyNamesAndCharacters) {
  const tKeyCase Cases[] = {
      {65, "VK_A", 'a', 'A', true},      {90, "VK_Z", 'z', 'Z', true},
      {32, "VK_SPACE", ' ', ' ', true},  {188, "VK_COMMA", ',', ',', true},
      {49, "VK_1", '1', '!', true},      {48, "VK_0", '0', ')', true},
      {8, "VK_BACK", 8, 8, false},       {13, "VK_RETURN", 13, 13, false},
      {192, "VK_COMMA2", '`', '`', false},
      {47, "VK_HELP", 0, '_', false},    {108, "VK_SEPARATOR", '\\', '\\', true},
      {110, "VK_DECIMAL", '0', '0', true},
      {105, "VK_NUMPAD9", '9', '9', true},
      {187, "VK_EQUAL", '=', '+', true}, {189, "VK_UNDERLINE", '-', '_', true},
      {191, "VK_SLASH", '/', '?', true}, {222, "VK_QUOTE", '"', '"', true},
      {5, "VK_WHEELUP", 0, 0, false},    {6, "VK_WHEELDOWN", 0, 0, false},
      {7, "VK_XBUTTON1", 0, 0, false},   {10, "VK_XBUTTON2", 0, 0, false},
      {14, "VK_LBUTTONDB", 0, 0, false}, {15, "VK_RBUTTONDB", 0, 0, false},
      {135, "VK_F24", 0, 0, false},      {165, "VK_RMENU", 0, 0, false},
      {11, "", 0, 0, false},             {219, "", 0, 0, false},
      {255, "", 0, 0, false},
  };
  for (const tKeyCase& C : Cases) {
    EXPECT_EQ(MapKeys[C.Code], C.Name) << int(C.Code);
    EXPECT_EQ(TranslateKey[C.Code], C.Plain) << int(C.Code);
    EXPECT_EQ(TranslateShiftKey[C.Code], C.Shifted) << int(C.Code);
    EXPECT_EQ(IsKeyAlphaNumeric(C.Code), C.AlphaNumeric) << int(C.Code);
  }
  EXPECT_EQ(FindKeyCode("vk_a"), 65);
  EXPECT_EQ(FindKeyCode("Vk_Space"), 32);
  EXPECT_EQ(FindKeyCode("VK_NOPE"), 0);
  EXPECT_EQ(FindKeyCode(""), 0);
  // Every name is upper case, fits 12 characters and names its own code.
  int Named = 0;
  // Starts at 1 because FindKeyCode gives 0 for an unknown name, so code 0 could not be told from
  // a failure.
  for (int Code = 1; Code <= 255; ++Code) {
    const std::string Name(MapKeys[Code]);
    if (Name.empty()) continue;
    ++Named;
    EXPECT_LE(Name.size(), 12u) << Name;
    EXPECT_EQ(UpCaseStr(Name), Name);
    // The way back must lead to the same code, which also rules out two codes sharing one name.
    EXPECT_EQ(FindKeyCode(Name), Code) << Name;
  }
  // The groups add up to 129 names, so a name added to or dropped from the table fails here.
  EXPECT_EQ(Named, 4 + 2 + 1 + 2 + 1 + 2 + 2 + 5 + 1 + 16 + 10 + 26 + 10 + 6 + 24 + 2 + 6 + 7 + 2);
}

// The codes the engine's code names are the codes of their binding names.
TEST(Utils, NamedKeyCodesAreThoseOfTheirKeyNames) {
  const struct {
    uint8_t Code;
    const char* Name;
  } Cases[] = {
      {KeyLButton, "VK_LBUTTON"},   {KeyRButton, "VK_RBUTTON"},     {KeyMButton, "VK_MBUTTON"},
      {KeyWheelUp, "VK_WHEELUP"},   {KeyWheelDown, "VK_WHEELDOWN"}, {KeyXButton1, "VK_XBUTTON1"},
      {KeyXButton2, "VK_XBUTTON2"}, {KeyLDoubleClick, "VK_LBUTTONDB"}, {KeyRDoubleClick, "VK_RBUTTONDB"},
      {KeyBack, "VK_BACK"},         {KeyTab, "VK_TAB"},             {KeyReturn, "VK_RETURN"},
      {KeyShift, "VK_SHIFT"},       {KeyEscape, "VK_ESCAPE"},       {KeyLeft, "VK_LEFT"},
      {KeyUp, "VK_UP"},             {KeyDown, "VK_DOWN"},           {KeyBackQuote, "VK_COMMA2"},
  };
  for (const auto& C : Cases) EXPECT_EQ(FindKeyCode(C.Name), C.Code) << C.Name;
}

}  // namespace
