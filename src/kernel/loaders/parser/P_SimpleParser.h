// tSimpleParser: the engine's tokenizer. It copies a whole input stream into
// one buffer at construction (each line followed by a carriage return, then
// the end marker 26), so the stream may be closed afterwards. Eighteen
// delimiter characters are tokens by themselves; blanks are skipped by
// NextToken, line ends and ";" comments too by NextToken_SkipLines.
#pragma once

#include <cstdint>
#include <string>

#include "O_Parser.h"
#include "O_Stream.h"

class tSimpleParser : public tParser {
public:
  using tParser::Init;
  // Reads all of InStream; an empty stream is fatal.
  virtual void Init(tIStream* InStream);
  void Done() override;
  void GetNumber(float& V) override;
  void GetString(std::string& S) override;
  void GetStringToEnd(std::string& S) override;
  void NextToken() override;
  void NextToken_SkipLines() override;
  void PushPosition() override;
  void PopPosition() override;
  void RestorePosition() override;
  int32_t GetPosition() const override { return BufPos; }
  void SetPosition(int32_t Position) override { BufPos = Position; }
  int32_t LineBefore(int32_t Position) const override;

  static bool IsDelimiter(char C);

  int32_t StackPos = 0;
  int32_t Stack[MaxSavedPositions + 2] = {};  // 1-based: entry StackPos is the most recent
  int32_t BufPos = 0;
  int32_t BufLen = 0;
  std::string Buffer;

  static constexpr char EndMarker = 26;
  static constexpr char LineBreak = 13;  // the carriage return that ends each line in Buffer

protected:
  // LineBefore's last answer: CountedLines line breaks before CountedTo.
  mutable int32_t CountedTo = 0;
  mutable int32_t CountedLines = 0;

  // One token of the text, blanks included.
  void ReadAtom();
  // The character at BufPos, then one further; the end marker at the end.
  char ReadRawChar();
};
