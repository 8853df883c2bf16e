/*
 * Checks the tokenizer on short texts: where it cuts words, delimiters and line ends, how it reads
 * strings, line rests and numbers, and which misuses are fatal. tParserOver maps a text as a file
 * and starts the tokenizer on it; Tokens reads such a text to its end, so that whole lists of
 * tokens can be compared. In these lists 1 is a delimiter, 2 a word, 5 a line end and 6 the end of
 * input. Other tests call the tokenizer step by step, because what GetString and GetStringToEnd
 * return depends on the token read before them.
 */
#include "P_SimpleParser.h"

#include <gtest/gtest.h>

#include <vector>

#include "ChildProcess.h"
#include "TestFileSystem.h"

namespace {

// A tokenizer over a file that holds Text, ended at the end of the scope.
struct tParserOver {
  explicit tParserOver(const std::string& Text) : Stream(Files.Map("text.txt", Text)) { P.Init(Stream); }
  ~tParserOver() {
    // The tokenizer is ended before the stream it was started on; Files, being a member, goes only
    // after this body.
    P.Done();
    DonePlain(Stream);
  }
  // The order of the members matters: Files must exist before Files.Map can give Stream its value.
  tTestFileSystem Files;
  tIFileMapper* Stream;
  tSimpleParser P;
};

// The tokens of NextToken up to the end of input, each as type:text.
std::vector<std::string> Tokens(const std::string& Text, bool SkipLines) {
  tParserOver O(Text);
  std::vector<std::string> R;
  // The bound ends the loop even if the end of input never comes; the list then lacks its closing
  // 6.
  for (int I = 0; I < 100; ++I) {
    SkipLines ? O.P.NextToken_SkipLines() : O.P.NextToken();
    R.push_back(std::to_string(O.P.TokenType) + ":" + O.P.Token);
    if (O.P.TokenType == TOKEN_EOF) break;
  }
  return R;
}

using tTokens = std::vector<std::string>;

// A line end comes before the end of input even where the text has none, as in A=B, because the
// tokenizer adds one; an end marker within the text hides that one too. A tab ends the word before
// it and begins the next.
TEST(SimpleParser, CutsTextIntoTokens) {
  struct tCase {
    const char* Text;
    tTokens Expected;
  } Cases[] = {
      {"A=B", {"2:A", "1:=", "2:B", "5:", "6:"}},
      {"  x", {"2:x", "5:", "6:"}},
      {"1.5e3 a-b", {"2:1.5e3", "2:a", "1:-", "2:b", "5:", "6:"}},
      {"\tFILE a.bmp", {"2:\tFILE", "2:a.bmp", "5:", "6:"}},
      {"word\tnext", {"2:word", "2:\tnext", "5:", "6:"}},
      {"x.!'<>[]|$?~_y", {"2:x.!'<>[]|$?~_y", "5:", "6:"}},
      {"a\r\nb", {"2:a", "5:", "2:b", "5:", "6:"}},
      {"a\nb", {"2:a", "5:", "2:b", "5:", "6:"}},  // a line feed alone ends a line too
      {"a\x1a" "b", {"2:a", "6:"}},    // the end marker ends the text
  };
  for (const auto& C : Cases) EXPECT_EQ(Tokens(C.Text, false), C.Expected) << C.Text;
}

TEST(SimpleParser, EveryDelimiterIsATokenOfItsOwn) {
  const std::string Delimiters = "\"#%&()*+,-/:;=\\^{}";
  tTokens Expected;
  for (char C : Delimiters) Expected.push_back("1:" + std::string(1, C));
  Expected.insert(Expected.end(), {"5:", "6:"});
  EXPECT_EQ(Tokens(Delimiters, false), Expected);
}

TEST(SimpleParser, EndOfInputRepeats) {
  tParserOver O("x");
  // The word, the added line end and the end of input take three reads; further reads must stay at
  // the end.
  for (int I = 0; I < 3; ++I) O.P.NextToken();
  EXPECT_EQ(O.P.TokenType, TOKEN_EOF);
  O.P.NextToken_SkipLines();
  EXPECT_EQ(O.P.TokenType, TOKEN_EOF);
}

TEST(SimpleParser, SkipLinesPassesEmptyLinesAndComments) {
  // Only NextToken_SkipLines takes a semicolon for the start of a comment; NextToken returns it as
  // a delimiter and goes on with the words behind it.
  EXPECT_EQ(Tokens("\r; comment ; more\r\r  ;x\r  word ; tail\r", true), (tTokens{"2:word", "6:"}));
  EXPECT_EQ(Tokens("\r; comment\rword", false), (tTokens{"5:", "1:;", "2:comment", "5:", "2:word", "5:", "6:"}));
}

// Words and strings are kept whole, however long: the readers over the
// tokenizer refuse what is longer than they keep.
TEST(SimpleParser, TokensAndStringsAreKeptWhole) {
  const auto T = Tokens(std::string(300, 'w'), false);
  EXPECT_EQ(T[0], "2:" + std::string(300, 'w'));
  EXPECT_EQ(T[1], "5:");
  tParserOver O("\"" + std::string(400, 's') + "\" K " + std::string(500, 'v') + "\r");
  std::string S;
  O.P.NextToken();
  O.P.GetString(S);
  EXPECT_EQ(S, std::string(400, 's'));
  O.P.NextToken();
  O.P.GetStringToEnd(S);
  EXPECT_EQ(S, " " + std::string(500, 'v'));
}

TEST(SimpleParser, RestOfLineKeepsEverythingAfterTheToken) {
  tParserOver O("FILE a.bmp ; old\rNEXT\r");
  std::string S;
  O.P.NextToken_SkipLines();
  // The rest begins right behind the token, blank included, and takes the line end with it: the
  // next token is NEXT, with no line end between.
  O.P.GetStringToEnd(S);
  EXPECT_EQ(S, " a.bmp ; old");
  EXPECT_EQ(O.P.Token, "FILE");
  O.P.NextToken();
  EXPECT_EQ(O.P.Token, "NEXT");
  O.P.NextToken();  // the line end
  O.P.GetStringToEnd(S);
  EXPECT_EQ(S, "");
}

TEST(SimpleParser, QuotedStringRunsAcrossLines) {
  tParserOver O("\"one\rtwo\" rest");
  std::string S;
  O.P.NextToken();
  // GetString needs the opening quote as the current token. It reads past the closing quote but
  // leaves Token as it was.
  O.P.GetString(S);
  EXPECT_EQ(S, "one\rtwo");
  EXPECT_EQ(O.P.Token, "\"");
  O.P.NextToken();
  EXPECT_EQ(O.P.Token, "rest");
}

TEST(SimpleParser, UnclosedQuotedStringStopsAtTheEnd) {
  tParserOver O("\"open");
  std::string S;
  O.P.NextToken();
  O.P.GetString(S);
  // With no closing quote the string runs on through the line end and the end marker added to the
  // text.
  EXPECT_EQ(S, "open\r\x1a");
  O.P.GetStringToEnd(S);  // no line end is left: the read stops
  EXPECT_EQ(S, "");
  O.P.NextToken();
  EXPECT_EQ(O.P.TokenType, TOKEN_EOF);
}

TEST(SimpleParser, NumbersWithSign) {
  tParserOver O("-2.5 7");
  float V = 0;
  // GetNumber reads its own tokens: the minus is a delimiter, so -2.5 takes two of them.
  O.P.GetNumber(V);
  EXPECT_FLOAT_EQ(V, -2.5f);
  O.P.GetNumber(V);  // no blank is skipped: the blank token reads as 0
  EXPECT_FLOAT_EQ(V, 0.0f);
  O.P.GetNumber(V);
  EXPECT_FLOAT_EQ(V, 7.0f);
}

TEST(SimpleParser, RestoredPositionRereadsButKeepsTheToken) {
  tParserOver O("a b c");
  O.P.NextToken();
  O.P.PushPosition();
  O.P.NextToken();
  O.P.NextToken();
  // Restoring also takes the position off the stack, so StackPos is 0 again after one push.
  O.P.RestorePosition();
  EXPECT_EQ(O.P.Token, "c");
  O.P.NextToken();
  EXPECT_EQ(O.P.Token, "b");
  EXPECT_EQ(O.P.StackPos, 0);
}

TEST(SimpleParser, OneByteStreamFitsItsBuffer) {
  tParserOver O("x");
  EXPECT_EQ(O.P.Buffer, std::string("x\r\x1a"));
  EXPECT_EQ(O.P.BufLen, 3);
}

TEST(SimpleParser, FatalMisuse) {
  const std::string Quote = "\" expected at the beginning of string !";
  struct tCase {
    std::function<void(tSimpleParser&)> Body;
    std::string Message;
  } Cases[] = {
      {[](tSimpleParser& P) { P.PopPosition(); }, "Invalid PopPosition in Parser : StackPos < 1"},
      {[](tSimpleParser& P) { P.RestorePosition(); }, "Invalid RestorePosition in Parser : StackPos < 1"},
      {[](tSimpleParser& P) {
         std::string S;
         P.NextToken();
         P.GetString(S);
       },
       Quote},
      {[](tSimpleParser& P) {
         // The first 99 calls find StackPos at 0 to 98 and fit; the hundredth finds 99 and is
         // fatal.
         for (int I = 0; I < 100; ++I) P.PushPosition();
       },
       "Invalid PushPosition in Parser : StackPos > 98"},
  };
  for (size_t Row = 0; const auto& C : Cases) {
    ExpectFatal(
        [&] {
          tParserOver O("word");
          C.Body(O.P);
        },
        C.Message, "", AtRow(Row++));
  }
}

TEST(SimpleParser, NinetyNinePositionsFit) {
  tParserOver O("word");
  for (int I = 0; I < 99; ++I) O.P.PushPosition();
  EXPECT_EQ(O.P.StackPos, 99);
}

TEST(SimpleParser, EmptyStreamIsFatal) {
  ExpectFatal([] { tParserOver O(""); }, "Invalid input stream for parser !");
}

}  // namespace
