/*
 * Works on short text: splits console lines into tokens, reads and writes numbers, computes hashes
 * and versions, and looks up keys. Lines go through GetToken, which finds a token's start, lets
 * TokenAt take its text and hands "%" tokens to the installed variable source. Number texts pass
 * through ReadInt or ReadReal, whose success flag the IsCorrect functions return and the Str2
 * functions turn into a value or 0. Two pieces of state are shared by all callers, the variable
 * source and the stack of reading places that error messages draw on, and neither is locked. The
 * prime and key tables are built at compile time, so they are ready before any other code runs.
 */
#include "Utils.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <vector>

#include "Globals.h"
#include "O_Object.h"
#include "O_OutputDevice.h"

namespace {

// Borrowed, not owned: whoever installs a source must replace it or set it to null before that
// source goes away. While it is null, expanding a "%" token is a fatal error.
tVarTextSource* VarTextSource = nullptr;
std::vector<std::function<std::string(bool WholeChain)>> ReadingPlaces;  // innermost last

bool IsSeparator(char C) { return C == ' ' || C == '\t'; }

// S with its first 255 characters, as every function here reads it.
std::string_view Cut(std::string_view S) { return S.substr(0, std::min(S.size(), MaxStrLength)); }

// Char may be signed, so a byte above 127 could be negative; it would then count as below 33 in
// the trimming functions and index before the start of Prime in the hashes.
uint8_t Code(char C) { return static_cast<uint8_t>(C); }

// The text a "%" token stands for.
std::string ExpandVariable(const std::string& Token) {
  const std::string Name = Token.substr(1);
  std::string Text;
  // The null test must come first, since the lookup goes through the pointer. The message gives
  // the name in upper case, but the lookup receives it as written.
  if (!VarTextSource || !VarTextSource->FindVarText(Name, Text))
    Logger->Fatal("GetVar() variable not found: " + UpCaseStr(Name) + ReadingPlace());
  return CutStr(Text);
}

// The token that starts at 0-based position I of S.
std::string TokenAt(std::string_view S, size_t I) {
  if (S[I] == '"') {
    // The quotes are not part of the token, and a quote that is never closed takes the rest of the
    // line. Two quotes side by side give an empty token, which callers can't tell from a missing
    // one.
    const size_t Close = S.find('"', I + 1);
    return std::string(S.substr(I + 1, Close == std::string_view::npos ? std::string_view::npos : Close - I - 1));
  }
  size_t End = I;
  while (End < S.size() && !IsSeparator(S[End])) ++End;
  return std::string(S.substr(I, End - I));
}

// Reads S whole as a 32-bit integer: optional leading blanks, optional sign, digits.
bool ReadInt(std::string_view S, int32_t& Value) {
  S = Cut(S);
  size_t I = 0;
  while (I < S.size() && S[I] == ' ') ++I;
  if (I < S.size() && S[I] == '+') {  // from_chars takes only "-"
    ++I;
    // Without this test "+-5" would pass, because from_chars accepts the minus that is left after
    // the plus is skipped.
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) return false;
  }
  const char* End = S.data() + S.size();
  const auto R = std::from_chars(S.data() + I, End, Value);
  // Both conditions matter: "12x" stops before the end, and 2147483648 is out of range. Value may
  // already hold 12 in the first case, so callers must look at the result before using it.
  return R.ec == std::errc() && R.ptr == End;
}

// True when S (blanks already skipped) is a real number in plain syntax:
// sign, digits with an optional fraction, optional exponent.
bool IsRealSyntax(std::string_view S) {
  // This check stands in front of from_chars, which would also accept words such as "inf" and
  // "nan".
  size_t I = 0;
  auto Digits = [&] {
    const size_t From = I;
    while (I < S.size() && S[I] >= '0' && S[I] <= '9') ++I;
    return I - From;
  };
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
  size_t Mantissa = Digits();
  if (I < S.size() && S[I] == '.') {
    ++I;
    Mantissa += Digits();
  }
  // Digits on either side of the point are enough, so "5." and ".5" pass while "." and "-" do not.
  if (Mantissa == 0) return false;
  if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
    ++I;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
    // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
    if (Digits() == 0) return false;
  }
  return I == S.size();
}

