// tParser: the abstract tokenizer of bracketed text. It cuts a text into
// tokens (Token, TokenType), reads raw strings and the rest of a line, and
// keeps a stack of saved positions so a reader can try one reading and go
// back. Plain class: made by an input stream's GetParser, ended by the caller
// with Done + delete.
#pragma once

#include <cstdint>
#include <string>

#include "O_PlainObject.h"

enum tTokenType : int32_t {
  TOKEN_UNKNOWN = 0,
  TOKEN_DELIMITER = 1,
  TOKEN_STRING = 2,
  TOKEN_NUMBER = 3,
  TOKEN_CHAR = 4,
  TOKEN_EOLN = 5,
  TOKEN_EOF = 6,
  TOKEN_ERROR = 7,
};

class tParser : public tPlainObject {
public:
  // The most positions a tokenizer saves at once; one more push is fatal.
  static constexpr int32_t MaxSavedPositions = 99;

  virtual void Init() {}
  virtual void GetNumber(float& V) = 0;
  virtual void GetString(std::string& S) = 0;
  virtual void GetStringToEnd(std::string& S) = 0;
  virtual void NextToken() = 0;
  virtual void NextToken_SkipLines() = 0;
  virtual void PushPosition() = 0;
  virtual void PopPosition() = 0;
  virtual void RestorePosition() = 0;
  // Where the next read starts; a reader may use it as the key of what it
  // already knows about that place of the text.
  virtual int32_t GetPosition() const = 0;
  // Goes on from a position GetPosition gave: a reader that has already read
  // what lies before it skips it.
  virtual void SetPosition(int32_t Position) = 0;
  // The line, counted from 1, that holds the character before Position: the
  // line of a token just read.
  virtual int32_t LineBefore(int32_t Position) const = 0;

  std::string Token;
  tTokenType TokenType = TOKEN_UNKNOWN;
};
