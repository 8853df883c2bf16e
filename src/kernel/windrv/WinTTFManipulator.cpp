#include "WinTTFManipulator.h"

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "O_OutputDevice.h"
#include "WinSystemFonts.h"

namespace {

constexpr size_t MaxFaceName = 32;
constexpr int32_t Bold = 700;

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// The tokens of a console-style line: separated by blanks or tabs; a token
// that starts with a double quote is the text up to the next one; quoted
// stretches inside a token keep their blanks.
std::vector<std::string> Tokens(const std::string& S) {
  if (S.size() == 1) return {S};
  std::vector<std::string> Result;
  size_t I = 0;
  while (I < S.size()) {
    if (IsBlank(S[I])) {
      ++I;
      continue;
    }
    if (S[I] == '"') {
      const size_t Close = S.find('"', I + 1);
      if (Close == std::string::npos) {
        Result.push_back(S.substr(I + 1));
        break;
      }
      Result.push_back(S.substr(I + 1, Close - I - 1));
    } else {
      const size_t End = S.find_first_of(" \t", I);
      Result.push_back(S.substr(I, End == std::string::npos ? std::string::npos : End - I));
    }
    // The rest of the token, where quoted stretches hide their blanks.
    while (I < S.size() && !IsBlank(S[I])) {
      if (S[I] == '"') {
        const size_t Close = S.find('"', I + 1);
        I = Close == std::string::npos ? S.size() : Close + 1;
      } else {
        ++I;
      }
    }
  }
  return Result;
}

// A decimal integer; 0 for a text that is not one.
int32_t ToInt(const std::string& S) {
  if (S.empty()) return 0;
  char* End = nullptr;
  const long N = strtol(S.c_str(), &End, 10);
  return *End == '\0' ? static_cast<int32_t>(N) : 0;
}

}  // namespace

Q_DEFINE_CLASS(tWindowsTTFManipulator, tFont)

void tWindowsTTFManipulator::Init(const std::string& Params) {
  inherited::Init(Params);
  const std::vector<std::string> T = Tokens(Params);
  auto Token = [&T](size_t N) { return N <= T.size() ? T[N - 1] : std::string(); };
  tFontRequest Request;
  Request.FaceName = Token(1).substr(0, MaxFaceName);
  Request.Width = ToInt(Token(2));
  Request.Height = ToInt(Token(3));
  Request.Weight = Bold;
  for (size_t N = 3; !Token(N).empty(); ++N) {
    Request.Italic = Request.Italic || Token(N) == "I";
    Request.Underline = Request.Underline || Token(N) == "U";
    Request.StrikeOut = Request.StrikeOut || Token(N) == "S";
  }
  Font = CreateSystemFont(Request);
  SelectFont(GetWindowDC(SDL_GL_GetCurrentWindow()), Font);
}

void tWindowsTTFManipulator::SetFontID(uint32_t ID) {
  inherited::SetFontID(ID);
  DeleteSystemFont(Font);
  Font = 0;
}

void tWindowsTTFManipulator::Done() {
  tProcScope Trail("tWindowsTTFManipulator.Done()");
  DeleteSystemFont(Font);  // still held when no glyphs were built from it
  Font = 0;
  inherited::Done();
}
