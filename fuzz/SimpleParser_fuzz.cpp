// Fuzzes the tokenizer over a text read from memory as a mapped file reads: the first
// byte chooses the reads, the rest is the text. An empty text is refused up
// front (it is fatal by design), and the position stack is kept within its
// limit, so only the tokenizer's own reading of arbitrary bytes is under test.
// Words and strings are kept whole, whatever their length: the readers above
// the tokenizer refuse the ones longer than they keep.
#include <cstdint>
#include <string>

#include "F_FileStreams.h"
#include "FuzzFileSystem.h"
#include "P_SimpleParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 2 || Size > 65536) return 0;
  FuzzDataFolder();  // the silent logger
  tIFileMapper Stream;
  Stream.InitInMemory("input.txt", Data + 1, static_cast<int32_t>(Size - 1));
  tSimpleParser P;
  P.Init(&Stream);
  uint8_t Choice = Data[0];
  std::string S;
  float F = 0;
  for (int I = 0; I < 4096 && P.TokenType != TOKEN_EOF; ++I) {
    switch ((Choice + I) % 6) {
      case 0: P.NextToken(); break;
      case 1: P.NextToken_SkipLines(); break;
      case 2: P.GetStringToEnd(S); break;
      case 3:
        if (P.Token == "\"") P.GetString(S);
        break;
      case 4: P.GetNumber(F); break;
      case 5:
        if (P.StackPos < tParser::MaxSavedPositions) P.PushPosition();
        P.NextToken();
        P.RestorePosition();
        break;
    }
  }
  P.Done();
  Stream.Done();
  return 0;
}