// The range is that of T: "1e39" reads as a double but fails as a float. ReadClassNumbers relies
// on this difference to word its message.
template <class T>
bool ReadReal(std::string_view S, T& Value) {
  S = Cut(S);
  size_t I = 0;
  while (I < S.size() && S[I] == ' ') ++I;
  S.remove_prefix(I);
  if (!IsRealSyntax(S)) return false;
  // from_chars takes no plus sign. S can't be empty here, because IsRealSyntax demands at least
  // one digit.
  if (S[0] == '+') S.remove_prefix(1);
  const auto R = std::from_chars(S.data(), S.data() + S.size(), Value, std::chars_format::general);
  return R.ec == std::errc() && R.ptr == S.data() + S.size();
}

// Writes V with exactly N decimals, then cuts the text to 255 characters, so a very long number
// loses its last digits.
template <class T>
std::string FixedPoint(T V, uint8_t N) {
  // The worst case is a sign, 309 integer digits, the point and 255 decimals, 566 characters in
  // all.
  char Buffer[640];  // the longest double in fixed point with 255 decimals
  const auto R = std::to_chars(Buffer, Buffer + sizeof Buffer, V, std::chars_format::fixed, N);
  return CutStr(std::string_view(Buffer, (R.ec == std::errc() ? R.ptr : Buffer) - Buffer));
}

// Fills the digits from the right and leaves the rest as "0". With 4 bits per digit, 0x1F in four
// digits gives F, then 1, then two zeros: "001F". Bits above the last digit asked for are dropped.
std::string DigitString(uint64_t Value, uint8_t Count, unsigned BitsPerDigit) {
  static constexpr char HexDigits[] = "0123456789ABCDEF";
  const size_t N = std::min<size_t>(Count, MaxStrLength);
  std::string S(N, '0');
  for (size_t I = 0; I < N; ++I) {
    const unsigned Shift = static_cast<unsigned>(I) * BitsPerDigit;
    // Shifting a 64-bit value by 64 or more is undefined, and the digits still to come are "0"
    // already.
    if (Shift >= 64) break;
    S[N - 1 - I] = HexDigits[(Value >> Shift) & ((1u << BitsPerDigit) - 1)];
  }
  return S;
}

constexpr bool IsPrimeByTrial(uint32_t N) {
  // D is 64 bits wide because D * D reaches 65536 * 65536 for the largest N, which would wrap to 0
  // in 32 bits and keep the loop going. For N of 0 or 1 the loop does not run and the answer is
  // true.
  for (uint64_t D = 2; D * D <= N; ++D)  // a divisor below N exists only if one exists up to its root
    if (N % D == 0) return false;
  return true;
}

}  // namespace

std::string CutStr(std::string_view S) { return std::string(Cut(S)); }

// ---- Tokens -------------------------------------------------------------------

void SetVarTextSource(tVarTextSource* Source) { VarTextSource = Source; }
tVarTextSource* GetVarTextSource() { return VarTextSource; }

bool IsUTF16Text(const uint8_t* Data, int64_t Size) {
  // Both bytes looked at below must exist; a null or shorter block counts as not UTF-16.
  if (!Data || Size < 2) return false;
  return (Data[0] == 0xFF && Data[1] == 0xFE) || (Data[0] == 0xFE && Data[1] == 0xFF) || Data[0] == 0 || Data[1] == 0;
}

void ReadClassNumbers(const std::string& Class, const std::string& Params, float* Values, uint8_t Count,
                      const std::string& Meaning, bool EmptyIsZeros) {
  const bool Empty = GetToken(Params, 1).empty();
  // The count is right when token Count exists and the one after it does not: for three numbers,
  // "1 2 3" passes, while "1 2" and "1 2 3 4" fail.
  bool Numbers = !GetToken(Params, Count).empty() && GetToken(Params, Count + 1).empty();
  std::string Beyond;  // a number written right that no float holds, as 1e39
  for (uint8_t N = 1; N <= Count && Numbers; ++N) {
    const std::string Token = GetToken(Params, N);
    float Value = 0;
    Numbers = IsCorrectGLD(Token) && ReadReal(Token, Value);
    // A token that reads as a double but not as a float is written correctly and merely out of
    // range, so the message names it.
    if (!Numbers && IsCorrectGLD(Token)) Beyond = "; " + Token + " is no finite float";
  }
  if (!Numbers && !(Empty && EmptyIsZeros))
    Logger->Fatal("The parameters of " + Class + " are \"" + Params + "\": they must be " + Meaning + Beyond +
                  ReadingPlace());
  // Values is written only after the whole string has been accepted. Numbers is false here just
  // for the permitted empty string, which gives the zeros.
  for (uint8_t N = 1; N <= Count; ++N) Values[N - 1] = Numbers ? Str2Flt(GetToken(Params, N)) : 0.0f;
}

