/*
 * Takes CP932 text to the output's character set by way of UTF-8, through one iconv handle that
 * the constructor opens and the destructor closes.
 */
#include "app/text_shower.h"

#include <cstdio>
#include <optional>

#include "base/sjis.h"

namespace zentab {

// The handle -1 means no conversion: UTF-8 needs none, and where iconv_open refuses a codeset the
// text goes out as UTF-8 too.
TextShower::TextShower(const std::string& codeset)
    : toLocale_(codeset == "UTF-8" || codeset.empty()
                    ? reinterpret_cast<iconv_t>(-1)
                    : iconv_open((codeset + "//TRANSLIT").c_str(), "UTF-8")),
      ascii_(codeset.empty()) {}

TextShower::~TextShower() {
  if (toLocale_ != reinterpret_cast<iconv_t>(-1)) iconv_close(toLocale_);
}

std::string TextShower::operator()(const Bytes& cp932) const {
  std::string shown;
  for (size_t at = 0; at < cp932.size();) {
    auto byte = static_cast<unsigned char>(cp932[at]);
    size_t length = isLeadByte(byte) && at + 1 < cp932.size() ? 2 : 1;
    auto utf8 = cp932ToUtf8(std::string_view(cp932).substr(at, length));
    // A byte below 0x20 is valid CP932 but would act on the terminal, so ESC shows as \x1B.
    if (!utf8 || (byte < 0x20 && byte != '\t')) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
      // Only one byte is passed over, even when two were tried: 81 20 gives \x81 and then a blank.
      ++at;
      continue;
    }
    shown += local(*utf8);
    at += length;
  }
  return shown;
}

std::string TextShower::local(const std::string& utf8) const {
  if (ascii_) return static_cast<unsigned char>(utf8[0]) < 0x80 ? utf8 : "?";
  if (toLocale_ == reinterpret_cast<iconv_t>(-1)) return utf8;
  std::string in = utf8;
  char output[32];
  char* inPointer = in.data();
  size_t inLeft = in.size();
  char* outPointer = output;
  size_t outLeft = sizeof output;
  iconv(toLocale_, nullptr, nullptr, nullptr, nullptr);
  if (iconv(toLocale_, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1)) {
    return "?";
  }
  return std::string(output, outPointer);
}

}  // namespace zentab
