#include "base/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace zentab {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) throw std::logic_error("iconv_open failed");
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::optional<std::string> convert(std::string_view input) {
    std::string out;
    out.resize(input.size() * 4 + 8);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    if (iconv(handle_, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
      return std::nullopt;
    }
    if (iconv(handle_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
      return std::nullopt;
    }
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t handle_;
};

}  // namespace

std::optional<std::string> cp932ToUtf8(std::string_view cp932) {
  Converter converter("UTF-8", "CP932");
  return converter.convert(cp932);
}

std::optional<Bytes> utf8ToCp932(std::string_view utf8) {
  Converter converter("CP932", "UTF-8");
  return converter.convert(utf8);
}

Bytes sjis(std::string_view utf8) {
  auto converted = utf8ToCp932(utf8);
  if (!converted) throw std::logic_error("text without a CP932 form: " + std::string(utf8));
  return *converted;
}

}  // namespace zentab
