#include "P_XQML.h"

#include <gtest/gtest.h>

#include <vector>

#include "ChildProcess.h"
#include "P_SimpleParser.h"
#include "TestFileSystem.h"

namespace {

// Writes down every call of the XQML protocol it receives.
class tProtocolRecorder : public tParametrizable {
  Q_CLASS(tProtocolRecorder, tParametrizable)
public:
  void BeginSection(const std::string& N) override { Calls.push_back("Begin " + N); }
  void EndSection(const std::string& N) override { Calls.push_back("End " + N); }
  void AcceptParameter(const std::string& N, const std::string& V) override { Calls.push_back(N + "=" + V); }
  std::vector<std::string> Calls;
};
Q_DEFINE_CLASS(tProtocolRecorder, tParametrizable)

// Receives only parameters: the base's sections do nothing.
class tParamsOnly : public tParametrizable {
  Q_CLASS(tParamsOnly, tParametrizable)
public:
  void AcceptParameter(const std::string& N, const std::string& V) override { Calls.push_back(N + "=" + V); }
  std::vector<std::string> Calls;
};
Q_DEFINE_CLASS(tParamsOnly, tParametrizable)

// Reads Text; Calls gets the visit of the tree, Code the reader's error code.
struct tRead {
  explicit tRead(const std::string& Text, tFStreamErrors Errors = FSTREAM_REAPORTERRORS) {
    tTestFileSystem Files;
    tIFileMapper* Stream = Files.Map("text.qss", Text);
    tParser* P = Stream->GetParser();
    tFileXQMLTreeBuilder B;
    B.Init(P, Errors);
    tResourceFileNode* Tree = B.GetTree();
    Code = B.ErrorCode;
    B.Done();
    DonePlain(P);
    DonePlain(Stream);
    if (!Tree) return;
    auto* R = NewObject<tProtocolRecorder>();
    Tree->AcceptVisitor(R);
    Calls = R->Calls;
    tQObject::DisposeObject(R);
    tQObject::DisposeObject(Tree);
  }
  std::vector<std::string> Calls;
  int32_t Code = -1;
};

using tCalls = std::vector<std::string>;

TEST(XQMLReader, VisitsHeaderThenSectionsInFileOrder) {
  const tRead R("!!QSS1.1\r\nSURFACESHADER\r\n{\r\n  TEXTURE0\r\n  {\r\n    FILE textures\\wall.bmp\r\n  }\r\n}\r\n");
  EXPECT_EQ(R.Code, XQML_OK);
  EXPECT_EQ(R.Calls, (tCalls{"RESOURCETYPE=QSS", "RESOURCEVERSION=1.1", "Begin SURFACESHADER", "Begin TEXTURE0",
                        "FILE=textures\\wall.bmp", "End TEXTURE0", "End SURFACESHADER"}));
}

TEST(XQMLReader, Grammar) {
  struct tCase {
    const char* Text;
    tCalls Calls;
  } Cases[] = {
      {"!!QHM\rH {\r}", {"RESOURCETYPE=QHM", "RESOURCEVERSION=", "Begin H", "End H"}},
      {"!!qss2.0\rs {\r}", {"RESOURCETYPE=QSS", "RESOURCEVERSION=2.0", "Begin S", "End S"}},
      // Comments and empty lines before the header and between items.
      {"; about\r\r!!QSS1.1\rS\r; c\r{\r\r  ; inner\r  a 1\r}\r",
       {"RESOURCETYPE=QSS", "RESOURCEVERSION=1.1", "Begin S", "A=1", "End S"}},
      // The id is read and never delivered.
      {"!!QSS1.1\rS {\r TEXTURE0 (\"base\") {\r  file  a.bmp ; kept  \r }\r}",
       {"RESOURCETYPE=QSS", "RESOURCEVERSION=1.1", "Begin S", "Begin TEXTURE0", "FILE=a.bmp ; kept", "End TEXTURE0",
        "End S"}},
      // A name alone has an empty value; "=" is part of the value.
      {"!!QSS1.1\rS {\r ALONE\r K=v\r}", {"RESOURCETYPE=QSS", "RESOURCEVERSION=1.1", "Begin S", "ALONE=", "K==v", "End S"}},
      // A value that begins with "{" makes a section; "}" on a name's line is a value.
      {"!!QSS1.1\rS {\r X { a }\r}\r}",
       {"RESOURCETYPE=QSS", "RESOURCEVERSION=1.1", "Begin S", "Begin X", "A=}", "End X", "End S"}},
      // "(" not followed by a quote: no section, so a parameter.
      {"!!QSS1.1\rS {\r N (x) {\r}", {"RESOURCETYPE=QSS", "RESOURCEVERSION=1.1", "Begin S", "N=(x) {", "End S"}},
      // A tab in front of a name is part of it; nothing after the top section is read.
      {"!!QSS1.1\rS {\r\tT 1\r}\rgarbage {", {"RESOURCETYPE=QSS", "RESOURCEVERSION=1.1", "Begin S", "\tT=1", "End S"}},
  };
  for (const auto& C : Cases) {
    const tRead R(C.Text);
    EXPECT_EQ(R.Code, XQML_OK) << C.Text;
    EXPECT_EQ(R.Calls, C.Calls) << C.Text;
  }
}

TEST(XQMLReader, ErrorCodes) {
  struct tCase {
    const char* Text;
    int32_t Code;
  } Cases[] = {
      {"; only a comment\r", XQML_END_OF_INPUT},
      {"QSS1.1\rS {\r}", XQML_NO_HEADER},
      {"!!QSS1.1\r", XQML_END_OF_INPUT},
      {"!!QSS1.1\rS\rx\r", XQML_NO_OPENING_BRACE},
      {"!!QSS1.1\rS (x) {\r}", XQML_NO_OPENING_BRACE},
      {"!!QSS1.1\rS {\r a 1\r", XQML_NO_CLOSING_BRACE},
      {"!!QSS1.1\rS {\r T {\r  a 1\r }\r", XQML_NO_CLOSING_BRACE},
      {"!!QSS1.1\rS {\r T (\"base\" {\r}", XQML_NO_CLOSING_PARENTHESIS},
      {"!!QSS1.1\rS {\r T (\"never closed {\r}", XQML_NO_CLOSING_PARENTHESIS},
  };
  for (const auto& C : Cases) {
    const tRead R(C.Text);
    EXPECT_EQ(R.Code, C.Code) << C.Text;
    EXPECT_TRUE(R.Calls.empty()) << C.Text;
  }
  // Reported, not fatal: a value too long for the tree.
  for (const std::string& Text : {"!!QSS" + std::string(256, '1') + "\rS {\r}\r",
                                  "!!QSS1.1\rS {\r A " + std::string(256, 'v') + "\r}\r",
                                  "!!QSS1.1\rS {\r " + std::string(256, 'n') + " {\r }\r}\r"}) {
    const tRead R(Text);
    EXPECT_EQ(R.Code, XQML_TOO_LONG) << Text;
    EXPECT_TRUE(R.Calls.empty()) << Text;
  }
}

std::string Nested(int Depth, bool Closed) {
  std::string T = "!!QSS1.1\r";
  for (int I = 0; I < Depth; ++I) T += "S" + std::to_string(I) + " {\r";
  if (Closed)
    for (int I = 0; I < Depth; ++I) T += "}\r";
  return T;
}

TEST(XQMLReader, NestingWithinTheTokenizersPositions) {
  const tRead Deep(Nested(98, true));
  EXPECT_EQ(Deep.Code, XQML_OK);
  EXPECT_EQ(Deep.Calls.size(), 2u + 2 * 98);
  EXPECT_EQ(tRead(Nested(99, true)).Code, XQML_TOO_DEEP);
}

// The tokenizer of a text, counting the tokens and line rests it reads.
class tCountingParser : public tSimpleParser {
public:
  void NextToken() override {
    ++Reads;
    tSimpleParser::NextToken();
  }
  void GetStringToEnd(std::string& S) override {
    ++Reads;
    tSimpleParser::GetStringToEnd(S);
  }
  int64_t Reads = 0;
};

// Reads Text with a counting tokenizer.
struct tCountedRead {
  explicit tCountedRead(const std::string& Text) {
    tTestFileSystem Files;
    tIFileMapper* Stream = Files.Map("text.qss", Text);
    tCountingParser P;
    P.Init(Stream);
    tFileXQMLTreeBuilder B;
    B.Init(&P, FSTREAM_REAPORTERRORS, "text.qss");
    tResourceFileNode* Tree = B.GetTree();
    Code = B.ErrorCode;
    if (!Tree) Failure = B.FailureText();
    B.Done();
    Reads = P.Reads;
    P.Done();
    DonePlain(Stream);
    if (Tree) tQObject::DisposeObject(Tree);
  }
  int64_t Reads = 0;
  int32_t Code = -1;
  std::string Failure;
};

TEST(XQMLReader, UnclosedDeepNestingFailsWithoutRetryingEveryReading) {
  // Each unclosed section is read again as a parameter by the section around
  // it; without remembering failed readings this takes 2^97 steps.
  const tCountedRead Few(Nested(10, false)), Deep(Nested(97, false));
  EXPECT_EQ(Deep.Code, XQML_NO_CLOSING_BRACE);
  EXPECT_LT(Deep.Reads, 20 * Few.Reads) << Few.Reads << " reads for 10 levels, " << Deep.Reads << " for 97";
}

TEST(XQMLReader, UnclosedSectionsAroundClosedOnesAreReadInLinearTime) {
  // Every unclosed section is read again as a parameter line by the one
  // around it, and with it all that follows: the closed sections inside and
  // the lines of the unclosed ones. Each item is read a bounded number of
  // times however deep the unclosed sections go.
  const auto Text = [](int Unclosed) {
    std::string T = "!!QSS1.1\rH {\r";
    for (int I = 0; I < Unclosed; ++I) T += "A {\r B {\r  c 1\r }\r x 2\r";
    return T;
  };
  const tCountedRead Few(Text(10)), Many(Text(80));
  for (const tCountedRead* R : {&Few, &Many}) {
    EXPECT_EQ(R->Code, XQML_NO_CLOSING_BRACE);
    // The furthest failure told is the outermost section's.
    EXPECT_NE(R->Failure.find(": expected } closing section H (opened on line 2), found the end of the file"),
              std::string::npos)
        << R->Failure;
  }
  EXPECT_LT(Many.Reads, 10 * Few.Reads) << Few.Reads << " reads for 10 unclosed sections, " << Many.Reads << " for 80";
}

TEST(XQMLReader, ReceiverWithoutSectionsSeesOnlyParameters) {
  tTestFileSystem Files;
  tIFileMapper* Stream = Files.Map("text.qss", "!!QSS1.1\rS {\r T {\r  A 1\r }\r B 2\r}");
  tXQMLTreeNode* Tree = Stream->BuildXQMLTree();
  DonePlain(Stream);
  auto* R = NewObject<tParamsOnly>();
  Tree->AcceptVisitor(R);
  EXPECT_EQ(R->Calls, (tCalls{"RESOURCETYPE=QSS", "RESOURCEVERSION=1.1", "A=1", "B=2"}));
  tQObject::DisposeObject(R);
  tQObject::DisposeObject(Tree);
}

TEST(XQMLReader, MalformedFilesEndThroughTheFatalPath) {
  const std::string Long(300, 'x');
  struct tCase {
    std::string Text;
    std::string Message;
  } Cases[] = {
      {"!!QSS1.1\rS {\r a 1\r", "Unable to parse XQML script ! "},
      {"!!QSS1.1\rS {\r a 1\r",
       "text.qss, line 3: expected } closing section S (opened on line 2), found the end of the file"},
      // An unclosed inner section reads as a parameter of the outer one, whose "}" is missing then.
      {"!!QSS1.1\rS {\r T {\r",
       "text.qss, line 3: expected } closing section S (opened on line 2), found the end of the file"},
      // A section on one line: its "}" ends a parameter's value.
      {"!!QSS1.1\rS {\r T { FILE a.bmp }\r}\r",
       "text.qss, line 4: expected } closing section S (opened on line 2), found the end of the file: line 3 holds a "
       "section on one line, whose } is read as part of a value (a } stands on a line of its own)"},
      {"!!QSS1.1\rS { A 1 }\r",
       "expected } closing section S (opened on line 2), found the end of the file: line 2 holds a section on one line"},
      {"no header\r",
       "text.qss, line 1: expected the header (\"!!\", the resource type and its version: !!QSS1.1 in a shader, !!QHM1.0 in a height map), found \"no\""},
      {"; nothing\r\r", "text.qss, line 2: expected the header"},
      {"!!QSS1.1\r\r", "text.qss, line 2: expected a section's name, found the end of the file"},
      {"!!QSS1.1\rS\r  x\r", "text.qss, line 3: expected { after the name of section S, found \"x\""},
      {"!!QSS1.1\rS (x) {\r}", "text.qss, line 2: expected \" after ( in the header of section S, found \"x\""},
      // Tabs are no blanks: the lone tab before "{" makes the section's name a parameter.
      {"!!QSS1.1\r\t\tS\t\t{\r}\r",
       "text.qss, line 2: expected { after the name of section \t, found a tab (lines are indented with blanks)"},
      {"!!QSS1.1\rS {\r T (\"base\" {\r}", "text.qss, line 3: expected ) after the id of section T, found \"{\""},
      {"!!QSS1.1\rS {\r T (\"ends inside the string", "No ) at the end of section header in "},
      // Names, ids and values longer than a tree keeps are refused, never cut.
      {"!!QSS1.1\rS {\r FILE " + Long + "\r}\r",
       "data\\text.qss, line 3: the value of FILE in section S is 300 characters long, longer than the 255 a name or "
       "value holds\r\n"},
      {"!!QSS1.1\rS {\r FILE  " + Long + " \t \r}\r", "text.qss, line 3: the value of FILE in section S is 300"},
      {"!!QSS1.1\rS {\r " + Long + " 1\r}\r", "text.qss, line 3: a section's name is 300 characters long"},
      {"!!QSS1.1\rS {\r T {\r  " + Long + "\r }\r}\r", "text.qss, line 4: a section's name is 300 characters long"},
      {"!!QSS1.1\rS {\r T (\"" + Long + "\") {\r }\r}\r",
       "text.qss, line 3: the id of section T is 300 characters long"},
  };
  for (size_t Row = 0; const auto& C : Cases) {
    tTestFileSystem Files;
    tIFileMapper* Stream = Files.Map("text.qss", C.Text);
    ExpectFatal([&] { Stream->BuildXQMLTree(); }, C.Message, C.Text, AtRow(Row++));
    DonePlain(Stream);
  }
  // A value of exactly 255 characters is kept whole.
  tTestFileSystem Files;
  tIFileMapper* Stream = Files.Map("text.qss", "!!QSS1.1\rS {\r FILE " + std::string(255, 'v') + "\r}\r");
  tXQMLTreeNode* Tree = Stream->BuildXQMLTree();
  DonePlain(Stream);
  auto* R = NewObject<tParamsOnly>();
  Tree->AcceptVisitor(R);
  EXPECT_EQ(R->Calls.back(), "FILE=" + std::string(255, 'v'));
  tQObject::DisposeObject(R);
  tQObject::DisposeObject(Tree);
}

TEST(XQMLReader, HaltModeStopsOnTheMissingParenthesis) {
  ExpectFatal([] { tRead("!!QSS1.1\rS {\r T (\"base\" {\r}", FSTREAM_HALTONERRORS); },
              "No ) at the end of section header");
}

}  // namespace
