// Where the lines of a text file begin and end, found in its raw bytes block by block as they
// are read, by the text reader's conventions: a line ends at CR, a LF right after the CR (NULs
// between them aside) belongs to the line end, NULs are no part of the text, and the text ends
// at the physical end or at the first Ctrl-Z. A line begins only where a byte of text follows,
// so NULs after the last line end make no line. Positions are file offsets; a line's text is
// its bytes from where it begins to where it ends, less its NULs.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

namespace zentab {

#if defined(__x86_64__)
// The first 64 bytes from `from` on (by steps of 64) that may hold a CR, a Ctrl-Z or a NUL.
__attribute__((target("avx2"))) inline std::size_t skipPlainAvx2(const char* data, std::size_t from,
                                                                 std::size_t size) {
  const __m256i cr = _mm256_set1_epi8(13);
  const __m256i endOfText = _mm256_set1_epi8(26);
  const __m256i nul = _mm256_setzero_si256();
  for (; from + 64 <= size; from += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + from));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + from + 32));
    const __m256i any = _mm256_or_si256(
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(a, cr), _mm256_cmpeq_epi8(a, nul)),
                        _mm256_cmpeq_epi8(a, endOfText)),
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(b, cr), _mm256_cmpeq_epi8(b, nul)),
                        _mm256_cmpeq_epi8(b, endOfText)));
    if (!_mm256_testz_si256(any, any)) break;
  }
  return from;
}
#endif

// Finds the CRs, Ctrl-Zs and NULs of a block, one mask for 64 bytes at a time, so that a run of
// short lines costs a few instructions a line; a long run without them goes by at the machine's
// widest compare.
class LineBreaks {
 public:
  LineBreaks(const char* data, std::size_t size) : data_(data), size_(size) {
#if defined(__x86_64__)
    wide_ = __builtin_cpu_supports("avx2");
#endif
  }

  // The first CR, Ctrl-Z or NUL from `from` on, or the block's size.
  std::size_t next(std::size_t from) {
    if (from >= size_) return size_;
    std::size_t window = from & ~std::size_t{63};
    if (window != window_) load(window);
    std::uint64_t bits = mask_ & (~std::uint64_t{0} << (from - window));
    while (bits == 0) {
      window = skipPlain(window + 64);
      if (window >= size_) return size_;
      load(window);
      bits = mask_;
    }
    return window + static_cast<std::size_t>(__builtin_ctzll(bits));
  }

 private:
  static bool breaks(char byte) { return byte == 13 || byte == 26 || byte == 0; }

  std::size_t skipPlain(std::size_t from) const {
#if defined(__x86_64__)
    if (wide_) return skipPlainAvx2(data_, from, size_);
#endif
    return from;
  }

  void load(std::size_t window) {
    window_ = window;
    mask_ = 0;
    if (window + 64 > size_) {
      for (std::size_t i = window; i < size_; ++i) {
        if (breaks(data_[i])) mask_ |= std::uint64_t{1} << (i - window);
      }
      return;
    }
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(13);
    const __m128i endOfText = _mm_set1_epi8(26);
    const __m128i nul = _mm_setzero_si128();
    for (int part = 0; part < 4; ++part) {
      const __m128i v =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + window + 16 * part));
      const __m128i found =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, nul)),
                       _mm_cmpeq_epi8(v, endOfText));
      const auto bits = static_cast<std::uint16_t>(_mm_movemask_epi8(found));
      mask_ |= std::uint64_t{bits} << (16 * part);
    }
#else
    for (std::size_t i = 0; i < 64; ++i) {
      if (breaks(data_[window + i])) mask_ |= std::uint64_t{1} << i;
    }
#endif
  }

  const char* data_;
  std::size_t size_;
  std::size_t window_ = static_cast<std::size_t>(-1);
  std::uint64_t mask_ = 0;
  bool wide_ = false;
};

class LineScanner {
 public:
  // Looks at `block`, the raw bytes at file offset `offset` (the blocks in order, none left
  // out). Tells `lines` of every line that begins, `bool begin(std::uint64_t at)`, which may
  // refuse it, and of every line's end, `void end(std::uint64_t at)`: where its text ends.
  // False once the text has ended or a line was refused: no later byte matters.
  template <class Lines>
  bool scan(std::string_view block, std::uint64_t offset, Lines& lines) {
    nulSeen_ = false;
    if (over_) return false;
    const char* const data = block.data();
    const std::size_t size = block.size();
    LineBreaks breaks(data, size);
    std::size_t at = 0;
    while (at < size) {
      if (!inLine_) {
        const char byte = data[at];
        if (byte == '\0') {
          nulSeen_ = true;
          ++at;
          continue;
        }
        if (afterCr_ && byte == '\n') {
          afterCr_ = false;
          next_ = offset + ++at;
          continue;
        }
        afterCr_ = false;
        if (byte == 26 || !lines.begin(next_)) {
          over_ = true;
          return false;
        }
        inLine_ = true;
      }
      const std::size_t stop = breaks.next(at);
      if (stop == size) return true;
      if (data[stop] == '\0') {
        nulSeen_ = true;
        at = stop + 1;
        continue;
      }
      lines.end(offset + stop);
      inLine_ = false;
      if (data[stop] == 26) {
        over_ = true;
        return false;
      }
      afterCr_ = true;
      at = stop + 1;
      next_ = offset + at;
    }
    return true;
  }

  // The physical end at `offset`: a line begun ends there.
  template <class Lines>
  void finish(std::uint64_t offset, Lines& lines) {
    if (inLine_ && !over_) lines.end(offset);
    inLine_ = false;
    over_ = true;
  }

  bool inLine() const { return inLine_; }
  // Whether the last block looked at held a NUL before the scan stopped.
  bool nulSeen() const { return nulSeen_; }

 private:
  bool inLine_ = false;
  bool afterCr_ = false;
  bool over_ = false;
  bool nulSeen_ = false;
  std::uint64_t next_ = 0;  // where the next line begins, once a byte of text follows
};

// Where each line of a file begins, in increasing order: the low 32 bits of each place, and
// the lines from which the high bits grow, so that a line costs four bytes.
class LineStarts {
 public:
  std::size_t size() const { return low_.size(); }
  bool empty() const { return low_.empty(); }
  std::size_t capacity() const { return low_.capacity(); }
  void reserve(std::size_t lines) { low_.reserve(lines); }
  void clear() {
    low_.clear();
    high_.clear();
    highNow_ = 0;
  }
  void push_back(std::uint64_t at) {
    const auto high = static_cast<std::uint32_t>(at >> 32);
    if (high != highNow_) {
      high_.push_back({low_.size(), high});
      highNow_ = high;
    }
    low_.push_back(static_cast<std::uint32_t>(at));
  }
  std::uint64_t operator[](std::size_t line) const {
    const auto after = std::upper_bound(high_.begin(), high_.end(), line,
                                        [](std::size_t l, const High& h) { return l < h.from; });
    const std::uint64_t high = after == high_.begin() ? 0 : std::prev(after)->high;
    return high << 32 | low_[line];
  }

 private:
  struct High {
    std::size_t from;  // the first line with these high bits
    std::uint32_t high;
  };
  std::vector<std::uint32_t> low_;
  std::vector<High> high_;
  std::uint32_t highNow_ = 0;
};

}  // namespace zentab
