/*
 * Searches a stream piece by piece: the caller fills room(), then take() tests the places where
 * the whole text fits and moves the untested tail to the front of the buffer for the next piece.
 * Letter case is folded by OR with a mask per byte, and boundary_ carries the double-byte
 * alignment across pieces. A match returns before the tail is moved, so take() must not be called
 * again after one.
 */
#include "browse/text_finder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace zentab {

namespace {

bool isLetter(char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

}  // namespace

// At most length - 1 bytes are carried over, so a full kPiece still fits behind them.
TextFinder::TextFinder(std::string_view text)
    : folded_(text), fold_(text.size(), '\0'), buffer_(kPiece + text.size(), '\0') {
  for (std::size_t i = 0; i < text.size();) {
    const bool pair = isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
    // The second byte of a pair can have a letter's value, as in 0x83 0x41; its mask stays 0 so
    // that it matches exactly.
    if (!pair && isLetter(text[i])) {
      folded_[i] = static_cast<char>(text[i] | 0x20);
      fold_[i] = 0x20;
    }
    i += pair ? 2 : 1;
  }
}

bool TextFinder::fitsRawSearch(std::string_view text) {
  // The length 4 is given because the set itself contains a NUL, which would otherwise end it.
  return !text.empty() && text.find_first_of(std::string_view("\r\n\0\x1a", 4)) == text.npos;
}

bool TextFinder::matchesAt(const char* at) const {
  for (std::size_t i = 0; i < folded_.size(); ++i) {
    if (static_cast<char>(at[i] | fold_[i]) != folded_[i]) return false;
  }
  return true;
}

// A byte that can lead no double-byte character ends the character it is in, so the place
// after it starts one: only the run of lead bytes before a place needs looking at.
std::int64_t TextFinder::runStart(std::size_t at) const {
  const char* const base = buffer_.data();
  // With lead bytes at 0 and 1 after a boundary at 0, place 2 is at distance 2 and starts a
  // character, while place 1 is at distance 1 and is a second byte.
  auto p = static_cast<std::int64_t>(at);
  while (p > boundary_ && p > 0 && isLeadByte(static_cast<unsigned char>(base[p - 1]))) --p;
  return p == 0 && boundary_ < 0 ? boundary_ : p;
}

std::optional<std::uint64_t> TextFinder::take(std::size_t bytes) {
  const std::size_t size = carried_ + bytes;
  const std::size_t length = folded_.size();
  const char* const base = buffer_.data();
  auto accept = [&](std::size_t at) {
    return matchesAt(base + at) && (static_cast<std::int64_t>(at) - runStart(at)) % 2 == 0;
  };
  if (size >= length) {
    const std::size_t last = size - length;  // the last place a match may begin
    std::size_t at = 0;
#if defined(__SSE2__)
    const auto firstByte = static_cast<char>(folded_.front());
    const auto lastByte = static_cast<char>(folded_.back());
    const __m128i firstLow = _mm_set1_epi8(firstByte);
    const __m128i firstFold = _mm_set1_epi8(fold_.front());
    const __m128i lastLow = _mm_set1_epi8(lastByte);
    const __m128i lastFold = _mm_set1_epi8(fold_.back());
    // All 16 candidates must be at or before `last`; the load at the text's last byte then ends
    // within `size`.
    for (; at + 16 <= last + 1; at += 16) {
      const __m128i a =
          _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + at)), firstFold);
      const __m128i b = _mm_or_si128(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + at + length - 1)), lastFold);
      auto bits = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_and_si128(_mm_cmpeq_epi8(a, firstLow), _mm_cmpeq_epi8(b, lastLow))));
      while (bits != 0) {
        // The lowest set bit is the earliest place, so the first match is the one returned.
        const std::size_t candidate = at + static_cast<std::size_t>(__builtin_ctz(bits));
        if (accept(candidate)) return before_ + candidate;
        bits &= bits - 1;
      }
    }
#endif
    for (; at <= last; ++at) {
      if (accept(at)) return before_ + at;
    }
  }
  // The last bytes may begin a match that the next piece ends.
  const std::size_t keep = std::min(size, length - 1);
  // With length 3 and size 10, places 0 to 7 were tested and bytes 8 and 9 are kept. runStart must
  // read the buffer before memmove overwrites it; boundary_ becomes 0 for an even distance to the
  // cut and -1 for an odd one.
  const std::size_t cut = size - keep;
  const std::int64_t start = runStart(cut);
  boundary_ =
      start + (static_cast<std::int64_t>(cut) - start) / 2 * 2 - static_cast<std::int64_t>(cut);
  before_ += cut;
  std::memmove(buffer_.data(), base + cut, keep);
  carried_ = keep;
  return std::nullopt;
}

}  // namespace zentab
