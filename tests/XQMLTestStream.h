// A text stream over bytes in memory for the tokenizer and XQML tests. Lines
// end at a carriage return; line feeds are dropped and lines are cut to 255
// characters, as the file streams' ReadLine does.
#pragma once

#include <cstring>
#include <string>

#include "O_Stream.h"
#include "P_SimpleParser.h"
#include "P_XQML.h"

class tTextStream : public tXQMLStream {
public:
  explicit tTextStream(std::string T) : Text(std::move(T)) {}
  void BlockRead_A(void* Buffer, int32_t Count) override {
    int32_t Actual = 0;
    BlockRead_B(Buffer, Count, Actual);
  }
  void BlockRead_B(void* Buffer, int32_t Count, int32_t& Actual) override {
    Actual = std::min(Count, GetSize() - Pos);
    std::memcpy(Buffer, Text.data() + Pos, static_cast<size_t>(Actual));
    Pos += Actual;
  }
  void Seek(int32_t P) override { Pos = P; }
  void ReadLine(std::string& Line) override {
    Line.clear();
    while (Pos < GetSize()) {
      const char C = Text[static_cast<size_t>(Pos++)];
      if (C == '\r') break;
      if (C != '\n' && Line.size() < 255) Line += C;
    }
  }
  int32_t GetPosition() override { return Pos; }
  int32_t GetSize() override { return static_cast<int32_t>(Text.size()); }
  bool Eof() override { return Pos >= GetSize(); }
  std::string GetIOErrorString(int32_t) override { return ""; }
  tSimpleParser* GetParser() override {
    auto* P = new tSimpleParser;
    P->Init(this);
    return P;
  }
  tResourceFileNode* BuildXQMLTree() override { return BuildXQMLTreeOf(*this); }

  std::string Text;
  int32_t Pos = 0;
};
