// A row that stands in the view port at some moment is gone once the view port has scrolled
// its own height after it; rows scrolled in later start blank and hold only what was written
// after that moment. So writing can start again at the scroll that begins the last `height`
// scrolls, with the cursor where it stood then: those scrolls still happen and flush whatever
// the skipped bytes would have left. A 0x0C clears the view port, so writing can just as well
// start again at the last one. The look ahead follows the cursor's row without drawing.
#include "console/scroll_skip.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/bytes.h"
#include "console/cursor_rules.h"

namespace zentab {
namespace {

#if defined(__x86_64__)
// The bytes of whole steps of 64 from `bytes` on that are all printable ASCII, at the
// machine's widest compare.
__attribute__((target("avx2"))) std::size_t plainStepsAvx2(const char* bytes, std::size_t size) {
  const __m256i controls = _mm256_set1_epi8(0x1F);
  std::size_t n = 0;
  for (; n + 64 <= size; n += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + n));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + n + 32));
    const __m256i all =
        _mm256_and_si256(_mm256_cmpgt_epi8(a, controls), _mm256_cmpgt_epi8(b, controls));
    if (_mm256_movemask_epi8(all) != -1) break;
  }
  return n;
}
#endif

// How many bytes from `bytes` on are printable ASCII (0x20 to 0x7F), each one column wide.
// Seen as signed, exactly those bytes are above 0x1F.
std::size_t plainRun(const char* bytes, std::size_t size) {
  std::size_t n = 0;
#if defined(__x86_64__)
  if (size >= 64 && __builtin_cpu_supports("avx2")) n = plainStepsAvx2(bytes, size);
#endif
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

}  // namespace

ScrollFollower::ScrollFollower(int column, int height, bool dropsNul)
    : height_(static_cast<std::size_t>(height)),
      cursor_{height, column, 1, height},
      dropsNul_(dropsNul) {}

// The cursor's path without drawing: the scrolls go into the ring, a clear empties it.
struct ScrollFollower::Path {
  ScrollFollower& f;
  std::size_t at;  // the byte being written

  void scroll() {
    f.addScroll(at);
    ++f.lineEnds_;
  }
  void clearViewPort() {
    f.count_ = f.next_ = 0;
    f.cleared_ = at;
    f.beepsBeforeClear_ = f.beeps_;
  }
  void single(int, int, unsigned char) {}
  void pair(int, int, unsigned char, unsigned char) {}
};

void ScrollFollower::addScroll(std::size_t at) {
  scrolls_[next_] = {at, beeps_};
  if (++next_ == height_) next_ = 0;
  if (count_ < height_) ++count_;
}

void ScrollFollower::feed(std::string_view piece) {
  const std::size_t size = piece.size();
  if (size == 0) return;
  std::size_t i = pendingLead_ ? followPendingPair(piece) : 0;
  while (i < size) {
    const auto byte = static_cast<unsigned char>(piece[i]);
    if (byte >= 0x20 && byte < 0x80) {
      i += followPlainRun(piece, i);
      continue;
    }
    if (dropsNul_ && byte == 0) {
      ++i;
      continue;
    }
    if (isLeadByte(byte)) {
      std::size_t trail = i + 1;
      while (dropsNul_ && trail < size && piece[trail] == '\0') ++trail;
      if (trail == size) {
        pendingLead_ = true;
        lead_ = byte;
        leadAt_ = seen_ + i;
        break;
      }
      const char pair[2] = {static_cast<char>(byte), piece[trail]};
      Path path{*this, seen_ + i};
      cursorCharacter(cursor_, path, std::string_view(pair, 2), 0, beeps_);
      i = trail + 1;
      continue;
    }
    if (byte == 0x0B || byte == 0x0C || (byte >= 0x1C && byte <= 0x1F)) movedRows_ = true;
    Path path{*this, seen_ + i};
    i += cursorCharacter(cursor_, path, piece, i, beeps_);
  }
  seen_ += size;
}

// A run of one-column bytes: only the last `height` of its line ends can matter to the ring,
// and those above the bottom row only bring the cursor down.
std::size_t ScrollFollower::followPlainRun(std::string_view piece, std::size_t at) {
  const std::size_t run = plainRun(piece.data() + at, piece.size() - at);
  const OneColumnRun ends = oneColumnRun(cursor_.column, run);
  const auto above = static_cast<std::size_t>(cursor_.bottom - cursor_.row);
  const std::size_t descended = std::min(ends.lineEnds, above);
  cursor_.row += static_cast<int>(descended);
  const std::size_t firstAdded =
      std::max(descended, ends.lineEnds > height_ ? ends.lineEnds - height_ : 0);
  for (std::size_t e = firstAdded; e < ends.lineEnds; ++e) {
    addScroll(seen_ + at + ends.firstEnd + e * kCursorColumns);
  }
  lineEnds_ += ends.lineEnds;
  cursor_.column = ends.column;
  return run;
}

// The lead byte that ended the last piece and the first byte of this one: where the next byte
// is (the piece's size when the trail byte is still to come).
std::size_t ScrollFollower::followPendingPair(std::string_view piece) {
  const std::size_t size = piece.size();
  std::size_t trail = 0;
  while (dropsNul_ && trail < size && piece[trail] == '\0') ++trail;
  if (trail == size) return size;
  pendingLead_ = false;
  const char pair[2] = {static_cast<char>(lead_), piece[trail]};
  Path path{*this, leadAt_};
  cursorCharacter(cursor_, path, std::string_view(pair, 2), 0, beeps_);
  return trail + 1;
}

void ScrollFollower::finish() {
  if (!pendingLead_) return;
  // A lead byte with nothing behind it stays a character of its own.
  pendingLead_ = false;
  const char single = static_cast<char>(lead_);
  Path path{*this, leadAt_};
  cursorCharacter(cursor_, path, std::string_view(&single, 1), 0, beeps_);
}

ScrollSkip ScrollFollower::skip(std::size_t from) const {
  ScrollSkip skip{from, from + seen_, 0};
  if (count_ == height_) {
    skip.resumeAt = from + scrolls_[next_].at;
    skip.beeps = scrolls_[next_].beeps;
  } else if (cleared_ > 0) {
    skip.resumeAt = from + cleared_;
    skip.beeps = beepsBeforeClear_;
  }
  return skip;
}

ScrollSkip findScrollSkip(std::string_view text, std::size_t from, int column, int height) {
  ScrollFollower follower(column, height);
  follower.feed(text.substr(from));
  follower.finish();
  return follower.skip(from);
}

}  // namespace zentab
