/*
 * Checks that two ways of looking for a text in Shift-JIS replies agree. A table of expected
 * results pins down TextMatcher, which answers for a single line. plainLine() then applies it line
 * by line and serves as the reference for TextFinder, which fastLine() feeds with raw bytes in
 * pieces. Both helpers prepare the reply in the same way and return a line index or nothing, so
 * their results compare directly for fixed and for random replies.
 */
#include "browse/text_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "browse/text_finder.h"

namespace zentab {
namespace {

// Only single-byte letters are folded: \x83\x61 and \x83\x41 are different characters, although
// their trail bytes look like 'a' and 'A'. A match must also begin where a character begins:
// \x88\x83\x41 reads as \x88\x83 and then A, so the \x83\x41 inside it does not count.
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

// The plain search: the reply's lines as the reader gives them, the first that holds the text.
std::optional<std::size_t> plainLine(const Bytes& text, const Bytes& reply) {
  // Without a Ctrl-Z, find() gives npos and substr() keeps the whole reply.
  Bytes rest = reply.substr(0, reply.find('\x1a'));
  std::erase(rest, '\0');
  const TextMatcher matcher(text);
  std::size_t line = 0;
  for (std::size_t at = 0; at < rest.size(); ++line) {
    // A last line without a CR makes find() give npos; min() turns that into the end of the reply.
    const std::size_t end = std::min(rest.find('\r', at), rest.size());
    if (matcher.foundIn(std::string_view(rest).substr(at, end - at))) return line;
    at = end + 1;
    if (end < rest.size() && at < rest.size() && rest[at] == '\n') ++at;
  }
  return std::nullopt;
}

// The raw search over pieces of `piece` bytes, with the line counted at the match.
std::optional<std::size_t> fastLine(const Bytes& text, const Bytes& reply, std::size_t piece) {
  Bytes rest = reply.substr(0, reply.find('\x1a'));
  std::erase(rest, '\0');
  TextFinder finder(text);
  for (std::size_t at = 0; at < rest.size(); at += piece) {
    const std::size_t bytes = std::min(piece, rest.size() - at);
    // The bytes must be in room() before take() is told how many there are.
    std::copy_n(rest.data() + at, bytes, finder.room());
    if (auto found = finder.take(bytes)) {
      // The offset counts from the start of the whole input, not of the current piece, so the CRs
      // before it are the index of the line.
      return static_cast<std::size_t>(
          std::count(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(*found), '\r'));
    }
  }
  return std::nullopt;
}

TEST(TextFinder, FindsTheLineThePlainSearchFinds) {
  struct Case {
    const char* what;
    Bytes text, reply;
  };
  const Case cases[] = {
      {"on the third line", "NeEdLe", "one\r\ntwo\r\na nEEDle\r\n"},
      {"after lone CRs and LFs", "x", "a\rb\n\rc\r\n\nx"},
      {"a NUL inside the match", "needle", "nee\0dle"},
      {"nothing after a Ctrl-Z", "needle", "a\x1a needle"},
      {"not at a trail byte, a later line on its boundary", "\x83\x41", "\x88\x83\x41\r\n\x83\x41"},
      {"a long run of lead-valued bytes", "\x89\x9F",
       Bytes(301, '\x88') + "\x89\x9F\r\n" + Bytes(300, '\x88') + "\x89\x9F"},
      {"the first byte", "ab", "ab"},
      {"not there", "needle", "needl\r\needle"},
  };
  for (const auto& c : cases) {
    // Pieces of one byte split each match and each double-byte character; 4096 holds any of these
    // replies whole.
    for (std::size_t piece : {1, 2, 3, 7, 16, 17, 4096}) {
      SCOPED_TRACE(testing::Message() << c.what << ", pieces of " << piece);
      EXPECT_EQ(fastLine(c.text, c.reply, piece), plainLine(c.text, c.reply));
    }
  }
  // Random replies of a few letters, lead bytes, line ends and NULs.
  std::mt19937 random(29);
  // The fixed seed repeats the same rounds on every run with the same standard library.
  const char bytes[] = {'a', 'A', 'b', '\x82', '\x88', '\xA0', '\r', '\n', '\0', '\x41'};
  std::uniform_int_distribution<int> pick(0, sizeof bytes - 1), length(1, 4), size(0, 400);
  for (int round = 0; round < 2000; ++round) {
    Bytes text, reply;
    // The remainder keeps to the first six entries, so a text holds no line end and no NUL, while
    // replies draw on all ten.
    for (int i = length(random); i > 0; --i)
      text += bytes[static_cast<std::size_t>(pick(random) % 6)];
    for (int i = size(random); i > 0; --i) reply += bytes[static_cast<std::size_t>(pick(random))];
    SCOPED_TRACE(round);
    // Piece sizes go from 1 to 40 and start again: round 39 uses 40, round 40 uses 1.
    ASSERT_EQ(fastLine(text, reply, 1 + static_cast<std::size_t>(round % 40)),
              plainLine(text, reply));
  }
}

}  // namespace
}  // namespace zentab
