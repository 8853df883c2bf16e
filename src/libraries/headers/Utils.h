// Utils: the free functions every unit uses on counted strings of at most 255
// characters: the console-line tokenizer (with "%" expansion through the
// variable text source the console variables install), trimming and case, number and boolean conversions,
// fixed-width fields, the string hashes with their prime table, packed
// versions and file date-times, a small "%i"/"%s" formatter, path helpers and
// the key tables. Positions are 1-based; every input is read as its first 255
// characters and every result holds at most 255. Number texts ignore the
// locale: "." is the decimal point everywhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "Q_Types.h"
#include "R_Types.h"

constexpr size_t MaxStrLength = 255;

// S cut to its first 255 characters.
std::string CutStr(std::string_view S);

// ---- Tokens of console lines -------------------------------------------------

// Where GetToken finds the text of a "%" token. The variables manager installs
// itself while it exists; the utilities know no more of console variables.
class tVarTextSource {
public:
  // True, with the variable's value written as text, when Name is defined.
  virtual bool FindVarText(const std::string& Name, std::string& Text) = 0;

protected:
  ~tVarTextSource() = default;
};
// Source answers from now on (nil: none, so no name is defined).
void SetVarTextSource(tVarTextSource* Source);
tVarTextSource* GetVarTextSource();

// Whether the Size bytes at Data are UTF-16 text: a UTF-16 byte-order mark
// first, or a zero byte beside the first ASCII character.
bool IsUTF16Text(const uint8_t* Data, int64_t Size);

// Where the text being read now was written, as " in FILE, line N", for the
// messages of what a line names (a variable, a class, a value); empty when
// nothing is being read. With WholeChain, every script of the chain that runs
// the line, outermost first, and how deep they are nested. The readers of
// scripts and layouts hold a tReadingPlace while a line of theirs is taken;
// the innermost answers.
class tReadingPlace {
public:
  explicit tReadingPlace(std::function<std::string(bool WholeChain)> Source);
  ~tReadingPlace();
  tReadingPlace(const tReadingPlace&) = delete;
  tReadingPlace& operator=(const tReadingPlace&) = delete;
};
std::string ReadingPlace(bool WholeChain = false);

// The Count numbers of a spawned class's parameter string Params, into
// Values. A string of another number of tokens, or a token that is not a
// number, ends the program naming Class, the string, what it must hold
// (Meaning, as "a position: X Y Z") and the script line. An empty string
// gives zeros where EmptyIsZeros.
void ReadClassNumbers(const std::string& Class, const std::string& Params, float* Values, uint8_t Count,
                      const std::string& Meaning, bool EmptyIsZeros = false);

// The N-th token of S, counted from 1. Blanks and tabs separate tokens, double
// quotes group; a token beginning with "%" is replaced by the text of the
// variable it names (a name that is not defined ends the program).
std::string GetToken(std::string_view S, uint8_t N);
// Tokens 1 to N joined by one blank.
std::string GetAllStringToToken(std::string_view S, uint8_t N);
// The raw remainder of S after token N-1 (N of 2 or more; a smaller N gives S).
// Positions are counted from the token lengths, so repeated blanks, quotes or
// "%" expansion before the wanted token shift the result.
std::string GetAllStringFromToken(std::string_view S, uint8_t N);
// The last non-empty token of S.
std::string GetLastToken(std::string_view S);

// ---- Trimming, case, fields ---------------------------------------------------

// Remove the characters whose code is below 33 from both ends, the start or the end.
std::string Trim(std::string_view S);
std::string TrimLeft(std::string_view S);
std::string TrimRight(std::string_view S);
// Trim of S whole, however long: for text read from a file, which is
// measured before it is kept.
std::string_view TrimUncut(std::string_view S);
// The engine's one upper-case rule: "a" to "z" in upper case, every other
// character kept (names, keys and commands are ASCII; no locale is consulted).
constexpr char UpCase(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }
std::string UpCaseStr(std::string_view S);
// S cut or padded with blanks on the right to exactly Width characters.
std::string Fetch(std::string_view S, uint8_t Width);
// When S is longer than N: its last N+1 characters, the first three shown as "...".
std::string TruncString(std::string_view S, uint8_t N);
// Decimal text of N, with a leading "0" when N is 9 or less.
std::string FirstZero(uint16_t N);
// S with a "\" at its end.
std::string AddLastDelimiter(std::string_view S);
// Takes the first component off Path: the text before its first "\" (a lone
// leading "\" stays itself); Path keeps what follows. Without "\" all of Path.
std::string GetNextDir(std::string& Path);
// The text after the last "\" of S. The scan stops at position 1, so a text
// without "\" loses its first character.
std::string GetLastDir(std::string_view S);

// ---- Numbers and booleans -----------------------------------------------------

