// Texts inside the program are Shift-JIS (CP932) byte strings; these helpers follow the
// program's own text conventions: positions count bytes from 1, and a search that fails gives 0.
#pragma once

#include <string>
#include <string_view>

namespace zentab {

using Bytes = std::string;

// First occurrence of `needle` in `haystack`, from 1, or 0. An empty needle is found at 1 of
// any non-empty text and nowhere in an empty one.
inline int findText(std::string_view haystack, std::string_view needle) {
  if (haystack.empty()) return 0;
  auto at = haystack.find(needle);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

inline bool containsText(std::string_view haystack, std::string_view needle) {
  return findText(haystack, needle) != 0;
}

// Bytes from position `start` (from 1), at most `length` of them; empty beyond the end.
inline Bytes midText(std::string_view text, int start, int length = -1) {
  if (start < 1 || static_cast<size_t>(start) > text.size()) return {};
  auto piece = text.substr(static_cast<size_t>(start) - 1);
  if (length >= 0 && static_cast<size_t>(length) < piece.size()) piece = piece.substr(0, length);
  return Bytes(piece);
}

inline Bytes leftText(std::string_view text, int length) {
  return midText(text, 1, length);
}

// A Shift-JIS lead byte starts a double-byte character together with the byte after it.
inline bool isLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace zentab
