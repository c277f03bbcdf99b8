/*
 * Turns the number in a message's first line into BASIC's printed form, working on decimal digits
 * as text. NumberReader takes the bytes one at a time through a state machine that keeps its state
 * between pieces, so a number may be split anywhere. Its number() builds a DecimalNumber, strips
 * zeros and rounds it, and numberString picks the plain or exponent form from the exponent alone.
 * numberText chains these steps for a whole line.
 */
#include "commands/number_text.h"

#include <algorithm>
#include <string>

namespace zentab {
namespace {

constexpr size_t kSignificantDigits = 16;
// Far beyond any number a message carries; keeps the exponent's arithmetic in range.
constexpr long kExponentLimit = 100000;

bool isDigit(char byte) {
  return byte >= '0' && byte <= '9';
}
bool isIgnored(char byte) {
  return byte == ' ' || byte == '\t' || byte == '\n';
}

char upper(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte;
}

// Stripping a leading zero moves the point, so the exponent drops with it: digits "0025" with
// exponent 3 become "25" with exponent 1, both 2.5. All zeros, or no digits, give the default
// value, which also clears the sign.
void normalise(DecimalNumber& number) {
  size_t leading = number.digits.find_first_not_of('0');
  if (leading == Bytes::npos) {
    number = DecimalNumber{};
    return;
  }
  number.digits.erase(0, leading);
  number.exponent -= static_cast<long>(leading);
  number.digits.erase(number.digits.find_last_not_of('0') + 1);
}

// Only the 17th digit decides, and a 5 rounds away from zero. A carry out of the first digit adds
// a place: seventeen nines with exponent 17 become "1" with exponent 18 once the zeros are
// stripped.
void roundToSignificant(DecimalNumber& number) {
  if (number.digits.size() <= kSignificantDigits) return;
  bool up = number.digits[kSignificantDigits] >= '5';
  number.digits.resize(kSignificantDigits);
  if (up) {
    size_t i = number.digits.size();
    while (i > 0 && number.digits[i - 1] == '9') number.digits[--i] = '0';
    if (i == 0) {
      number.digits.insert(number.digits.begin(), '1');
      ++number.exponent;
    } else {
      ++number.digits[i - 1];
    }
  }
  normalise(number);
}

}  // namespace

void NumberReader::feed(std::string_view piece) {
  for (char byte : piece) {
    if (stage_ == Stage::Done) return;
    if (!isIgnored(byte)) take(byte);
  }
}

void NumberReader::take(char byte) {
  switch (stage_) {
    case Stage::Sign:
      // The stage moves on before the byte is looked at, so a sign counts only in first place; any
      // other byte falls through as the first of the mantissa.
      stage_ = Stage::Mantissa;
      if (byte == '+' || byte == '-') {
        negative_ = byte == '-';
        return;
      }
      [[fallthrough]];
    case Stage::Mantissa:
      takeMantissa(byte);
      return;
    case Stage::ExponentSign:
      stage_ = Stage::Exponent;
      if (byte == '+' || byte == '-') {
        negativeExponent_ = byte == '-';
        return;
      }
      [[fallthrough]];
    case Stage::Exponent:
      if (isDigit(byte)) {
        // Capping after each digit keeps the next multiplication small, however many digits
        // follow.
        exponent_ = std::min(exponent_ * 10 + (byte - '0'), kExponentLimit);
      } else {
        stage_ = Stage::Done;
      }
      return;
    case Stage::Done:
      return;
  }
}

void NumberReader::takeMantissa(char byte) {
  if (isDigit(byte)) {
    anyDigit_ = true;
    // Whole digits are counted even when they are zeros or no longer kept, since number() takes
    // the place of the point from this count.
    if (!point_) ++wholeDigits_;
    if (significant_.empty() && byte == '0') {
      ++leadingZeros_;
    } else if (significant_.size() <= kSignificantDigits) {
      significant_ += byte;
    }
  } else if (byte == '.' && !point_) {
    // An exponent letter counts only after a digit, so "E5" ends the reading at once and gives 0.
    point_ = true;
  } else if (anyDigit_ && (upper(byte) == 'E' || upper(byte) == 'D')) {
    stage_ = Stage::ExponentSign;
  } else {
    stage_ = Stage::Done;
  }
}

// A digit after the 17th significant one changes neither the rounding to 16 digits nor the
// value, but for the whole digits' count in the exponent.
DecimalNumber NumberReader::number() const {
  DecimalNumber number;
  if (significant_.empty()) return number;
  number.negative = negative_;
  number.digits = significant_;
  // For "0.05" there is one whole digit and two leading zeros, so the exponent is -1 and the
  // digits are "5".
  number.exponent = (negativeExponent_ ? -exponent_ : exponent_) + wholeDigits_ - leadingZeros_;
  normalise(number);
  roundToSignificant(number);
  return number;
}

DecimalNumber readNumber(std::string_view text) {
  NumberReader reader;
  reader.feed(text);
  return reader.number();
}

Bytes numberString(const DecimalNumber& number) {
  if (number.digits.empty()) return " 0";
  Bytes text = number.negative ? "-" : " ";
  const Bytes& digits = number.digits;
  long size = static_cast<long>(digits.size());
  long exponent = number.exponent;
  // The exponent is the count of whole digits: "15" with exponent 4 prints 1500, "125" with
  // exponent 2 prints 12.5.
  if (exponent >= 1 && exponent <= static_cast<long>(kSignificantDigits)) {
    if (size <= exponent) return text + digits + Bytes(static_cast<size_t>(exponent - size), '0');
    auto whole = static_cast<size_t>(exponent);
    return text + digits.substr(0, whole) + "." + digits.substr(whole);
  }
  if (exponent == 0 || exponent == -1) {
    return text + "." + Bytes(static_cast<size_t>(-exponent), '0') + digits;
  }
  text += digits.substr(0, 1);
  if (size > 1) text += "." + digits.substr(1);
  // One digit now stands before the point, so the power is one less: "5" with exponent -2 prints
  // 5D-03.
  long shown = exponent - 1;
  Bytes power = std::to_string(shown < 0 ? -shown : shown);
  if (power.size() < 2) power.insert(power.begin(), '0');
  return text + "D" + (shown < 0 ? "-" : "+") + power;
}

Bytes numberText(std::string_view firstLine) {
  size_t hash = firstLine.find('#');
  std::string_view text = hash == std::string_view::npos ? firstLine : firstLine.substr(hash + 1);
  return numberString(readNumber(text)).substr(1);
}

}  // namespace zentab
