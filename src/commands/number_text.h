// The message number that a response file's first line carries after its "#", in the form the
// PAD's address line wants it.
#pragma once

#include <string_view>

#include "base/bytes.h"

namespace zentab {

// A decimal number kept as its digits, so that no reading or printing depends on binary
// floating point: the value is 0.digits x 10^exponent.
struct DecimalNumber {
  bool negative = false;
  Bytes digits;  // significant digits, no leading or trailing zeros; empty for zero
  long exponent = 0;
};

// Reads a number from a text that comes in pieces, as readNumber reads it whole: the bytes
// after the number are passed over, and only the digits that can matter are kept.
class NumberReader {
 public:
  void feed(std::string_view piece);
  bool done() const { return stage_ == Stage::Done; }
  // The number read so far, as if the text ended here.
  DecimalNumber number() const;

 private:
  enum class Stage { Sign, Mantissa, ExponentSign, Exponent, Done };
  void take(char byte);
  void takeMantissa(char byte);

  Stage stage_ = Stage::Sign;
  bool negative_ = false;
  bool point_ = false;
  bool anyDigit_ = false;
  bool negativeExponent_ = false;
  long wholeDigits_ = 0;   // before the point
  long leadingZeros_ = 0;  // before the first other digit
  long exponent_ = 0;
  Bytes significant_;  // from the first digit that is not 0 on, as many as rounding looks at
};

// Reads the text as BASIC reads a number: blanks, tabs and line feeds are ignored wherever
// they stand; an optional sign, digits, an optional decimal point with digits and an optional
// exponent (E or D, either case, with an optional sign and digits). Reading stops at the first
// byte that cannot continue the number (a comma always ends it); text without digits is 0.
DecimalNumber readNumber(std::string_view text);

// The value as BASIC's STR$ writes it: a blank or "-" first, up to 16 significant digits,
// plain digits for whole numbers below 10^16, a decimal point without a leading zero
// (" .5"), and the exponent form (" 1.5D+20") outside 0.01 to 10^16.
Bytes numberString(const DecimalNumber& number);

// The number text of a first line: the number read after its first "#" (from the whole line
// when it has none), written by numberString without the sign position.
Bytes numberText(std::string_view firstLine);

}  // namespace zentab
