// A text far taller than the view port: most of its rows scroll away before the write is
// over. Finding where the rows that stay begin lets the writer skip the others undrawn, so a
// line of many megabytes costs one pass over its bytes and a screenful of drawing.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/cursor_rules.h"

namespace zentab {

struct ScrollSkip {
  // Where writing may go on with the cursor past column 80 of the view port's bottom row;
  // equal to `from` when nothing can be skipped.
  std::size_t resumeAt;
  // How far the text was looked at (to its end); no skip can start before it.
  std::size_t scanned;
  int beeps;  // the 0x07 bytes before resumeAt, which still sound
};

// `text` from `from` on, written with the cursor at `column` (81: past the edge) of the
// bottom row of a view port `height` rows tall.
ScrollSkip findScrollSkip(std::string_view text, std::size_t from, int column, int height);

// The same look ahead over a text that comes in pieces (positions count from its first byte):
// a double-byte character may be split between two pieces. A text that `dropsNul` is read as
// a file's text is: its NULs are no part of it, not even between a lead byte and its trail.
class ScrollFollower {
 public:
  static constexpr int kMaxHeight = 25;

  ScrollFollower(int column, int height, bool dropsNul = false);
  void feed(std::string_view piece);
  void finish();  // the text is over: a lead byte left at its end is a character of its own
  // Positions are `from` plus those of the text.
  ScrollSkip skip(std::size_t from = 0) const;

  // Whether the text moved the cursor to another row otherwise than by a line end (0x0B, 0x0C,
  // 0x1C to 0x1F): only a text without such moves ends the same from every start row.
  bool movedRows() const { return movedRows_; }
  // The line ends the text made from the bottom row (meaningful without moved rows).
  std::size_t lineEnds() const { return lineEnds_; }

 private:
  struct Path;
  struct Scroll {
    std::size_t at;
    int beeps;
  };
  void addScroll(std::size_t at);
  // The run of one-column bytes from the byte at `at` of `piece`: its length.
  std::size_t followPlainRun(std::string_view piece, std::size_t at);
  std::size_t followPendingPair(std::string_view piece);

  std::size_t height_;
  TextCursor cursor_;
  int beeps_ = 0;
  std::size_t seen_ = 0;  // bytes fed
  bool dropsNul_ = false;
  bool pendingLead_ = false;
  unsigned char lead_ = 0;
  std::size_t leadAt_ = 0;
  bool movedRows_ = false;
  std::size_t lineEnds_ = 0;
  // The last `height` scrolls, the oldest at next_ once count_ reached height_.
  std::array<Scroll, kMaxHeight> scrolls_{};
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  // The last 0x0C, where writing may start again as well (0: none, or none worth a skip).
  std::size_t cleared_ = 0;
  int beepsBeforeClear_ = 0;
};

}  // namespace zentab
