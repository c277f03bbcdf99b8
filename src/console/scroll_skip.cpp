// Every row break met while the cursor is on the bottom row scrolls, and once the view port
// has scrolled its own height, nothing written before is left in it. So writing can start
// again at the break that begins the last `height` rows: those scrolls still happen and
// flush whatever the skipped rows would have left. Only bytes that take the cursor off the
// bottom row (0x0B, 0x0C, 0x1E, 0x1D in column 1) end the look ahead.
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

// The last `height` breaks seen: where each one happens and the beeps before it.
class BreakRing {
 public:
  explicit BreakRing(int height) : height_(static_cast<std::size_t>(height)) {}
  void add(std::size_t at, int beeps) {
    breaks_[count_ % height_] = {at, beeps};
    ++count_;
  }
  // The break that begins the last `height` rows, when more breaks than that came.
  bool oldest(std::size_t& at, int& beeps) const {
    if (count_ <= height_) return false;
    const Break& b = breaks_[count_ % height_];
    at = b.at;
    beeps = b.beeps;
    return true;
  }

 private:
  struct Break {
    std::size_t at;
    int beeps;
  };
  std::size_t height_;
  std::size_t count_ = 0;
  std::array<Break, kMaxHeight> breaks_{};
};

}  // namespace

ScrollSkip findScrollSkip(std::string_view text, std::size_t from, int column, int height) {
  BreakRing ring(height);
  int beeps = 0;
  int col = column;
  std::size_t i = from;
  const std::size_t size = text.size();
  // A break is recorded at the byte whose writing makes the line end: written again with the
  // cursor past the edge, that byte makes the same line end.
  auto breakAt = [&](std::size_t at) {
    ring.add(at, beeps);
    col = 1;
  };
  while (i < size) {
    // Plain ASCII up to the edge needs no look at each byte.
    std::size_t plain = 0;
    const auto room = static_cast<std::size_t>(col <= kColumns ? kColumns + 1 - col : 0);
    while (plain + 8 <= room && i + plain + 8 <= size && plainAscii8(text.data() + i + plain)) {
      plain += 8;
    }
    if (plain > 0) {
      i += plain;
      col += static_cast<int>(plain);
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20) {
      if (isLeadByte(byte) && i + 1 < size) {
        if (col >= kColumns) breakAt(i);
        col += 2;
        i += 2;
      } else {
        if (col > kColumns) breakAt(i);
        ++col;
        ++i;
      }
      continue;
    }
    bool barrier = false;
    switch (byte) {
      case 0x00:
        break;
      case 0x07:
        ++beeps;
        break;
      case 0x09:
        if (col > kColumns) breakAt(i);
        do {
          ++col;
        } while (!isTabStop(col) && col <= kColumns);
        break;
      case 0x0A:
      case 0x0D:
        breakAt(i);
        break;
      // On the bottom row these move the cursor along it or not at all.
      case 0x1C:
        if (col < kColumns) ++col;
        break;
      case 0x1D:
        if (col == 1) {
          barrier = true;  // up to the row above
        } else {
          --col;
        }
        break;
      case 0x1F:
        break;
      case 0x0B:
      case 0x0C:
      case 0x1E:
        barrier = true;
        break;
      default:  // a glyph in one column
        if (col > kColumns) breakAt(i);
        ++col;
        break;
    }
    if (barrier) break;
    ++i;
  }
  ScrollSkip skip{from, i, 0};
  std::size_t at = 0;
  int beepsBefore = 0;
  if (ring.oldest(at, beepsBefore)) {
    skip.resumeAt = at;
    skip.beeps = beepsBefore;
  }
  return skip;
}

}  // namespace zentab
