#include "P_SimpleParser.h"

#include <algorithm>
#include <cstring>

#include "Globals.h"
#include "O_OutputDevice.h"
#include "Utils.h"

namespace {

// What each character is to the tokenizer, looked up once per character
// instead of searching the delimiter list.
enum tCharClass : uint8_t { CHAR_WORD = 0, CHAR_DELIMITER = 1, CHAR_ENDS_WORD = 2 };

struct tCharClasses {
  uint8_t Of[256] = {};
  tCharClasses() {
    for (const char* D = "\"#%&()*+,-/:;=\\^{}"; *D; ++D) Of[static_cast<uint8_t>(*D)] = CHAR_DELIMITER;
    for (char C : {' ', '\t', tSimpleParser::LineBreak, tSimpleParser::EndMarker}) Of[static_cast<uint8_t>(C)] = CHAR_ENDS_WORD;
  }
};
const tCharClasses Classes;

uint8_t ClassOf(char C) { return Classes.Of[static_cast<uint8_t>(C)]; }

}  // namespace

bool tSimpleParser::IsDelimiter(char C) { return ClassOf(C) == CHAR_DELIMITER; }

void tSimpleParser::Init(tIStream* InStream) {
  tParser::Init();
  StackPos = 0;
  if (InStream->Eof() || InStream->GetSize() < 0) Logger->Fatal("Invalid input stream for parser !");
  // Every line gains at most a carriage return, and the text an end marker:
  // the stream's size plus two bytes hold it all without reallocation.
  Buffer.clear();
  Buffer.reserve(static_cast<size_t>(InStream->GetSize()) + 2);
  std::string Line;
  while (!InStream->Eof()) {
    InStream->ReadLongLine(Line);  // a word or a string past column 255 is still read
    Buffer += Line;
    Buffer += LineBreak;
  }
  Buffer += EndMarker;
  BufPos = 0;
  BufLen = static_cast<int32_t>(Buffer.size());
  CountedTo = CountedLines = 0;
}

int32_t tSimpleParser::LineBefore(int32_t Position) const {
  // The readers ask for the line of each item in turn, so the count goes on
  // from the position asked last, forward or back, not from the start.
  const int32_t End = std::clamp(Position - 1, 0, BufLen);
  const auto Count = [this](int32_t From, int32_t To) {
    return static_cast<int32_t>(std::count(Buffer.begin() + From, Buffer.begin() + To, LineBreak));
  };
  if (End >= CountedTo) {
    CountedLines += Count(CountedTo, End);
  } else {
    CountedLines -= Count(End, CountedTo);
  }
  CountedTo = End;
  return CountedLines + 1;
}

void tSimpleParser::Done() {
  Buffer = {};
  tParser::Done();
}

char tSimpleParser::ReadRawChar() {
  if (BufPos < 0 || BufPos >= BufLen) return EndMarker;
  return Buffer[static_cast<size_t>(BufPos++)];
}

void tSimpleParser::ReadAtom() {
  TokenType = TOKEN_UNKNOWN;
  Token.clear();
  if (BufPos < 0 || BufPos >= BufLen) {
    TokenType = TOKEN_EOF;
    return;
  }
  if (Buffer[static_cast<size_t>(BufPos)] == ' ') {
    while (BufPos < BufLen && Buffer[static_cast<size_t>(BufPos)] == ' ') ++BufPos;
    TokenType = TOKEN_DELIMITER;
    Token = " ";
    return;
  }
  const char C = Buffer[static_cast<size_t>(BufPos++)];
  if (C == LineBreak) {
    TokenType = TOKEN_EOLN;
  } else if (C == EndMarker) {
    TokenType = TOKEN_EOF;
  } else if (IsDelimiter(C)) {
    TokenType = TOKEN_DELIMITER;
    Token = C;
  } else {
    // A word runs to the next delimiter, tab, line end, end marker or blank,
    // however long: a reader that keeps less refuses it.
    const int32_t Start = BufPos - 1;
    while (BufPos < BufLen && ClassOf(Buffer[static_cast<size_t>(BufPos)]) == CHAR_WORD) ++BufPos;
    TokenType = TOKEN_STRING;
    const size_t Length = static_cast<size_t>(BufPos - Start);
    Token.assign(Buffer, static_cast<size_t>(Start), Length);
  }
}

void tSimpleParser::NextToken() {
  do ReadAtom();
  while (TokenType == TOKEN_DELIMITER && Token == " ");
}

void tSimpleParser::NextToken_SkipLines() {
  NextToken();
  while (TokenType == TOKEN_EOLN || (TokenType == TOKEN_DELIMITER && Token == ";")) {
    if (Token == ";")  // a comment runs to the end of its line
      while (BufPos < BufLen && Buffer[static_cast<size_t>(BufPos++)] != LineBreak) {
      }
    NextToken();
  }
}

void tSimpleParser::GetStringToEnd(std::string& S) {
  S.clear();
  if (TokenType == TOKEN_EOLN || TokenType == TOKEN_EOF || BufPos >= BufLen) return;
  // The end of the buffer stops the read too: after an unclosed quoted string
  // no line end may be left.
  const char* Rest = Buffer.data() + BufPos;
  const auto* LineEnd = static_cast<const char*>(std::memchr(Rest, LineBreak, static_cast<size_t>(BufLen - BufPos)));
  const char* End = LineEnd ? LineEnd : Buffer.data() + BufLen;
  for (const char* C = Rest; C < End; ++C)
    if (*C != EndMarker) S += *C;
  BufPos = static_cast<int32_t>(End - Buffer.data()) + (LineEnd ? 1 : 0);
}

void tSimpleParser::GetString(std::string& S) {
  if (Token != "\"") Logger->Fatal("\" expected at the beginning of string !");
  S.clear();
  while (BufPos < BufLen) {
    const char C = ReadRawChar();
    if (C == '"') break;
    S += C;
  }
  TokenType = TOKEN_DELIMITER;
  Token = "\"";
}

void tSimpleParser::GetNumber(float& V) {
  float Sign = 1.0f;
  ReadAtom();
  if (!Token.empty() && Token[0] == '-') {
    Sign = -1.0f;
    ReadAtom();
  }
  V = Str2Flt(Token) * Sign;
}

void tSimpleParser::PushPosition() {
  if (StackPos >= MaxSavedPositions) Logger->Fatal("Invalid PushPosition in Parser : StackPos > 98");
  Stack[++StackPos] = BufPos;
}

void tSimpleParser::PopPosition() {
  if (StackPos < 1) Logger->Fatal("Invalid PopPosition in Parser : StackPos < 1");
  --StackPos;
}

void tSimpleParser::RestorePosition() {
  if (StackPos < 1) Logger->Fatal("Invalid RestorePosition in Parser : StackPos < 1");
  BufPos = Stack[StackPos--];
}
