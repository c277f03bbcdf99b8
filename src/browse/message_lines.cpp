// The viewer prints a page's lines one after the other from column 1 into the whole screen
// (rows 1 to 25 are the view port). A line of many rows that moves the cursor by line ends
// only ends with the same screen from every row it may start on once it has made two screens'
// worth of them: the rows of its last screenful, begun at the scroll that begins the last 25,
// with the cursor past the edge of row 25 before it. Where that end begins, and the count of
// the beeps before it, is all the store keeps of such a line; any other long line is read
// again whole.
#include "browse/message_lines.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "base/failure.h"
#include "base/sjis.h"
#include "console/screen_layout.h"
#include "console/scroll_skip.h"
#include "dosfs/file_kind.h"
#include "dosfs/foreign_link.h"
#include "dosfs/line_scanner.h"

namespace zentab {

namespace {

constexpr int kScreenRows = 25;
// Two screens of line ends: from any row, the last screenful of them are all scrolls.
constexpr std::size_t kSettledLineEnds = 2 * kScreenRows - 1;
constexpr std::size_t kTailBytes = 64 * 1024;
constexpr std::size_t kRereadBlock = 256 * 1024;
constexpr std::size_t kBlockBytes = 128 * 1024;
// A file larger than one read of the reader may change while it is read.
constexpr std::uintmax_t kOneRead = 1u << 20;

Failure noRoom(const Bytes& dosPath) {
  return Failure(err::kTextSpace, sjis("ファイル ") + dosPath + sjis(" を読むとき"));
}

// A line's text from its raw bytes: up to its CR (a later line's bytes may follow), NULs
// dropped.
Bytes textOf(std::string_view raw) {
  Bytes text(raw.substr(0, std::min(raw.find('\r'), raw.size())));
  if (text.find('\0') != Bytes::npos) std::erase(text, '\0');
  return text;
}

// Whether whole characters from the first byte on leave a lead byte alone at the end.
bool endsInLoneLead(std::string_view bytes) {
  std::size_t run = 0;
  while (run < bytes.size() &&
         isLeadByte(static_cast<unsigned char>(bytes[bytes.size() - 1 - run]))) {
    ++run;
  }
  return run % 2 == 1;
}

// Reads the file once, block by block: the scanner finds the lines, the file's first bytes go
// into the store while its lines are short, and a long line is followed as the screen would
// write it, so that the place of its end can be kept.
class Loader {
 public:
  Loader(TextReader& reader, MessageLines& lines, const Bytes& dosPath)
      : reader_(reader), lines_(lines), dosPath_(dosPath) {}

  void load() {
    // A block that the caches hold while it is looked at; a small file gets one of its size.
    const std::size_t room = static_cast<std::size_t>(std::clamp<std::uintmax_t>(
        reader_.fileSize().value_or(kBlockBytes) + 1, 4096, kBlockBytes));
    std::unique_ptr<char[]> buffer;
    try {
      buffer.reset(new char[room]);
    } catch (const std::bad_alloc&) {
      throw noRoom(dosPath_);
    }
    LineScanner& scanner = scanner_;
    std::uint64_t offset = 0;
    for (;;) {
      block_ = std::string_view(buffer.get(), reader_.readRaw(buffer.get(), room));
      blockAt_ = offset;
      if (block_.empty()) {
        scanner.finish(offset, *this);
        return;
      }
      const bool more = scanner.scan(block_, offset, *this);
      offset += block_.size();
      const bool open = more && scanner.inLine();
      // A line that is long by now is followed before the store would take its bytes.
      if (open && (following_ || offset - lineAt_ > kWholeLineBytes)) follow(offset);
      keepBlock();
      if (!more) return;
      if (open && !following_) carry(offset);
    }
  }