std::string Int2Str(int32_t V);
std::string Int642Str(int64_t V);
// Fixed point with N decimals (3 when not given); the text is never shorter
// than the field of N+1 characters the engine asks for.
std::string GLD2Str(double V, uint8_t N = 3);
std::string Flt2Str(float V, uint8_t N = 3);
// "(x; y; z)" and "(x; y; z; w)", each component as GLD2Str with Digits decimals.
std::string Vec2Str(const tVector3& V, uint8_t Digits = 2);
std::string Vec2Str(const tVector4& V, uint8_t Digits = 2);
// The text as a number: optional leading blanks, an optional sign and digits
// (for reals also a fraction and an exponent), nothing else; 0 otherwise.
int32_t Str2Int(std::string_view S);
double Str2GLD(std::string_view S);
float Str2Flt(std::string_view S);
bool IsCorrectInt(std::string_view S);
bool IsCorrectGLD(std::string_view S);
std::string Bool2Str(bool B);  // "True" or "False"
bool Str2Bool(std::string_view S);  // true exactly for "TRUE" in any case
// "GN_TRUE" for GN_TRUE, "GN_FALSE" for every other value (tangent bases included).
std::string Gn2Str(tGenNormals G);
// Exactly Digits upper-case hexadecimal (or binary) digits of the low bits of Value.
std::string HexStr(uint64_t Value, uint8_t Digits);
std::string BinStr(uint64_t Value, uint8_t Digits);
// "1".."9" give 1..9, "A".."F" 10..15, any other character (lower case too) 0.
uint8_t HexCode(char Ch);
// The hexadecimal digits of S after its first character (a "$" or "#" prefix).
int32_t HexStr2Int(std::string_view S);
void SortValues(int32_t& A, int32_t& B);  // exchanges them when B < A
int32_t ValuesDelta(int32_t A, int32_t B);
bool IsPowerOf2(uint32_t N);  // 0 counts as a power of two
bool IsPrimeNumber(uint32_t N);  // no divisor from 2 to N-1 (so 0 and 1 count too)

// ---- Hashes, versions, build data --------------------------------------------

// Prime[1..255]: the first 255 primes from 3 upwards (entry 0 is 0).
extern const std::array<int32_t, 256> Prime;
// Sum of character code times Prime[position]; case-sensitive.
int32_t StrHash(std::string_view S);
// Sum of c * Prime[c] * Prime[i div 2 + 1] * Prime[i] over the positions i.
int64_t StrHash64(std::string_view S);
// "a.b.c.d" packed as a<<28 + b<<24 + c<<16 + d; missing parts are 0.
uint32_t CalcVersion(std::string_view S);
uint32_t GetMajorVersion(uint32_t Version);
uint32_t GetMinorVersion(uint32_t Version);
uint32_t GetSubVersion(uint32_t Version);
uint32_t GetBuildVersion(uint32_t Version);
// True when one of the program's command-line parameters equals S, in any case.
bool HasParam(std::string_view S);
// A date and time packed as a 32-bit file date-time: the date in the high 16
// bits (years since 1980, month, day), the time in the low (hours, minutes,
// seconds / 2).
int32_t PackFileDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec);
// The engine's build stamp as a packed file date-time.
int32_t GetCompilationTimeStamp();

// ---- Formatting ---------------------------------------------------------------

// One argument of FormatString: an integer, a string, or any other kind,
// which the formatter does not support.
class tFormatArg {
public:
  enum tKind { FA_INTEGER, FA_STRING, FA_UNSUPPORTED };
  tFormatArg(int32_t V) : Kind(FA_INTEGER), Int(V) {}
  tFormatArg(std::string_view S) : Kind(FA_STRING), Str(S) {}
  tFormatArg(const std::string& S) : Kind(FA_STRING), Str(S) {}
  tFormatArg(const char* S) : Kind(FA_STRING), Str(S) {}
  // Smaller integers count as integers; floats, characters, booleans,
  // pointers and wider integers are not supported.
  template <class T>
  tFormatArg(const T& V) : Kind(FA_UNSUPPORTED) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, bool> &&
                  (std::is_signed_v<T> ? sizeof(T) <= 4 : sizeof(T) < 4)) {
      Kind = FA_INTEGER;
      Int = static_cast<int32_t>(V);
    }
  }

  tKind Kind;
  int32_t Int = 0;
  std::string Str;
};

// Each integer argument replaces the first "%i" left in Fmt, zero-padded to at
// least Width characters; each string argument the first "%s" left. An
// argument of another kind turns the result into "Not supported".
std::string FormatString(std::string_view Fmt, uint8_t Width, std::initializer_list<tFormatArg> Args);

// ---- Keys ---------------------------------------------------------------------

// Key codes 1 to 255 (entry 0 is empty): the upper-case key names of the
// bindings, and the characters a key types without and with Shift (0: none).
// The layout is fixed, whatever the real keyboard.
extern const std::array<std::string_view, 256> MapKeys;
extern const std::array<char, 256> TranslateKey;
extern const std::array<char, 256> TranslateShiftKey;
// The code of the first key named Name, in any case; 0 when none (an empty name never matches).
uint8_t FindKeyCode(std::string_view Name);
// True when the key types a printable character from the blank to "z", back quote excepted.
bool IsKeyAlphaNumeric(uint8_t Key);
