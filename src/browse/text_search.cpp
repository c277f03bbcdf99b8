/*
 * Matches a text against single lines held in memory. The constructor folds the text and notes
 * which bytes may vary in case; foundIn then hops between occurrences of the first byte, compares
 * the whole text there, and last checks that a character starts at that place. The matcher is not
 * changed by searching, so one serves many lines.
 */
#include "browse/text_search.h"

#include <cstring>

namespace zentab {

namespace {

char lower(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte;
}

char upper(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte;
}

bool isLetter(char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

std::size_t characterLength(std::string_view text, std::size_t at) {
  // A lead byte that ends the text counts as one byte, so stepping never passes the end.
  return isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

}  // namespace

TextMatcher::TextMatcher(std::string_view text) : folded_(text), foldable_(text.size(), 0) {
  for (std::size_t i = 0; i < text.size(); i += characterLength(text, i)) {
    if (characterLength(text, i) == 1 && isLetter(text[i])) {
      folded_[i] = lower(text[i]);
      foldable_[i] = 1;
    }
  }
  if (!folded_.empty()) {
    firstLower_ = folded_[0];
    firstUpper_ = foldable_[0] ? upper(folded_[0]) : folded_[0];
  }
}

bool TextMatcher::matchesAt(std::string_view line, std::size_t at) const {
  // The caller keeps `at` below line.size(), without which this subtraction would wrap round.
  if (line.size() - at < folded_.size()) return false;
  for (std::size_t i = 0; i < folded_.size(); ++i) {
    const char byte = foldable_[i] ? lower(line[at + i]) : line[at + i];
    if (byte != folded_[i]) return false;
  }
  return true;
}

bool TextMatcher::foundIn(std::string_view line) const {
  // An empty text is found in every line but an empty one.
  if (folded_.empty()) return !line.empty();
  // The next place of the first byte in each case, each looked for again only once passed.
  auto find = [&](char byte, std::size_t from) {
    const void* hit = std::memchr(line.data() + from, byte, line.size() - from);
    return hit == nullptr ? line.size()
                          : static_cast<std::size_t>(static_cast<const char*>(hit) - line.data());
  };
  const bool twoCases = firstUpper_ != firstLower_;
  std::size_t lowerAt = find(firstLower_, 0);
  std::size_t upperAt = twoCases ? find(firstUpper_, 0) : line.size();
  std::size_t boundary = 0;  // a place where a character starts, never past a candidate
  for (;;) {
    const std::size_t at = lowerAt < upperAt ? lowerAt : upperAt;
    if (at >= line.size()) return false;
    if (matchesAt(line, at)) {
      while (boundary < at) boundary += characterLength(line, boundary);
      if (boundary == at) return true;
    }
    if (lowerAt == at) lowerAt = find(firstLower_, at + 1);
    if (upperAt == at) upperAt = find(firstUpper_, at + 1);
  }
}

}  // namespace zentab
