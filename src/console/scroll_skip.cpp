// A row that stands in the view port at some moment is gone once the view port has scrolled
// its own height after it; rows scrolled in later start blank and hold only what was written
// after that moment. So writing can start again at the scroll that begins the last `height`
// scrolls, with the cursor where it stood then: those scrolls still happen and flush whatever
// the skipped bytes would have left. A 0x0C clears the view port, so writing can just as well
// start again at the last one. The look ahead follows the cursor's row without drawing.
#include "console/scroll_skip.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "base/bytes.h"

namespace zentab {
namespace {

constexpr int kColumns = 80;
constexpr int kMaxHeight = 25;

// Whether the 8 bytes are all printable ASCII (0x20 to 0x7F), each one column wide.
bool plainAscii8(const char* bytes) {
  std::uint64_t x;
  std::memcpy(&x, bytes, sizeof x);
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighBits = 0x8080808080808080u;
  return (x & kHighBits) == 0 && ((x - kOnes * 0x20) & ~x & kHighBits) == 0;
}

bool isTabStop(int column) {
  return column >= 9 && column <= 73 && column % 8 == 1;
}

// The last `height` scrolls seen: the byte that makes each one and the beeps before it.
class ScrollRing {
 public:
  explicit ScrollRing(int height) : height_(static_cast<std::size_t>(height)) {}
  void add(std::size_t at, int beeps) {
    scrolls_[next_] = {at, beeps};
    if (++next_ == height_) next_ = 0;
    if (count_ < height_) ++count_;
  }
  void clear() { count_ = next_ = 0; }
  // The scroll that begins the last `height`, when at least that many came.
  bool oldest(std::size_t& at, int& beeps) const {
    if (count_ < height_) return false;
    const Scroll& s = scrolls_[next_];
    at = s.at;
    beeps = s.beeps;
    return true;
  }

 private:
  struct Scroll {
    std::size_t at;
    int beeps;
  };
  std::size_t height_;
  std::size_t count_ = 0;  // up to height_
  std::size_t next_ = 0;
  std::array<Scroll, kMaxHeight> scrolls_{};
};

}  // namespace

ScrollSkip findScrollSkip(std::string_view text, std::size_t from, int column, int height) {
  ScrollRing ring(height);
  int beeps = 0;
  int col = column;
  int above = 0;  // rows between the cursor and the view port's bottom row
  const int topAbove = height - 1;
  std::size_t cleared = from;  // the last 0x0C, where writing may start again as well
  int beepsBeforeClear = 0;
  std::size_t i = from;
  const std::size_t size = text.size();
  // A scroll is recorded at the byte whose writing makes the line end: written again with the
  // cursor past the edge of the bottom row, that byte makes the same line end.
  auto lineEnd = [&](std::size_t at) {
    if (above == 0) {
      ring.add(at, beeps);
    } else {
      --above;
    }
    col = 1;
  };
  while (i < size) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x80 && col <= kColumns - 7) {
      // Plain ASCII up to the edge needs no look at each byte.
      const auto room = static_cast<std::size_t>(kColumns + 1 - col);
      std::size_t plain = 0;
      while (plain + 8 <= room && i + plain + 8 <= size && plainAscii8(text.data() + i + plain)) {
        plain += 8;
      }
      if (plain > 0) {
        i += plain;
        col += static_cast<int>(plain);
        continue;
      }
    }
    if (byte >= 0x20) {
      if (isLeadByte(byte) && i + 1 < size) {
        if (col >= kColumns) lineEnd(i);
        col += 2;
        i += 2;
      } else {
        if (col > kColumns) lineEnd(i);
        ++col;
        ++i;
      }
      continue;
    }
    switch (byte) {
      case 0x00:
        break;
      case 0x07:
        ++beeps;
        break;
      case 0x09:
        if (col > kColumns) lineEnd(i);
        do {
          ++col;
        } while (!isTabStop(col) && col <= kColumns);
        break;
      case 0x0A:
      case 0x0D:
        lineEnd(i);
        break;
      case 0x0B:
        above = topAbove;
        col = 1;
        break;
      case 0x0C:
        ring.clear();
        cleared = i;
        beepsBeforeClear = beeps;
        above = topAbove;
        col = 1;
        break;
      case 0x1C:
        if (col < kColumns) {
          ++col;
        } else if (above > 0) {
          --above;
          col = 1;
        }
        break;
      case 0x1D:
        if (col > 1) {
          col = col - 1 < kColumns ? col - 1 : kColumns;
        } else if (above < topAbove) {
          ++above;
          col = kColumns;
        }
        break;
      case 0x1E:
        if (above < topAbove) ++above;
        break;
      case 0x1F:
        if (above > 0) --above;
        break;
      default:  // a glyph in one column
        if (col > kColumns) lineEnd(i);
        ++col;
        break;
    }
    ++i;
  }
  ScrollSkip skip{from, i, 0};
  std::size_t at = 0;
  int beepsBefore = 0;
  if (ring.oldest(at, beepsBefore)) {
    skip.resumeAt = at;
    skip.beeps = beepsBefore;
  } else if (cleared > from) {
    skip.resumeAt = cleared;
    skip.beeps = beepsBeforeClear;
  }
  return skip;
}

}  // namespace zentab