tReadingPlace::tReadingPlace(std::function<std::string(bool WholeChain)> Source) {
  ReadingPlaces.push_back(std::move(Source));
}
// Removes the last entry, whichever object put it there, so these objects must be destroyed in the
// reverse order of their creation, as local variables are.
tReadingPlace::~tReadingPlace() { ReadingPlaces.pop_back(); }
std::string ReadingPlace(bool WholeChain) {
  // An empty stack gives an empty text, so messages can append the result without a test.
  return ReadingPlaces.empty() ? std::string() : ReadingPlaces.back()(WholeChain);
}

std::string GetToken(std::string_view Line, uint8_t N) {
  const std::string_view S = Cut(Line);
  // A line of one character is its own first token, even a lone quote or percent sign, and is not
  // expanded.
  if (S.size() == 1) return N == 1 ? std::string(S) : std::string();
  if (N == 0) return {};
  unsigned Count = 0;
  size_t I = 0;
  while (I < S.size()) {
    // A token starts at a non-separator that opens the line or follows a separator. In the line
    // bind "a b" c, tokens start at 0, 5 and 11; the jump over the quoted stretch keeps the b
    // inside it from counting as a start.
    if (!IsSeparator(S[I]) && (I == 0 || IsSeparator(S[I - 1]))) {
      if (++Count == N) {
        const std::string Token = TokenAt(S, I);
        // Expansion happens after splitting, so a variable whose text contains blanks still gives
        // one token. A quoted token that begins with "%" is expanded too.
        return !Token.empty() && Token[0] == '%' ? ExpandVariable(Token) : Token;
      }
    }
    if (S[I] == '"') {
      // A quoted stretch: its blanks separate nothing, and neither does its closing quote.
      const size_t Close = S.find('"', I + 1);
      I = Close == std::string_view::npos ? S.size() : Close + 1;
      continue;
    }
    ++I;
  }
  return {};
}

std::string GetAllStringToToken(std::string_view S, uint8_t N) {
  std::string R;
  // The counter is wider than N, so the loop also ends for N = 255. Missing tokens still add their
  // blank: "ab" with N = 3 gives "ab" and two blanks.
  for (unsigned I = 1; I <= N; ++I) {
    if (I > 1) R += ' ';
    R += GetToken(S, static_cast<uint8_t>(I));
  }
  return CutStr(R);
}

std::string GetAllStringFromToken(std::string_view Line, uint8_t N) {
  const std::string_view S = Cut(Line);
  if (N < 2) return std::string(S);
  // For "set x 5" and N = 3, the joined tokens "set x" are 5 characters long, so the rest starts
  // at index 6 and is "5".
  const size_t From = GetAllStringToToken(S, static_cast<uint8_t>(N - 1)).size() + 1;  // 0-based L+2
  return From < S.size() ? std::string(S.substr(From)) : std::string();
}

std::string GetLastToken(std::string_view Line) {
  const std::string_view S = Cut(Line);
  std::string Last = GetToken(S, 1);
  // A line can't hold more tokens than characters, which bounds the search. It stops at the first
  // empty token, so an empty pair of quotes hides whatever follows it.
  for (size_t I = 1; I <= S.size(); ++I) {
    std::string Token = GetToken(S, static_cast<uint8_t>(I));
    if (Token.empty()) break;
    Last = std::move(Token);
  }
  return Last;
}

// ---- Trimming, case, fields ---------------------------------------------------

