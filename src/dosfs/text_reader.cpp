#include "dosfs/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "base/failure.h"
#include "base/sjis.h"
#include "dosfs/foreign_link.h"
#include "dosfs/host_errors.h"
#include "dosfs/text_writer.h"

namespace zentab {
namespace {

// Large reads keep the system calls few; a small file gets a buffer of its own size.
constexpr size_t kBufferBytes = 1024 * 1024;
constexpr size_t kSmallestBuffer = 4096;
constexpr size_t kStreamBuffer = 64 * 1024;  // a pipe or a device, whose size says nothing
constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfText = 26;

// Notes name the file as the user wrote it; a host path is shown in CP932 where it has a form.
Bytes noteFor(const Bytes& name, const char* act) {
  return sjis("ファイル ") + name + sjis(act);
}

Bytes displayName(const std::filesystem::path& hostPath) {
  return utf8ToCp932(hostPath.string()).value_or(hostPath.string());
}

// Finds the bytes that end a run of plain lines (CR, NUL, Ctrl-Z) in one pass: one bit mask
// per 64 bytes, then a few instructions a line, where a search call per line costs more than
// the line.
class LineBreaks {
 public:
  LineBreaks(const char* base, size_t end) : base_(base), end_(end) {}

  // The first CR, NUL or Ctrl-Z at or after `from`, or the end.
  size_t next(size_t from) {
    while (from < end_) {
      const size_t window = from & ~size_t{63};
      if (window != window_) {
        window_ = window;
        mask_ = maskAt(window);
      }
      const std::uint64_t bits = mask_ & (~std::uint64_t{0} << (from - window));
      if (bits != 0) return std::min(end_, window + static_cast<size_t>(__builtin_ctzll(bits)));
      from = window + 64;
    }
    return end_;
  }

 private:
  std::uint64_t maskAt(size_t window) const {
    std::uint64_t mask = 0;
    if (window + 64 > end_) {
      for (size_t i = window; i < end_; ++i) {
        if (breaks(base_[i])) mask |= std::uint64_t{1} << (i - window);
      }
      return mask;
    }
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(kCarriageReturn);
    const __m128i nul = _mm_setzero_si128();
    const __m128i endOfText = _mm_set1_epi8(kEndOfText);
    for (int part = 0; part < 4; ++part) {
      const __m128i bytes =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(base_ + window + 16 * part));
      const __m128i found =
          _mm_or_si128(_mm_cmpeq_epi8(bytes, cr),
                       _mm_or_si128(_mm_cmpeq_epi8(bytes, nul), _mm_cmpeq_epi8(bytes, endOfText)));
      const auto bits = static_cast<std::uint16_t>(_mm_movemask_epi8(found));
      mask |= std::uint64_t{bits} << (16 * part);
    }
#else
    for (size_t i = 0; i < 64; ++i) {
      if (breaks(base_[window + i])) mask |= std::uint64_t{1} << i;
    }
#endif
    return mask;
  }

  static bool breaks(char byte) {
    return byte == kCarriageReturn || byte == '\0' || byte == kEndOfText;
  }

  const char* base_;
  size_t end_;
  size_t window_ = static_cast<size_t>(-1);
  std::uint64_t mask_ = 0;
};

FileState stateOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size),
          info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec,
          info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec};
}

