// Finding a typed text in a line: ASCII letters match in either case, and a match starts only
// where a character starts, so the second byte of a double-byte character never begins one.
#pragma once

#include <string_view>

#include "base/bytes.h"

namespace zentab {

class TextMatcher {
 public:
  explicit TextMatcher(std::string_view text);

  bool foundIn(std::string_view line) const;

 private:
  bool matchesAt(std::string_view line, std::size_t at) const;

  Bytes folded_;    // the text with its single-byte letters in lower case
  Bytes foldable_;  // 1 where that byte is such a letter
  char firstLower_ = 0;
  char firstUpper_ = 0;  // equal to firstLower_ when the first byte is no letter
};

}  // namespace zentab