std::string TrimLeft(std::string_view S) {
  S = Cut(S);
  size_t I = 0;
  while (I < S.size() && Code(S[I]) < 33) ++I;
  return std::string(S.substr(I));
}

std::string TrimRight(std::string_view S) {
  S = Cut(S);
  size_t N = S.size();
  while (N > 0 && Code(S[N - 1]) < 33) --N;
  return std::string(S.substr(0, N));
}

// TrimRight cuts to 255 characters before TrimLeft runs, so leading blanks use up part of that
// length.
std::string Trim(std::string_view S) { return TrimLeft(TrimRight(S)); }

// The result points into the caller's text and is valid only as long as that text is. A text of
// blanks alone gives an empty view, because the first loop stops at Last.
std::string_view TrimUncut(std::string_view S) {
  size_t First = 0, Last = S.size();
  while (First < Last && Code(S[First]) < 33) ++First;
  while (Last > First && Code(S[Last - 1]) < 33) --Last;
  return S.substr(First, Last - First);
}

std::string UpCaseStr(std::string_view S) {
  std::string R(Cut(S));
  for (char& C : R) C = UpCase(C);
  return R;
}

std::string Fetch(std::string_view S, uint8_t Width) {
  std::string R(Cut(S).substr(0, std::min<size_t>(S.size(), Width)));
  R.resize(Width, ' ');
  return R;
}

std::string TruncString(std::string_view S, uint8_t N) {
  S = Cut(S);
  if (S.size() <= N) return std::string(S);
  // With N = 5, "abcdefgh" keeps its last six characters, "cdefgh", and becomes "...fgh".
  std::string R(S.substr(S.size() - N - 1));
  for (size_t I = 0; I < 3 && I < R.size(); ++I) R[I] = '.';
  return R;
}

std::string FirstZero(uint16_t N) { return (N <= 9 ? "0" : "") + std::to_string(N); }

std::string AddLastDelimiter(std::string_view S) {
  std::string R(Cut(S));
  if (R.empty() || R.back() != '\\') R += '\\';
  return CutStr(R);
}

// Consumes Path step by step: "a\b" gives "a" and leaves "b", and the next call gives "b" and
// leaves Path empty. Path itself is cut to 255 characters first.
std::string GetNextDir(std::string& Path) {
  Path = CutStr(Path);
  const size_t Slash = Path.find('\\');
  if (Slash == std::string::npos) {
    std::string R = std::move(Path);
    Path.clear();
    return R;
  }
  std::string R = Path.substr(0, Slash + 1);
  // The piece still ends with its "\", which is dropped unless it is all there is; that is how a
  // leading "\" survives as a component of its own.
  if (R.size() > 1) R.pop_back();
  Path.erase(0, Slash + 1);
  return R;
}

std::string GetLastDir(std::string_view S) {
  S = Cut(S);
  // Without this return, S.size() - 1 would wrap to a huge index.
  if (S.empty()) return {};
  size_t I = S.size() - 1;  // 0-based; the scan stops at the first character
  while (I > 0 && S[I] != '\\') --I;
  return std::string(S.substr(I + 1));
}

// ---- Numbers and booleans -----------------------------------------------------

std::string Int2Str(int32_t V) { return std::to_string(V); }
std::string Int642Str(int64_t V) { return std::to_string(V); }
std::string GLD2Str(double V, uint8_t N) { return FixedPoint(V, N); }
std::string Flt2Str(float V, uint8_t N) { return FixedPoint(V, N); }

namespace {

std::string ComponentsText(std::initializer_list<float> Components, uint8_t Digits) {
  std::string S;
  // An empty S marks the first component, which gets the opening bracket; the others get the
  // separator. 1, 2 and 3 with two digits become "(1.00; 2.00; 3.00)".
  for (const float C : Components) S += (S.empty() ? "(" : "; ") + GLD2Str(C, Digits);
  return CutStr(S + ")");
}

}  // namespace

std::string Vec2Str(const tVector3& V, uint8_t Digits) { return ComponentsText({V.X, V.Y, V.Z}, Digits); }
std::string Vec2Str(const tVector4& V, uint8_t Digits) { return ComponentsText({V.X, V.Y, V.Z, V.W}, Digits); }