// A descriptor, or the negative errno. Opened without blocking, so that a pipe without a
// writer cannot hold the open; State decides by fstat what may be read.
int openForReading(const char* hostPath) {
  int fd;
  do {
    fd = ::open(hostPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  return fd >= 0 ? fd : -errno;
}

}  // namespace

struct TextReader::State {
  int fd = -1;
  std::unique_ptr<char[]> buffer;
  size_t capacity = 0;
  size_t position = 0;
  size_t filled = 0;
  // Where the next NUL or Ctrl-Z lies in the buffer (`filled` when none), found once for many
  // lines; valid while `special` is at or after `position` and the buffer is unchanged.
  size_t special = 0;
  bool specialKnown = false;
  bool ended = false;                    // the physical end or a Ctrl-Z has been reached
  std::optional<std::uintmax_t> size;    // of a regular file, when opened
  FileState whenOpened;                  // the file as it was
  std::optional<FileIdentity> identity;  // of a regular file, when opened
  std::uintmax_t readSoFar = 0;          // bytes read from the file
  // The name for the notes: the DOS path as written, else the host path. The notes are made
  // only when a failure needs them, since every open would otherwise convert their texts.
  std::optional<Bytes> dosName;
  std::filesystem::path hostName;  // only where there is no DOS name

  Bytes note(const char* act) const {
    return noteFor(dosName ? *dosName : displayName(hostName), act);
  }
  Bytes readNote() const { return note(" を読むとき"); }

  // Takes over `opened`, an open descriptor or the negative errno of a failed open. The notes
  // name the file by `name`, its DOS path, or else by `hostPath`.
  State(int opened, const std::filesystem::path& hostPath, const Bytes* name, ReadAs readAs)
      : fd(opened) {
    if (name != nullptr) {
      dosName = *name;
    } else {
      hostName = hostPath;
    }
    auto openNote = [this] { return note(" を開くとき"); };
    if (fd < 0) throwHostError(-fd, openNote());
    struct stat info{};
    bool examined = ::fstat(fd, &info) == 0;
    if (examined && S_ISDIR(info.st_mode)) {
      ::close(fd);
      throw Failure(err::kAccessDenied, openNote());
    }
    const bool regular = examined && S_ISREG(info.st_mode);
    if (readAs == ReadAs::kReply && !regular) {
      ::close(fd);
      throw Failure(err::kAccessDenied, note(" は普通のファイルではありません"));
    }
    // Any other file read as a file waits for its bytes, as it always did.
    if (!regular) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    capacity = kStreamBuffer;
    if (examined) whenOpened = stateOf(info);
    if (regular) {
      size = static_cast<std::uintmax_t>(info.st_size);
      identity = identityFromStatus(info);
      // One byte more than the file lets the first read find its end as well.
      auto wanted = static_cast<std::uintmax_t>(info.st_size) + 1;
      capacity =
          static_cast<size_t>(std::clamp<std::uintmax_t>(wanted, kSmallestBuffer, kBufferBytes));
    }
    try {
      buffer.reset(new char[capacity]);
    } catch (const std::bad_alloc&) {
      ::close(fd);
      throw Failure(err::kTextSpace, openNote());
    }
  }
  ~State() { ::close(fd); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Makes unread bytes available; false at the physical end.
  bool fill() {
    if (position < filled) return true;
    if (ended) return false;
    ssize_t count;
    do {
      count = ::read(fd, buffer.get(), capacity);
    } while (count < 0 && errno == EINTR);
    if (count < 0) throwHostError(errno, readNote());
    position = 0;
    filled = static_cast<size_t>(count);
    specialKnown = false;
    readSoFar += static_cast<std::uintmax_t>(count);
    // A regular file read to the size it had when opened, by a read that asked for more, has
    // nothing left to read: the call that would say so is saved.
    if (count == 0 || (size && readSoFar == *size && filled < capacity)) ended = true;
    return count > 0;
  }

  size_t nextSpecial() {
    if (specialKnown && special >= position) return special;
    const char* start = buffer.get() + position;
    size_t length = filled - position;
    size_t found = filled;
    if (const void* nul = std::memchr(start, '\0', length)) {
      found = static_cast<size_t>(static_cast<const char*>(nul) - buffer.get());
      length = found - position;
    }
    if (const void* end = std::memchr(start, kEndOfText, length)) {
      found = static_cast<size_t>(static_cast<const char*>(end) - buffer.get());
    }
    special = found;
    specialKnown = true;
    return special;
  }

  // The next byte of the text with NULs dropped, left unread; -1 at the end.
  int peek() {
    while (fill()) {
      char byte = buffer[position];
      if (byte == kEndOfText) {
        ended = true;
        position = filled;
        return -1;
      }
      if (byte != '\0') return static_cast<unsigned char>(byte);
      ++position;
    }
    return -1;
  }

  // A line too long for the memory left is the program's "text storage used up".
  void keep(Bytes& line, const char* bytes, size_t count) const {
    try {
      line.append(bytes, count);
    } catch (const std::bad_alloc&) {
      throw Failure(err::kTextSpace, readNote());
    } catch (const std::length_error&) {
      throw Failure(err::kTextSpace, readNote());
    }
  }

  // Appends the next line to `line`, at most `limit` bytes of it.
  void readLine(Bytes& line, size_t limit) {
    if (peek() < 0) throw Failure(err::kPastEnd, readNote());
    size_t kept = 0;
    while (fill()) {
      size_t stop = nextSpecial();
      const char* start = buffer.get() + position;
      const void* carriageReturn = std::memchr(start, kCarriageReturn, stop - position);
      size_t end =
          carriageReturn != nullptr
              ? static_cast<size_t>(static_cast<const char*>(carriageReturn) - buffer.get())
              : stop;
      size_t run = end - position;
      if (kept < limit) {
        size_t taken = std::min(run, limit - kept);
        keep(line, start, taken);
        kept += taken;
      }
      position = end;
      if (carriageReturn != nullptr) {
        ++position;
        if (peek() == kLineFeed) ++position;
        break;
      }
      if (position == filled) continue;
      if (buffer[position] == '\0') {
        ++position;
      } else {
        ended = true;
        position = filled;
        break;
      }
    }
  }

  std::optional<std::string_view> nextWholeLine() {
    if (position >= filled) return std::nullopt;
    const size_t begin = position;
    const size_t stop = nextSpecial();
    const void* found = std::memchr(buffer.get() + begin, kCarriageReturn, stop - begin);
    if (found == nullptr) return std::nullopt;
    const auto end = static_cast<size_t>(static_cast<const char*>(found) - buffer.get());
    // Whether a LF follows is known only before the next NUL or the buffer's end.
    if (end + 1 >= stop) return std::nullopt;
    position = end + (buffer[end + 1] == kLineFeed ? 2 : 1);
    return std::string_view(buffer.get() + begin, end - begin);
  }

  LinePiece nextLinePiece() {
    for (;;) {
      if (!fill()) return {{}, true, rawOffset()};
      if (buffer[position] == kCarriageReturn) {
        // A line end left for this call, so that the LF after it could be looked for.
        const std::uint64_t end = rawOffset();
        ++position;
        if (peek() == kLineFeed) ++position;
        return {{}, true, end};
      }
      const size_t stop = nextSpecial();
      const void* found = std::memchr(buffer.get() + position, kCarriageReturn, stop - position);
      const std::optional<LinePiece> piece =
          found != nullptr
              ? pieceBefore(static_cast<size_t>(static_cast<const char*>(found) - buffer.get()))
              : pieceUpTo(stop);
      if (piece) return *piece;
    }
  }

  // The bytes from here to the CR at `end`, with the line end where the LF after the CR can be
  // known (before the buffer's end or a NUL); nothing when there are none and the CR waits for
  // the next piece.
  std::optional<LinePiece> pieceBefore(size_t end) {
    const std::string_view bytes(buffer.get() + position, end - position);
    if (end + 1 < filled && buffer[end + 1] != '\0') {
      position = end;
      const std::uint64_t rawEnd = rawOffset();
      position = end + (buffer[end + 1] == kLineFeed ? 2 : 1);
      return LinePiece{bytes, true, rawEnd};
    }
    position = end;
    if (!bytes.empty()) return LinePiece{bytes, false, 0};
    return std::nullopt;
  }

  // The bytes from here to `stop`: a NUL, passed over; a Ctrl-Z, the text's end; or the
  // buffer's end. Nothing when there are none.
  std::optional<LinePiece> pieceUpTo(size_t stop) {
    const std::string_view bytes(buffer.get() + position, stop - position);
    position = stop;
    if (stop < filled) {
      if (buffer[stop] == '\0') {
        ++position;
      } else {  // Ctrl-Z
        const std::uint64_t end = rawOffset();
        ended = true;
        position = filled;
        return LinePiece{bytes, true, end};
      }
    }
    if (!bytes.empty()) return LinePiece{bytes, false, 0};
    return std::nullopt;
  }

  std::uint64_t rawOffset() const { return readSoFar - filled + position; }

  std::size_t readRaw(char* into, std::size_t wanted) {
    if (ended) return 0;
    ssize_t count;
    do {
      count = ::read(fd, into, wanted);
    } while (count < 0 && errno == EINTR);
    if (count < 0) throwHostError(errno, readNote());
    const auto got = static_cast<std::size_t>(count);
    readSoFar += got;
    // As in fill: the read that would give nothing after the known size is saved.
    if (got == 0 || (size && readSoFar == *size && got < wanted)) ended = true;
    return got;
  }

  // Lines that already end in CR LF, hold no NUL and lie whole in the buffer go out as they
  // stand, many at a time; every other line takes the way of readLine and writeLine.
  CopiedLines copyLinesTo(AtomicFileWriter& out, std::string_view stopLine) {
    CopiedLines copied;
    while (peek() >= 0) {
      const size_t stop = filled;
      const char* const base = buffer.get();
      size_t runStart = position;
      size_t at = position;
      bool stopped = false;
      LineBreaks breaks(base, stop);
      while (at < stop) {
        const size_t end = breaks.next(at);
        if (end == stop || base[end] != kCarriageReturn) break;
        if (end + 1 >= stop || base[end + 1] != kLineFeed) break;
        if (std::string_view(base + at, end - at) == stopLine) {
          stopped = true;
          position = end + 2;
          break;
        }
        ++copied.lines;
        at = end + 2;
      }
      if (at > runStart) out.write(std::string_view(base + runStart, at - runStart));
      if (stopped) {
        copied.stopped = true;
        return copied;
      }
      if (at > runStart) {
        position = at;
        continue;
      }
      if (copyLine(out, stopLine)) {
        copied.stopped = true;
        return copied;
      }
      ++copied.lines;
    }
    return copied;
  }

  // One line that needs care (a block's edge, a NUL, a lone CR, a Ctrl-Z), as its pieces come:
  // only a line as short as the stop line is held back to be compared. True for the stop line,
  // which is not written.
  bool copyLine(AtomicFileWriter& out, std::string_view stopLine) {
    Bytes held;
    bool flowing = false;
    for (;;) {
      const LinePiece piece = nextLinePiece();
      if (!flowing && held.size() + piece.bytes.size() > stopLine.size()) {
        out.write(held);
        held.clear();
        flowing = true;
      }
      if (flowing) {
        out.write(piece.bytes);
      } else {
        held.append(piece.bytes);
      }
      if (piece.last) break;
    }
    if (!flowing && held == stopLine) return true;
    out.writeLine(held);  // what is held, when the line is short, and the line end
    return false;
  }
};

TextReader::TextReader(const DosFileSystem& fs, const Bytes& dosPath, ReadAs readAs) {
  // Most paths name their files exactly, and the host's own lookup in the open is the only
  // one needed. Any other outcome takes the way of the case-blind lookup, which also tells
  // why a path leads nowhere.
  std::filesystem::path hostPath;
  if (auto direct = fs.directHostPath(dosPath)) {
    const int opened = openForReading(direct->c_str());
    if (opened >= 0) {
      state_ = std::make_unique<State>(opened, std::filesystem::path(), &dosPath, readAs);
      hostPath = std::move(*direct);
    }
  }
  if (!state_) {
    auto found = fs.findHostPath(dosPath);
    hostPath = found ? *found : fs.hostPath(dosPath, noteFor(dosPath, " を開くとき"));
    state_ = std::make_unique<State>(openForReading(hostPath.c_str()), hostPath, &dosPath, readAs);
  }
  if (readAs == ReadAs::kReply) {
    if (auto why = foreignLink(hostPath, state_->fd)) {
      throw Failure(err::kAccessDenied, sjis("レス・ファイル ") + dosPath + *why);
    }
  }
}

TextReader::TextReader(const std::filesystem::path& hostPath)
    : state_(std::make_unique<State>(openForReading(hostPath.c_str()), hostPath, nullptr,
                                     ReadAs::kFile)) {}

TextReader::~TextReader() = default;

std::optional<std::uintmax_t> TextReader::fileSize() const {
  return state_->size;
}

FileState TextReader::stateWhenOpened() const {
  return state_->whenOpened;
}

FileState TextReader::stateNow() const {
  struct stat info{};
  if (::fstat(state_->fd, &info) != 0) return {};
  return stateOf(info);
}

std::uint64_t TextReader::rawOffset() const {
  return state_->rawOffset();
}

LinePiece TextReader::nextLinePiece() {
  return state_->nextLinePiece();
}

std::size_t TextReader::readRaw(char* into, std::size_t size) {
  return state_->readRaw(into, size);
}

std::size_t TextReader::readAt(std::uint64_t offset, char* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got =
        ::pread(state_->fd, into + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throwHostError(errno, state_->readNote());
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::optional<FileIdentity> TextReader::identity() const {
  return state_->identity;
}

bool TextReader::atEnd() {
  return state_->peek() < 0;
}

Bytes TextReader::readLine(size_t limit) {
  Bytes line;
  state_->readLine(line, limit);
  return line;
}

void TextReader::appendLine(Bytes& text) {
  state_->readLine(text, static_cast<size_t>(-1));
}

std::optional<std::string_view> TextReader::nextWholeLine() {
  return state_->nextWholeLine();
}

CopiedLines TextReader::copyLinesTo(AtomicFileWriter& out, std::string_view stopLine) {
  return state_->copyLinesTo(out, stopLine);
}

int TextReader::peekByte() {
  return state_->peek();
}

int TextReader::getByte() {
  int byte = state_->peek();
  if (byte >= 0) ++state_->position;
  return byte;
}

}  // namespace zentab