  // The scanner's calls.
  bool begin(std::uint64_t at) {
    if (lines_.starts.size() == kMaxMessageLines) {
      lines_.cut = true;
      return false;
    }
    try {
      lines_.starts.push_back(at);
    } catch (const std::bad_alloc&) {
      throw noRoom(dosPath_);
    }
    lineAt_ = at;
    following_ = false;
    return true;
  }
  void end(std::uint64_t at) {
    lines_.textEnd = at;
    if (!following_ && at - lineAt_ <= kWholeLineBytes) return;
    follow(at);
    keepTail(at);
  }

 private:
  // The file's bytes of this block go into the store, as far as the prefix and the budget
  // reach.
  void keepBlock() {
    Bytes& kept = lines_.kept;
    if (!keeping_ || kept.size() != blockAt_) return;
    const std::uint64_t until = std::min<std::uint64_t>(keepUntil_, kKeptBytes);
    const std::uint64_t blockEnd = blockAt_ + block_.size();
    const auto wanted = static_cast<std::size_t>(std::min(blockEnd, until) - blockAt_);
    try {
      kept.append(block_.substr(0, wanted));
    } catch (const std::exception&) {
      // Less kept only means more read again.
      keeping_ = false;
    }
    if (kept.size() < blockEnd) keeping_ = false;
  }

  // A short line that goes on past the block keeps its bytes at hand where the store does not
  // hold them, in case it grows long.
  void carry(std::uint64_t blockEnd) {
    if (blockEnd <= lines_.kept.size()) return;
    Bytes carried;
    collect(lineAt_, blockEnd, [&](std::string_view piece) { carried.append(piece); });
    carry_.swap(carried);
    carryAt_ = lineAt_;
  }

  // Passes the bytes from `from` to `to` to `sink`, from the store, the bytes carried or the
  // block.
  template <class Sink>
  void collect(std::uint64_t from, std::uint64_t to, Sink&& sink) {
    const Bytes& kept = lines_.kept;
    while (from < to) {
      std::string_view piece;
      if (from < kept.size()) {
        piece = std::string_view(kept).substr(static_cast<std::size_t>(from));
      } else if (from >= carryAt_ && from < carryAt_ + carry_.size()) {
        piece = std::string_view(carry_).substr(static_cast<std::size_t>(from - carryAt_));
      } else {
        piece = block_.substr(static_cast<std::size_t>(from - blockAt_));
      }
      piece = piece.substr(
          0, static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), to - from)));
      sink(piece);
      from += piece.size();
    }
  }

  // Follows the long line up to `to`: the store keeps no byte from its start on.
  void follow(std::uint64_t to) {
    if (!following_) {
      following_ = true;
      fed_ = lineAt_;
      follower_ = ScrollFollower(1, kScreenRows, true);
    }
    collect(fed_, to, [&](std::string_view piece) { follower_.feed(piece); });
    fed_ = to;
    keepUntil_ = std::min(keepUntil_, lineAt_);
    if (lines_.kept.size() > lineAt_) lines_.kept.resize(static_cast<std::size_t>(lineAt_));
  }

  // Where the end that decides the screen begins, when the line settles and that end is short.
  void keepTail(std::uint64_t end) {
    following_ = false;
    follower_.finish();
    const ScrollSkip skip = follower_.skip(lineAt_);
    if (follower_.movedRows() || follower_.lineEnds() < kSettledLineEnds ||
        skip.resumeAt == lineAt_ || end - skip.resumeAt > kTailBytes ||
        skip.beeps > static_cast<int>(kTailBytes)) {
      return;
    }
    try {
      lines_.tails.push_back(
          {lines_.starts.size() - 1, skip.resumeAt, static_cast<std::uint32_t>(skip.beeps)});
    } catch (const std::bad_alloc&) {
      throw noRoom(dosPath_);
    }
  }

  TextReader& reader_;
  MessageLines& lines_;
  const Bytes& dosPath_;
  LineScanner scanner_;
  std::string_view block_;
  std::uint64_t blockAt_ = 0;
  bool keeping_ = true;
  std::uint64_t keepUntil_ = UINT64_MAX;  // where a long line ended the store's bytes
  std::uint64_t lineAt_ = 0;              // where the last line begun begins
  Bytes carry_;                           // that line's bytes before the block, when needed
  std::uint64_t carryAt_ = 0;
  bool following_ = false;
  std::uint64_t fed_ = 0;
  ScrollFollower follower_{1, kScreenRows};
};

