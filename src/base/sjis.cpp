/*
 * Wraps iconv for conversions between CP932, UTF-8 and other character sets. A CharsetConverter
 * owns one open handle and can be used again and again, while the free functions open one for each
 * call. Bad input comes back as nullopt, except in sjis, which throws.
 */
#include "base/sjis.h"

#include <iconv.h>

#include <algorithm>
#include <stdexcept>

namespace zentab {

CharsetConverter::CharsetConverter(const char* to, const char* from)
    : handle_(iconv_open(to, from)) {
  // Throwing here means the destructor does not run, so the invalid handle is never closed.
  if (handle_ == reinterpret_cast<iconv_t>(-1)) {
    throw std::logic_error(std::string("iconv_open failed: ") + from + " to " + to);
  }
}

CharsetConverter::~CharsetConverter() {
  iconv_close(static_cast<iconv_t>(handle_));
}

std::optional<std::string> CharsetConverter::convert(std::string_view input,
                                                     std::size_t* failedAt) {
  auto handle = static_cast<iconv_t>(handle_);
  // A failed call may leave a shift state behind; every conversion starts from the initial one.
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  // The room must suffice at the first try, since a full buffer counts as failure too. Three input
  // bytes get 20.
  out.resize(input.size() * 4 + 8);
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  // The second call writes what a stateful target needs to return to its initial state.
  if (iconv(handle, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
      iconv(handle, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
    // iconv stops with the input pointer at the character it could not convert.
    if (failedAt) *failedAt = static_cast<std::size_t>(in - input.data());
    return std::nullopt;
  }
  out.resize(out.size() - outLeft);
  return out;
}

std::optional<char32_t> firstCodePoint(std::string_view text, const char* from) {
  // UTF-32BE writes no byte order mark, so one character is exactly four bytes. For 82 A0 in
  // CP932, length 1 is incomplete and length 2 gives 0x3042.
  CharsetConverter decoder("UTF-32BE", from);
  // No character set that the program uses has characters longer than four bytes.
  for (std::size_t length = 1; length <= std::min<std::size_t>(4, text.size()); ++length) {
    auto decoded = decoder.convert(text.substr(0, length));
    if (decoded && decoded->size() == 4) {
      char32_t codePoint = 0;
      for (unsigned char byte : *decoded) codePoint = (codePoint << 8) | byte;
      return codePoint;
    }
  }
  return std::nullopt;
}

std::optional<std::string> cp932ToUtf8(std::string_view cp932) {
  CharsetConverter converter("UTF-8", "CP932");
  return converter.convert(cp932);
}

std::optional<Bytes> utf8ToCp932(std::string_view utf8) {
  CharsetConverter converter("CP932", "UTF-8");
  return converter.convert(utf8);
}

Bytes sjis(std::string_view utf8) {
  auto converted = utf8ToCp932(utf8);
  if (!converted) throw std::logic_error("text without a CP932 form: " + std::string(utf8));
  return *converted;
}

}  // namespace zentab