// Bad text and the text "0" both give 0; a caller that must tell them apart asks IsCorrectInt
// first.
int32_t Str2Int(std::string_view S) {
  int32_t V = 0;
  return ReadInt(S, V) ? V : 0;
}

double Str2GLD(std::string_view S) {
  double V = 0;
  return ReadReal(S, V) ? V : 0;
}

float Str2Flt(std::string_view S) {
  float V = 0;
  return ReadReal(S, V) ? V : 0;
}

bool IsCorrectInt(std::string_view S) {
  int32_t V = 0;
  return ReadInt(S, V) && Cut(S).find('.') == std::string_view::npos;
}

// Tests the range of a double, so "1e39" is correct here although Str2Flt returns 0 for it.
bool IsCorrectGLD(std::string_view S) {
  double V = 0;
  return ReadReal(S, V);
}

std::string Bool2Str(bool B) { return B ? "True" : "False"; }
bool Str2Bool(std::string_view S) { return UpCaseStr(S) == "TRUE"; }
std::string Gn2Str(tGenNormals G) { return G == GN_TRUE ? "GN_TRUE" : "GN_FALSE"; }

std::string HexStr(uint64_t Value, uint8_t Count) { return DigitString(Value, Count, 4); }
std::string BinStr(uint64_t Value, uint8_t Count) { return DigitString(Value, Count, 1); }

uint8_t HexCode(char Ch) {
  if (Ch >= '1' && Ch <= '9') return static_cast<uint8_t>(Ch - '0');
  if (Ch >= 'A' && Ch <= 'F') return static_cast<uint8_t>(Ch - 'A' + 10);
  return 0;
}

int32_t HexStr2Int(std::string_view S) {
  S = Cut(S);
  uint32_t R = 0;  // unsigned, so that more than eight digits wrap instead of overflowing
  // The first character is skipped whatever it is. "$1F" gives 1, then 1 * 16 + 15 = 31, and
  // "$FFFFFFFF" gives -1 after the cast.
  for (size_t I = 1; I < S.size(); ++I) R = R * 16 + HexCode(S[I]);
  return static_cast<int32_t>(R);
}

void SortValues(int32_t& A, int32_t& B) {
  if (B < A) std::swap(A, B);
}

int32_t ValuesDelta(int32_t A, int32_t B) {
  // Subtracting in 64 bits avoids the overflow that operands of opposite sign could cause in 32.
  const int64_t D = static_cast<int64_t>(A) - B;
  return static_cast<int32_t>(D < 0 ? -D : D);
}

// Clearing the lowest set bit leaves 0 when there was just one: 8 & 7 is 0, but 6 & 5 is 4. For 0,
// N - 1 wraps to all ones and the result is 0 as well.
bool IsPowerOf2(uint32_t N) { return (N & (N - 1)) == 0; }
bool IsPrimeNumber(uint32_t N) { return IsPrimeByTrial(N); }

// ---- Hashes, versions, build data --------------------------------------------

constexpr std::array<int32_t, 256> Prime = [] {
  std::array<int32_t, 256> P{};
  uint32_t N = 3;
  for (size_t I = 1; I < P.size(); ++N)
    if (IsPrimeByTrial(N)) P[I++] = static_cast<int32_t>(N);
  return P;
}();

int32_t StrHash(std::string_view S) {
  // The cut also protects the table access: with at most 255 characters, I + 1 stays within Prime.
  // "AB" gives 65 * 3 + 66 * 5 = 525.
  S = Cut(S);
  int32_t H = 0;
  for (size_t I = 0; I < S.size(); ++I) H += Code(S[I]) * Prime[I + 1];
  return H;
}

int64_t StrHash64(std::string_view S) {
  S = Cut(S);
  uint64_t H = 0;
  for (size_t I = 1; I <= S.size(); ++I) {
    const uint8_t C = Code(S[I - 1]);  // a zero character adds nothing: its factor c is 0
    H += uint64_t(C) * uint64_t(Prime[C]) * uint64_t(Prime[I / 2 + 1]) * uint64_t(Prime[I]);
  }
  return static_cast<int64_t>(H);
}

