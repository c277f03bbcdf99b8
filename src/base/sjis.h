// The program's own texts are written in UTF-8 in the source and shown and stored as CP932.
#pragma once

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

}  // namespace zentab
