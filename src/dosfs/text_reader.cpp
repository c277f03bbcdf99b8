#include "dosfs/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "base/failure.h"
#include "base/sjis.h"
#include "dosfs/host_errors.h"

namespace zentab {
namespace {

constexpr size_t kBufferBytes = 64 * 1024;
constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfText = 26;

// Whether none of the 8 bytes is 26 or less (a CR, a NUL and Ctrl-Z are all such bytes).
bool noByteBelow27(const char* bytes) {
  std::uint64_t x;
  std::memcpy(&x, bytes, sizeof x);
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighBits = 0x8080808080808080u;
  return ((x - kOnes * 27) & ~x & kHighBits) == 0;
}

// Notes name the file as the user wrote it; a host path is shown in CP932 where it has a form.
Bytes noteFor(const Bytes& name, const char* act) {
  return sjis("ファイル ") + name + sjis(act);
}

Bytes displayName(const std::filesystem::path& hostPath) {
  return utf8ToCp932(hostPath.string()).value_or(hostPath.string());
}

}  // namespace

struct TextReader::State {
  int fd = -1;
  std::vector<char> buffer = std::vector<char>(kBufferBytes);
  size_t position = 0;
  size_t filled = 0;
  bool ended = false;  // the physical end or a Ctrl-Z has been reached
  Bytes readNote;

  State(const std::filesystem::path& hostPath, const Bytes& name)
      : readNote(noteFor(name, " を読むとき")) {
    Bytes openNote = noteFor(name, " を開くとき");
    do {
      fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throwHostError(errno, openNote);
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
      ::close(fd);
      throw Failure(err::kAccessDenied, openNote);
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
      count = ::read(fd, buffer.data(), buffer.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) throwHostError(errno, readNote);
    position = 0;
    filled = static_cast<size_t>(count);
    if (count == 0) ended = true;
    return count > 0;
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
      throw Failure(err::kTextSpace, readNote);
    } catch (const std::length_error&) {
      throw Failure(err::kTextSpace, readNote);
    }
  }

  // Appends the next line to `line`, at most `limit` bytes of it.
  void readLine(Bytes& line, size_t limit) {
    if (peek() < 0) throw Failure(err::kPastEnd, readNote);
    size_t kept = 0;
    while (fill()) {
      const char* start = buffer.data() + position;
      const char* stop = buffer.data() + filled;
      const char* at = start;
      // Bytes above 26 are by far the most common and need no closer look, eight at a time.
      while (stop - at >= 8 && noByteBelow27(at)) at += 8;
      while (at < stop && (static_cast<unsigned char>(*at) > kEndOfText ||
                           (*at != kCarriageReturn && *at != '\0' && *at != kEndOfText))) {
        ++at;
      }
      size_t run = static_cast<size_t>(at - start);
      if (kept < limit) {
        size_t taken = std::min(run, limit - kept);
        keep(line, start, taken);
        kept += taken;
      }
      position += run;
      if (at == stop) continue;
      if (*at == '\0') {
        ++position;
      } else if (*at == kEndOfText) {
        ended = true;
        position = filled;
        break;
      } else {
        ++position;
        if (peek() == kLineFeed) ++position;
        break;
      }
    }
  }
};

TextReader::TextReader(const DosFileSystem& fs, const Bytes& dosPath) {
  auto hostPath = fs.hostPath(dosPath, noteFor(dosPath, " を開くとき"));
  state_ = std::make_unique<State>(hostPath, dosPath);
}

TextReader::TextReader(const std::filesystem::path& hostPath)
    : state_(std::make_unique<State>(hostPath, displayName(hostPath))) {}

TextReader::~TextReader() = default;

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

int TextReader::peekByte() {
  return state_->peek();
}

int TextReader::getByte() {
  int byte = state_->peek();
  if (byte >= 0) ++state_->position;
  return byte;
}

}  // namespace zentab