uint32_t CalcVersion(std::string_view Text) {
  static constexpr unsigned Shift[4] = {28, 24, 16, 0};
  // The added dot ends the last part like the others. Once S is used up, the remaining parts read
  // as empty text and count 0, so "1.2" gives 0x12000000.
  std::string S = CutStr(Text) + '.';
  uint32_t V = 0;
  for (unsigned Part : Shift) {
    const size_t Dot = S.find('.');
    V += static_cast<uint32_t>(Str2Int(S.substr(0, Dot))) << Part;
    if (Dot != std::string::npos) S.erase(0, Dot + 1);
  }
  return V;
}

uint32_t GetMajorVersion(uint32_t Version) { return Version >> 28; }
uint32_t GetMinorVersion(uint32_t Version) { return (Version >> 24) & 0xF; }
uint32_t GetSubVersion(uint32_t Version) { return (Version >> 16) & 0xFF; }
uint32_t GetBuildVersion(uint32_t Version) { return Version & 0xFFFF; }

bool HasParam(std::string_view S) {
  // The program's parameters as the system started it; the first entry is the program itself.
  std::ifstream CmdLine("/proc/self/cmdline", std::ios::binary);
  const std::string All((std::istreambuf_iterator<char>(CmdLine)), std::istreambuf_iterator<char>());
  const std::string Wanted = UpCaseStr(S);
  // Each entry ends with a zero byte, so the first zero closes the program's own name and the
  // parameters start after it. If the file can't be read, All is empty and the answer is false.
  size_t From = All.find('\0');
  while (From != std::string::npos && From + 1 < All.size()) {
    const size_t End = All.find('\0', From + 1);
    // UpCaseStr cuts both sides, so only the first 255 characters of a parameter are compared.
    if (UpCaseStr(All.substr(From + 1, End - From - 1)) == Wanted) return true;
    From = End;
  }
  return false;
}

int32_t PackFileDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec) {
  // Day takes 5 bits, month 4 and the year the 7 above them, so years must lie from 1980 to 2107.
  // Year 44 after 1980, month 3, day 5 gives 22528 + 96 + 5 = 22629. From year 64 on, the top bit
  // is set and the packed result is negative.
  const uint32_t Date = (uint32_t(Year - 1980) << 9) | (uint32_t(Month) << 5) | uint32_t(Day);
  // Seconds are halved to fit 5 bits, so an odd second is lost: 12:30:40 gives 24576 + 960 + 20 =
  // 25556.
  const uint32_t Time = (uint32_t(Hour) << 11) | (uint32_t(Min) << 5) | uint32_t(Sec / 2);
  return static_cast<int32_t>((Date << 16) | (Time & 0xFFFF));
}

int32_t GetCompilationTimeStamp() {
  // "YYYY/MM/DD HH:MM:SS": the two-digit fields are taken from the end of each half.
  const std::string_view Stamp = EngineCompilationDate;
  const size_t Blank = Stamp.find(' ');
  const std::string_view Date = Stamp.substr(0, Blank), Time = Stamp.substr(Blank + 1);
  // Takes the two characters that start FromEnd places before the end: 5 gives the middle field, 2
  // the last. What precedes the final six characters is the year or the hour, so each half must be
  // at least that long.
  auto Field = [](std::string_view S, size_t FromEnd) { return Str2Int(S.substr(S.size() - FromEnd, 2)); };
  return PackFileDateTime(Str2Int(Date.substr(0, Date.size() - 6)), Field(Date, 5), Field(Date, 2),
                          Str2Int(Time.substr(0, Time.size() - 6)), Field(Time, 5), Field(Time, 2));
}

// ---- Formatting ---------------------------------------------------------------

std::string FormatString(std::string_view Fmt, uint8_t Width, std::initializer_list<tFormatArg> Args) {
  std::string R(Cut(Fmt));
  for (const tFormatArg& A : Args) {
    if (A.Kind == tFormatArg::FA_UNSUPPORTED) {
      // This text holds no placeholder, so later arguments leave it as it is.
      R = "Not supported";
      continue;
    }
    const size_t P = R.find(A.Kind == tFormatArg::FA_INTEGER ? "%i" : "%s");
    // An argument with no placeholder of its kind left is ignored.
    if (P == std::string::npos) continue;
    std::string Text = A.Kind == tFormatArg::FA_INTEGER ? Int2Str(A.Int) : A.Str;
    if (A.Kind == tFormatArg::FA_INTEGER && Text.size() < Width) Text.insert(0, Width - Text.size(), '0');
    // The search runs over the result so far, so a "%i" or "%s" brought in by a string argument
    // can be filled by a later one. With Width 3, "%i" and 7 give "007".
    R = CutStr(R.replace(P, 2, Text));
  }
  return R;
}

