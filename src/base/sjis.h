// The program's own texts are written in UTF-8 in the source and shown and stored as CP932.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace zentab {

// Converts a UTF-8 text to CP932. Only for the program's own fixed texts: throws
// std::logic_error for a character CP932 lacks, which would be a fault in the program.
Bytes sjis(std::string_view utf8);

// CP932 to UTF-8; nullopt when the bytes are not valid CP932.
std::optional<std::string> cp932ToUtf8(std::string_view cp932);
// UTF-8 to CP932; nullopt when a character has no CP932 form.
std::optional<Bytes> utf8ToCp932(std::string_view utf8);

// One conversion between two of iconv's character sets, kept open so that converting many
// pieces (the lines of a file) does not open the conversion for each. Not copyable.
class CharsetConverter {
 public:
  // Throws std::logic_error when iconv does not know the pair.
  CharsetConverter(const char* to, const char* from);
  ~CharsetConverter();
  CharsetConverter(const CharsetConverter&) = delete;
  CharsetConverter& operator=(const CharsetConverter&) = delete;

  // The whole input converted, or nullopt when a character is invalid, incomplete at the end
  // or has no form in the target; then `failedAt` (when given) receives the offset of that
  // character in the input.
  std::optional<std::string> convert(std::string_view input, std::size_t* failedAt = nullptr);

 private:
  void* handle_;
};

// The code point of the character that starts `text` in the character set `from`, or nullopt
// when no valid character starts there.
std::optional<char32_t> firstCodePoint(std::string_view text, const char* from);

}  // namespace zentab