// Room for what the file may hold, so that nothing grows by copying: untouched room costs
// no memory, and the room of a file seen before stays within the same bounds.
void makeRoom(const TextReader& reader, MessageLines& lines) {
  lines.kept.clear();
  lines.starts.clear();
  lines.tails.clear();
  lines.textEnd = 0;
  const std::optional<std::uintmax_t> size = reader.fileSize();
  if (!size) return;
  try {
    lines.kept.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(*size, kKeptBytes)));
    lines.starts.reserve(
        static_cast<std::size_t>(std::min<std::uintmax_t>(kMaxMessageLines, *size / 16 + 1)));
  } catch (const std::exception&) {
    return;  // only the growing costs more
  }
}

}  // namespace

void readMessageLines(const DosFileSystem& fs, const Bytes& dosPath, MessageLines& lines) {
  lines.notRead.clear();
  lines.identity.reset();
  std::optional<Bytes> why = foreignLink(fs, dosPath);
  if (!why) {
    if (auto kind = nonRegularKind(fs, dosPath)) {
      why = sjis(" は普通のファイルではない (") + *kind + sjis(") ので読みません");
    }
  }
  if (why) {
    lines.kept.clear();
    lines.starts.clear();
    lines.tails.clear();
    lines.textEnd = 0;
    lines.cut = false;
    lines.path = dosPath;
    lines.file = {};
    lines.notRead = dosPath + *why;
    return;
  }
  // A file that changed while it was read is read again: the store holds one state of it.
  for (int attempt = 0;; ++attempt) {
    TextReader reader(fs, dosPath, TextReader::ReadAs::kReply);
    lines.cut = false;
    lines.path = dosPath;
    lines.file = reader.stateWhenOpened();
    lines.identity = reader.identity();
    makeRoom(reader, lines);
    Loader(reader, lines, dosPath).load();
    const std::optional<std::uintmax_t> size = reader.fileSize();
    const bool oneRead = size && *size < kOneRead;
    if (oneRead || attempt == 2 || reader.stateNow() == lines.file) return;
  }
}

std::optional<Bytes> keptLine(const MessageLines& lines, std::size_t at) {
  if (at >= lines.count()) return Bytes(kEndMarker);
  if (!lines.keptWhole(at)) return std::nullopt;
  const auto from = static_cast<std::size_t>(lines.starts[at]);
  return textOf(std::string_view(lines.kept).substr(from, lines.limit(at) - from));
}

const MessageLines::Tail* StoredLines::tailOf(std::size_t at) const {
  const auto& tails = lines_.tails;
  const auto found = std::lower_bound(
      tails.begin(), tails.end(), at,
      [](const MessageLines::Tail& tail, std::size_t line) { return tail.line < line; });
  return found != tails.end() && found->line == at ? &*found : nullptr;
}

bool StoredLines::needsFile(std::size_t at) const {
  return at < lines_.count() && !lines_.keptWhole(at);
}

TextReader* StoredLines::open() {
  if (!reader_) {
    try {
      reader_.emplace(fs_, lines_.path, TextReader::ReadAs::kReply);
    } catch (const Failure&) {
      changed_ = true;
      return nullptr;
    }
    changed_ = !(reader_->stateWhenOpened() == lines_.file);
  }
  return changed_ ? nullptr : &*reader_;
}

bool StoredLines::showable(std::size_t first, std::size_t last) {
  for (std::size_t at = first; at <= last && at < lines_.count(); ++at) {
    if (needsFile(at)) return open() != nullptr;
  }
  return true;
}

