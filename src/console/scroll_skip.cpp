// A row that stands in the view port at some moment is gone once the view port has scrolled
// its own height after it; rows scrolled in later start blank and hold only what was written
// after that moment. So writing can start again at the scroll that begins the last `height`
// scrolls, with the cursor where it stood then: those scrolls still happen and flush whatever
// the skipped bytes would have left. A 0x0C clears the view port, so writing can just as well
// start again at the last one. The look ahead follows the cursor's row without drawing.
#include "console/scroll_skip.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/bytes.h"
#include "console/cursor_rules.h"

namespace zentab {
namespace {

constexpr int kMaxHeight = 25;

// How many bytes from `bytes` on are printable ASCII (0x20 to 0x7F), each one column wide.
// Seen as signed, exactly those bytes are above 0x1F.
std::size_t plainRun(const char* bytes, std::size_t size) {
  std::size_t n = 0;
#if defined(__SSE2__)
  const __m128i controls = _mm_set1_epi8(0x1F);
  auto plainMask = [&](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(v, controls)));
  };
  while (n + 64 <= size) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + n));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + n + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + n + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + n + 48));
    const __m128i all =
        _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi8(a, controls), _mm_cmpgt_epi8(b, controls)),
                      _mm_and_si128(_mm_cmpgt_epi8(c, controls), _mm_cmpgt_epi8(d, controls)));
    if (_mm_movemask_epi8(all) != 0xFFFF) break;
    n += 64;
  }
  while (n + 16 <= size) {
    const unsigned others = ~plainMask(n) & 0xFFFFu;
    if (others != 0) return n + static_cast<std::size_t>(__builtin_ctz(others));
    n += 16;
  }
#endif
  while (n < size && static_cast<signed char>(bytes[n]) > 0x1F) ++n;
  return n;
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

// The cursor's path without drawing: the scrolls go into the ring, a clear empties it.
struct Follower {
  ScrollRing& ring;
  const int& beeps;
  std::size_t at = 0;  // the byte being written
  std::size_t cleared;
  int beepsBeforeClear = 0;

  void scroll() { ring.add(at, beeps); }
  void clearViewPort() {
    ring.clear();
    cleared = at;
    beepsBeforeClear = beeps;
  }
  void single(int, int, unsigned char) {}
  void pair(int, int, unsigned char, unsigned char) {}
};

}  // namespace

ScrollSkip findScrollSkip(std::string_view text, std::size_t from, int column, int height) {
  ScrollRing ring(height);
  int beeps = 0;
  // The rows count from the view port's top; the cursor starts on its bottom row.
  TextCursor cursor{height, column, 1, height};
  // A scroll is recorded at the byte whose writing makes the line end: written again with the
  // cursor past the edge of the bottom row, that byte makes the same line end.
  Follower follower{ring, beeps, from, from};
  std::size_t i = from;
  const std::size_t size = text.size();
  while (i < size) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x80) {
      // A run of one-column bytes: only the last `height` of its line ends can matter to the
      // ring, and those above the bottom row only bring the cursor down.
      const std::size_t run = plainRun(text.data() + i, size - i);
      const OneColumnRun ends = oneColumnRun(cursor.column, run);
      const auto above = static_cast<std::size_t>(cursor.bottom - cursor.row);
      const std::size_t descended = std::min(ends.lineEnds, above);
      cursor.row += static_cast<int>(descended);
      const std::size_t firstAdded = std::max(
          descended, ends.lineEnds > static_cast<std::size_t>(height) ? ends.lineEnds - height : 0);
      for (std::size_t e = firstAdded; e < ends.lineEnds; ++e) {
        ring.add(i + ends.firstEnd + e * kCursorColumns, beeps);
      }
      cursor.column = ends.column;
      i += run;
      continue;
    }
    follower.at = i;
    i += cursorCharacter(cursor, follower, text, i, beeps);
  }
  ScrollSkip skip{from, i, 0};
  std::size_t at = 0;
  int beepsBefore = 0;
  if (ring.oldest(at, beepsBefore)) {
    skip.resumeAt = at;
    skip.beeps = beepsBefore;
  } else if (follower.cleared > from) {
    skip.resumeAt = follower.cleared;
    skip.beeps = follower.beepsBeforeClear;
  }
  return skip;
}

}  // namespace zentab
