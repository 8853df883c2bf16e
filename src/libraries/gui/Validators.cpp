/*
 * Decides whether a text is acceptable, each class narrowing its parent's test: length, then
 * allowed characters, then digits, then a range. A validator's Init must run first, as it sets the
 * limits that IsValid tests.
 */
#include "Validators.h"

#include <charconv>

Q_DEFINE_CLASS(tValidator, tQObject)
Q_DEFINE_CLASS(tFilterValidator, tValidator)
Q_DEFINE_CLASS(tIntegerValidator, tFilterValidator)
Q_DEFINE_CLASS(tRangeValidator, tIntegerValidator)

void tValidator::Init() {
  tQObject::Init();
  MaxLength = DefaultMaxLength;
}

// The limit is exclusive: with MaxLength 10, nine characters pass and ten fail.
bool tValidator::IsValid(const std::string& S) { return static_cast<int64_t>(S.size()) < MaxLength; }

void tFilterValidator::Init(const std::string& Param) {
  tValidator::Init();
  ValidChars = Param.substr(0, 255);
}

bool tFilterValidator::IsValid(const std::string& S) {
  return S.find_first_not_of(ValidChars) == std::string::npos && tValidator::IsValid(S);
}

void tIntegerValidator::Init() { tFilterValidator::Init("0123456789"); }

void tRangeValidator::Init(int32_t _Min, int32_t _Max) {
  tIntegerValidator::Init();
  Min = _Min;
  Max = _Max;
}

bool tRangeValidator::IsValid(const std::string& S) {
  if (!tFilterValidator::IsValid(S)) return false;
  // An empty text reads 0; digits beyond what 64 bits hold lie outside every range.
  int64_t Value = 0;
  if (!S.empty() && std::from_chars(S.data(), S.data() + S.size(), Value).ec != std::errc()) return false;
  // Both ends count: with 5 to 20, 5 and 20 pass, while an empty text fails.
  return Value >= Min && Value <= Max;
}
