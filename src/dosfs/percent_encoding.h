// Paths written into text records as URLs write them (RFC 2396): the bytes of an unreserved
// character and "/" as they are, every other byte as %XX. The trash's info files use it, and so
// do the program's own records, which must keep any file name on one line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentab {

std::string percentEncoded(std::string_view bytes);
// nullopt for a "%" not followed by two hexadecimal digits.
std::optional<std::string> percentDecoded(std::string_view text);

}  // namespace zentab
