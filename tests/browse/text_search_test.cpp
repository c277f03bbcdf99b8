#include "browse/text_search.h"

#include <gtest/gtest.h>

namespace zentab {
namespace {

TEST(TextMatcher, LettersInEitherCaseDoubleByteCharactersOnlyOnTheirBoundaries) {
  struct Case {
    const char* what;
    Bytes text, line;
    bool found;
  };
  const Case cases[] = {
      {"plain", "needle", "a needle here", true},
      {"letters in either case", "NeEdLe", "a nEEDle here", true},
      {"other bytes exactly", "re:", "Re: x", true},
      {"not there", "needle", "a needl", false},
      {"at the very end", "le", "needle", true},
      {"a double-byte character", "\x83\x41", "x\x83\x41y", true},  // ア
      {"not at a trail byte", "\x83\x41", "\x88\x83\x41", false},   // 芦 then A
      {"a later one on its boundary", "\x83\x41", "\x88\x83\x41\x83\x41", true},
      {"a trail byte that looks like a letter is not folded", "\x83\x41", "\x83\x61", false},
      {"half-width katakana", "\xB1\xB2", "x\xB1\xB2", true},
      {"a single byte after a double-byte one", "A",
       "\x88\x83"
       "a",
       true},
      {"a letter as a trail byte is no match", "a", "\x83\x61", false},
      {"an empty line holds nothing", "x", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TextMatcher(c.text).foundIn(c.line), c.found);
  }
}

}  // namespace
}  // namespace zentab