bool StoredLines::unchanged() {
  return !reader_ || (!changed_ && reader_->stateNow() == lines_.file);
}

// The file's bytes from `from` to `to` (at most a block), read with the lines after them, so
// that a page of lines takes one read.
std::string_view StoredLines::rawBytes(TextReader& reader, std::uint64_t from, std::uint64_t to) {
  if (from < blockAt_ || to > blockAt_ + block_.size()) {
    block_.resize(kRereadBlock);
    blockAt_ = from;
    block_.resize(reader.readAt(from, block_.data(), block_.size()));
  }
  const auto begin = static_cast<std::size_t>(from - blockAt_);
  return std::string_view(block_).substr(begin, static_cast<std::size_t>(to - from));
}

StoredLines::Shown StoredLines::print(Console& console, std::size_t at) {
  if (at >= lines_.count()) return Shown::EndMarker;
  const std::uint64_t from = lines_.starts[at];
  const std::uint64_t to = lines_.limit(at);
  if (const std::optional<Bytes> kept = keptLine(lines_, at)) {
    if (*kept == kEndMarker) return Shown::EndMarker;
    console.printLine(*kept);
    return Shown::Line;
  }
  TextReader* reader = open();
  if (reader == nullptr) return Shown::Changed;
  const ScreenModel& screen = console.screen();
  // A kept end is written with the cursor past the edge of row 25, which only a view port of
  // the whole screen has.
  if (const MessageLines::Tail* tail = tailOf(at);
      tail != nullptr && screen.viewTop() == 1 && screen.viewBottom() == kScreenRows) {
    const std::uint64_t end = std::min(to, tail->from + kTailBytes + 1);
    const std::string_view raw = rawBytes(*reader, tail->from, end);
    if (raw.size() < end - tail->from) return Shown::Changed;
    console.print(Bytes(tail->beeps, '\a'));
    console.locate(kScreenRows, 1);
    console.print(Bytes(80, ' '));
    console.printLine(textOf(raw));
    return Shown::Line;
  }
  if (to - from > kRereadBlock) return printLong(console, *reader, from, to);
  const std::string_view raw = rawBytes(*reader, from, to);
  if (raw.size() < to - from) return Shown::Changed;
  const Bytes text = textOf(raw);
  if (text == kEndMarker) return Shown::EndMarker;
  console.printLine(text);
  return Shown::Line;
}

// A line too long to be read at once, in pieces that end on whole characters: a lead byte at
// a piece's end waits for the next.
StoredLines::Shown StoredLines::printLong(Console& console, TextReader& reader, std::uint64_t from,
                                          std::uint64_t to) {
  Bytes block(kRereadBlock + 1, '\0');
  std::size_t carried = 0;
  bool ended = false;
  for (std::uint64_t at = from; at < to && !ended;) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kRereadBlock, to - at));
    const std::size_t got = reader.readAt(at, block.data() + carried, wanted);
    if (got == 0) return Shown::Changed;
    at += got;
    std::size_t size = carried + got;
    // The line's text ends at its CR; the line end's bytes follow.
    if (const void* cr = std::memchr(block.data() + carried, '\r', got)) {
      size = static_cast<std::size_t>(static_cast<const char*>(cr) - block.data());
      ended = true;
    }
    const auto end =
        std::remove(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size), '\0');
    size = static_cast<std::size_t>(end - block.begin());
    const bool more = !ended && at < to;
    const std::size_t whole =
        more && endsInLoneLead(std::string_view(block).substr(0, size)) ? size - 1 : size;
    console.print(std::string_view(block).substr(0, whole));
    carried = size - whole;
    if (carried > 0) block[0] = block[whole];
  }
  console.printLine(std::string_view(block).substr(0, carried));
  return Shown::Line;
}

std::int16_t lastPageOf(std::size_t count) {
  return static_cast<std::int16_t>(count == 0 ? 0 : (count - 1) / kEntriesPerPage);
}

}  // namespace zentab