// ---- Keys ---------------------------------------------------------------------

namespace {

struct tKeyName {
  uint8_t Code;
  const char* Name;
};

// The order of entries is free, because MapKeys files them by code; if a code stood here twice,
// the later name would win. Names must be in upper case, since FindKeyCode raises only the name it
// is asked for.
constexpr tKeyName KeyNames[] = {
    {1, "VK_LBUTTON"}, {2, "VK_RBUTTON"}, {3, "VK_CANCEL"}, {4, "VK_MBUTTON"},
    {5, "VK_WHEELUP"}, {6, "VK_WHEELDOWN"}, {7, "VK_XBUTTON1"}, {8, "VK_BACK"}, {9, "VK_TAB"},
    {10, "VK_XBUTTON2"}, {12, "VK_CLEAR"}, {13, "VK_RETURN"}, {14, "VK_LBUTTONDB"}, {15, "VK_RBUTTONDB"},
    {16, "VK_SHIFT"}, {17, "VK_CONTROL"}, {18, "VK_MENU"}, {19, "VK_PAUSE"}, {20, "VK_CAPITAL"},
    {27, "VK_ESCAPE"},
    {32, "VK_SPACE"}, {33, "VK_PRIOR"}, {34, "VK_NEXT"}, {35, "VK_END"}, {36, "VK_HOME"}, {37, "VK_LEFT"},
    {38, "VK_UP"}, {39, "VK_RIGHT"}, {40, "VK_DOWN"}, {41, "VK_SELECT"}, {42, "VK_PRINT"},
    {43, "VK_EXECUTE"}, {44, "VK_SNAPSHOT"}, {45, "VK_INSERT"}, {46, "VK_DELETE"}, {47, "VK_HELP"},
    {48, "VK_0"}, {49, "VK_1"}, {50, "VK_2"}, {51, "VK_3"}, {52, "VK_4"},
    {53, "VK_5"}, {54, "VK_6"}, {55, "VK_7"}, {56, "VK_8"}, {57, "VK_9"},
    {65, "VK_A"}, {66, "VK_B"}, {67, "VK_C"}, {68, "VK_D"}, {69, "VK_E"}, {70, "VK_F"}, {71, "VK_G"},
    {72, "VK_H"}, {73, "VK_I"}, {74, "VK_J"}, {75, "VK_K"}, {76, "VK_L"}, {77, "VK_M"}, {78, "VK_N"},
    {79, "VK_O"}, {80, "VK_P"}, {81, "VK_Q"}, {82, "VK_R"}, {83, "VK_S"}, {84, "VK_T"}, {85, "VK_U"},
    {86, "VK_V"}, {87, "VK_W"}, {88, "VK_X"}, {89, "VK_Y"}, {90, "VK_Z"},
    {96, "VK_NUMPAD0"}, {97, "VK_NUMPAD1"}, {98, "VK_NUMPAD2"}, {99, "VK_NUMPAD3"}, {100, "VK_NUMPAD4"},
    {101, "VK_NUMPAD5"}, {102, "VK_NUMPAD6"}, {103, "VK_NUMPAD7"}, {104, "VK_NUMPAD8"}, {105, "VK_NUMPAD9"},
    {106, "VK_MULTIPLY"}, {107, "VK_ADD"}, {108, "VK_SEPARATOR"}, {109, "VK_SUBTRACT"}, {110, "VK_DECIMAL"},
    {111, "VK_DIVIDE"},
    {112, "VK_F1"}, {113, "VK_F2"}, {114, "VK_F3"}, {115, "VK_F4"}, {116, "VK_F5"}, {117, "VK_F6"},
    {118, "VK_F7"}, {119, "VK_F8"}, {120, "VK_F9"}, {121, "VK_F10"}, {122, "VK_F11"}, {123, "VK_F12"},
    {124, "VK_F13"}, {125, "VK_F14"}, {126, "VK_F15"}, {127, "VK_F16"}, {128, "VK_F17"}, {129, "VK_F18"},
    {130, "VK_F19"}, {131, "VK_F20"}, {132, "VK_F21"}, {133, "VK_F22"}, {134, "VK_F23"}, {135, "VK_F24"},
    {144, "VK_NUMLOCK"}, {145, "VK_SCROLL"},
    {160, "VK_LSHIFT"}, {161, "VK_RSHIFT"}, {162, "VK_LCONTROL"}, {163, "VK_RCONTROL"}, {164, "VK_LMENU"},
    {165, "VK_RMENU"},
    {186, "VK_COLON"}, {187, "VK_EQUAL"}, {188, "VK_COMMA"}, {189, "VK_UNDERLINE"}, {190, "VK_DOT"},
    {191, "VK_SLASH"}, {192, "VK_COMMA2"},
    {220, "VK_RSLASH"}, {222, "VK_QUOTE"},
};

struct tKeyChars {
  uint8_t Code;
  char Plain, Shifted;
};

// A 0 means the key types nothing in that state, as for code 47 without Shift.
constexpr tKeyChars KeyChars[] = {
    {8, 8, 8}, {9, 9, 9}, {13, 13, 13}, {27, 27, 27}, {32, ' ', ' '},
    {47, 0, '_'},
    {48, '0', ')'}, {49, '1', '!'}, {50, '2', '@'}, {51, '3', '#'}, {52, '4', '$'},
    {53, '5', '%'}, {54, '6', '^'}, {55, '7', '&'}, {56, '8', '*'}, {57, '9', '('},
    {106, '*', '*'}, {107, '+', '+'}, {108, '\\', '\\'}, {109, '-', '-'}, {110, '0', '0'}, {111, '/', '/'},
    {186, ':', ':'}, {187, '=', '+'}, {188, ',', ','}, {189, '-', '_'}, {190, '.', '.'}, {191, '/', '?'},
    {192, '`', '`'}, {220, '\\', '\\'}, {222, '"', '"'},
};

// Letters (65..90) and the number pad's digits (96..105) follow a pattern.
constexpr std::array<char, 256> MakeKeyChars(bool Shifted) {
  // The table starts as zeros, so a key that neither the list nor the two loops below cover types
  // nothing.
  std::array<char, 256> T{};
  for (const tKeyChars& K : KeyChars) T[K.Code] = Shifted ? K.Shifted : K.Plain;
  for (int I = 0; I < 26; ++I) T[65 + I] = static_cast<char>((Shifted ? 'A' : 'a') + I);
  for (int I = 0; I < 10; ++I) T[96 + I] = static_cast<char>('0' + I);
  return T;
}

}  // namespace

