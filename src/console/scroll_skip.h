// A text far taller than the view port: most of its rows scroll away before the write is
// over. Finding where the rows that stay begin lets the writer skip the others undrawn, so a
// line of many megabytes costs one pass over its bytes and a screenful of drawing.
#pragma once

#include <cstddef>
#include <string_view>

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

}  // namespace zentab
