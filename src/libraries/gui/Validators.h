// Validators decide which texts an input line accepts. tValidator limits the
// length, tFilterValidator also the characters, tIntegerValidator allows
// digits only and tRangeValidator also bounds the number the digits make.
#pragma once

#include <cstdint>
#include <string>

#include "O_Object.h"

class tValidator : public tQObject {
  Q_CLASS(tValidator, tQObject)
public:
  static constexpr int32_t DefaultMaxLength = 255;

  void Init() override;
  // True when S is shorter than MaxLength (strictly).
  virtual bool IsValid(const std::string& S);
  virtual void SetMaxLength(int32_t L) { MaxLength = L; }

  int32_t MaxLength = DefaultMaxLength;
};

class tFilterValidator : public tValidator {
  Q_CLASS(tFilterValidator, tValidator)
public:
  // Param: the characters allowed.
  void Init(const std::string& Param) override;
  // The length test, and every character of S is one of ValidChars.
  bool IsValid(const std::string& S) override;

  std::string ValidChars;
};

class tIntegerValidator : public tFilterValidator {
  Q_CLASS(tIntegerValidator, tFilterValidator)
public:
  // Digits only.
  void Init() override;
};

class tRangeValidator : public tIntegerValidator {
  Q_CLASS(tRangeValidator, tIntegerValidator)
public:
  void Init(int32_t _Min, int32_t _Max);
  // Digits only, and the number they make (an empty text is 0) lies in Min..Max.
  bool IsValid(const std::string& S) override;

  int32_t Min = 0;
  int32_t Max = 0;
};
