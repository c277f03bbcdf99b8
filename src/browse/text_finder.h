// Finding a typed text in a reply's raw text, in one pass over its bytes as they come: a
// candidate is where the first and the last byte of the text stand at the right distance
// (ASCII letters in either case), and only a candidate is compared whole. A match counts where
// a character starts, as the characters follow one another from the text's start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/bytes.h"
#include "browse/text_search.h"

namespace zentab {

class TextFinder {
 public:
  static constexpr std::size_t kPiece = 128 * 1024;

  // `text` must suit the raw search (fitsRawSearch).
  explicit TextFinder(std::string_view text);

  // Where the next piece of the text goes (room for kPiece bytes), and its taking: the piece
  // holds no NUL and no Ctrl-Z. Gives the position of the first match from the text's start
  // once one is found; the finder is done then.
  char* room() { return buffer_.data() + carried_; }
  std::optional<std::uint64_t> take(std::size_t bytes);

  // A text without CR, LF, NUL or Ctrl-Z cannot match across a line end, so that a match in
  // the raw text is a match in its line.
  static bool fitsRawSearch(std::string_view text);

 private:
  bool matchesAt(const char* at) const;
  // Where a character starts at or before `at` in the buffer, from which every byte up to `at`
  // is a lead byte (so that `at` starts one when the distance is even).
  std::int64_t runStart(std::size_t at) const;

  Bytes folded_;  // the text with its single-byte letters in lower case
  Bytes fold_;    // 0x20 where that byte is such a letter, else 0
  Bytes buffer_;
  std::size_t carried_ = 0;   // the last bytes of the piece before, which a match may begin in
  std::uint64_t before_ = 0;  // the text's bytes before the buffer
  // In the buffer: a place where a character starts, never past a candidate; -1 where the
  // byte before the buffer leads a character that the buffer's first byte ends.
  std::int64_t boundary_ = 0;
};

}  // namespace zentab