// The extern declaration in the header is what makes this constant visible to other units; a
// namespace-level constexpr is otherwise local to its own. Codes without a name hold an empty
// view.
constexpr std::array<std::string_view, 256> MapKeys = [] {
  std::array<std::string_view, 256> T{};
  for (const tKeyName& K : KeyNames) T[K.Code] = K.Name;
  return T;
}();
constexpr std::array<char, 256> TranslateKey = MakeKeyChars(false);
constexpr std::array<char, 256> TranslateShiftKey = MakeKeyChars(true);

uint8_t FindKeyCode(std::string_view Name) {
  const std::string Wanted = UpCaseStr(Name);
  // Unnamed codes have empty names, so an empty search would otherwise match the first of them,
  // 11.
  if (Wanted.empty()) return 0;
  // Key is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int Key = 1; Key <= 255; ++Key)
    if (MapKeys[Key] == Wanted) return static_cast<uint8_t>(Key);
  return 0;
}

bool IsKeyAlphaNumeric(uint8_t Key) {
  // Looks at the character typed without Shift, so punctuation such as "/" counts as well as
  // letters and digits, while Return (13) and keys that type nothing (0) fall below 32.
  const uint8_t C = Code(TranslateKey[Key]);
  return C >= 32 && C <= 'z' && C != '`';
}
