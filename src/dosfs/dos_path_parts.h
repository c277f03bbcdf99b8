// Taking DOS path texts apart without a file system: Shift-JIS aware, so that a trail byte
// 0x5C or 0x7C inside a double-byte character is never taken for "\" or "|".
#pragma once

#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace zentab {

inline bool isPathSeparator(char byte) {
  return byte == '\\' || byte == '/';
}

// Byte offsets where each character starts, so callers can step over double-byte pairs.
// A lead byte at the very end stands alone.
inline size_t characterLength(std::string_view text, size_t at) {
  return isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// "A:" and the like at the start of a text.
bool startsWithDrive(std::string_view text);
// A "\" or "/" outside double-byte characters.
bool holdsPathSeparator(std::string_view text);
bool holdsBackslash(std::string_view text);
bool holdsWildcard(std::string_view text);

// The parts between separators, empty ones left out ("A\B\" gives "A" and "B"); the drive,
// if any, must already be taken off.
std::vector<std::string_view> splitPathParts(std::string_view path);

struct PathParts {
  Bytes directory;  // what comes before the last part, with its separator ("A:\UP\", "A:", "")
  Bytes last;       // the last part ("*.TXT")
};
PathParts splitLastPart(std::string_view dosPath);

// Whether the text ends with a "\" that is a character of its own, not the second byte of a
// double-byte character such as 表 (0x95 0x5C).
bool endsWithBackslash(std::string_view text);

// The path without separators at its end, unless it is nothing but a root ("\", "A:\").
Bytes withoutTrailingSeparators(std::string_view dosPath);

// The directory part as a path in its own right: "" for the current directory becomes ".",
// a root keeps its separator, "A:\UP\" loses its final one.
Bytes directoryPath(const PathParts& parts);

}  // namespace zentab
