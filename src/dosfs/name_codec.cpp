#include "dosfs/name_codec.h"

#include <iconv.h>

#include <stdexcept>

namespace zentab {
namespace {

iconv_t openConversion(const char* to, const char* from) {
  iconv_t handle = iconv_open(to, from);
  if (handle == reinterpret_cast<iconv_t>(-1)) {
    throw std::logic_error(std::string("iconv_open failed: ") + from + " to " + to);
  }
  return handle;
}

// ASCII is the same in CP932 and UTF-8 (glibc's CP932 keeps 0x5C and 0x7E as themselves), and
// most names are nothing else: a crowded directory then costs no conversion at all.
bool isAscii(std::string_view text) {
  for (char byte : text) {
    if (static_cast<unsigned char>(byte) >= 0x80) return false;
  }
  return true;
}

std::optional<std::string> convert(void* opened, std::string_view input) {
  if (isAscii(input)) return std::string(input);
  auto handle = static_cast<iconv_t>(opened);
  // A failed conversion may leave a state behind; each name starts from the initial one.
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  std::string out(input.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* outAt = out.data();
  size_t outLeft = out.size();
  if (iconv(handle, &in, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1) ||
      iconv(handle, nullptr, nullptr, &outAt, &outLeft) == static_cast<size_t>(-1)) {
    return std::nullopt;
  }
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

NameCodec::NameCodec() : toHost_(openConversion("UTF-8", "CP932")), toDos_(nullptr) {
  try {
    toDos_ = openConversion("CP932", "UTF-8");
  } catch (...) {
    iconv_close(static_cast<iconv_t>(toHost_));
    throw;
  }
}

NameCodec::~NameCodec() {
  iconv_close(static_cast<iconv_t>(toHost_));
  iconv_close(static_cast<iconv_t>(toDos_));
}

std::optional<std::string> NameCodec::toHost(std::string_view cp932) const {
  return convert(toHost_, cp932);
}

std::optional<Bytes> NameCodec::toDos(std::string_view utf8) const {
  return convert(toDos_, utf8);
}

}  // namespace zentab
