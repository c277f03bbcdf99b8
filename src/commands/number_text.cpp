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

// The bytes of the text with the ignored ones left out, one at a time.
class NumberBytes {
 public:
  explicit NumberBytes(std::string_view text) : text_(text) {}
  char peek() {
    while (at_ < text_.size() && isIgnored(text_[at_])) ++at_;
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  void take() { ++at_; }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

char upper(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte;
}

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

DecimalNumber readNumber(std::string_view text) {
  NumberBytes bytes(text);
  DecimalNumber number;
  if (bytes.peek() == '+' || bytes.peek() == '-') {
    number.negative = bytes.peek() == '-';
    bytes.take();
  }
  long wholeDigits = 0;
  bool point = false;
  for (char byte = bytes.peek(); isDigit(byte) || (byte == '.' && !point); byte = bytes.peek()) {
    if (byte == '.') {
      point = true;
    } else {
      number.digits += byte;
      if (!point) ++wholeDigits;
    }
    bytes.take();
  }
  if (!number.digits.empty() && (upper(bytes.peek()) == 'E' || upper(bytes.peek()) == 'D')) {
    bytes.take();
    bool negativeExponent = false;
    if (bytes.peek() == '+' || bytes.peek() == '-') {
      negativeExponent = bytes.peek() == '-';
      bytes.take();
    }
    long exponent = 0;
    for (char byte = bytes.peek(); isDigit(byte); byte = bytes.peek()) {
      exponent = std::min(exponent * 10 + (byte - '0'), kExponentLimit);
      bytes.take();
    }
    number.exponent = negativeExponent ? -exponent : exponent;
  }
  number.exponent += wholeDigits;
  normalise(number);
  roundToSignificant(number);
  return number;
}

Bytes numberString(const DecimalNumber& number) {
  if (number.digits.empty()) return " 0";
  Bytes text = number.negative ? "-" : " ";
  const Bytes& digits = number.digits;
  long size = static_cast<long>(digits.size());
  long exponent = number.exponent;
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
