// The search reads each reply's raw bytes once, in pieces of a bounded size, and counts the
// lines only where it found a match; a reply that holds one is then read into the store.
// Entries that are no readable file (a directory, a file gone) are passed over, since the
// search only looks and a reply that cannot be read holds nothing to find.
// A name that leads to a pipe or a device is never opened: the notice of a search that found
// nothing names it.
#include "browse/viewer_search.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/sjis.h"
#include "browse/message_lines.h"
#include "browse/reply_file.h"
#include "browse/search_prompt.h"
#include "browse/text_finder.h"
#include "browse/text_search.h"
#include "browse/viewer.h"
#include "console/screen_layout.h"
#include "console/screen_model.h"
#include "dosfs/file_kind.h"
#include "dosfs/foreign_link.h"

namespace zentab {

namespace {

constexpr char kEndOfText = 26;

// The CR of every line end counts once: a LF after it, and any NUL, are no line of their own.
std::size_t lineEndsBefore(TextReader& reader, std::uint64_t from, std::uint64_t textBytes) {
  Bytes block(TextFinder::kPiece, '\0');
  std::size_t ends = 0;
  for (std::uint64_t at = from, seen = 0; seen < textBytes;) {
    const std::size_t got = reader.readAt(at, block.data(), block.size());
    if (got == 0) break;
    at += got;
    char* const begin = block.data();
    char* end = std::remove(begin, begin + got, '\0');
    const auto wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(textBytes - seen, static_cast<std::uint64_t>(end - begin)));
    ends += static_cast<std::size_t>(std::count(begin, begin + wanted, '\r'));
    seen += wanted;
  }
  return ends;
}

// The line of the first match in the reply's text between the file offsets `from` (where line
// `fromLine` begins) and `to`, read in pieces of a bounded size.
std::optional<std::size_t> findInReply(const DosFileSystem& fs, const Bytes& path,
                                       std::string_view text, std::uint64_t from, std::uint64_t to,
                                       std::size_t fromLine) {
  TextReader reader(fs, path, TextReader::ReadAs::kReply);
  TextFinder finder(text);
  for (std::uint64_t at = from; at < to;) {
    char* const room = finder.room();
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(TextFinder::kPiece, to - at));
    const std::size_t got = reader.readAt(at, room, wanted);
    if (got == 0) return std::nullopt;
    at += got;
    std::size_t bytes = got;
    const void* endOfText = std::memchr(room, kEndOfText, bytes);
    if (endOfText != nullptr)
      bytes = static_cast<std::size_t>(static_cast<const char*>(endOfText) - room);
    if (std::memchr(room, '\0', bytes) != nullptr) {
      bytes = static_cast<std::size_t>(std::remove(room, room + bytes, '\0') - room);
    }
    if (const auto found = finder.take(bytes)) {
      return fromLine + lineEndsBefore(reader, from, *found);
    }
    if (endOfText != nullptr) break;
  }
  return std::nullopt;
}

std::optional<std::size_t> firstMatch(const MessageLines& lines, std::size_t from, std::size_t to,
                                      const TextMatcher& matcher) {
  for (std::size_t line = from; line < to && line < lines.count(); ++line) {
    const std::optional<Bytes> kept = keptLine(lines, line);
    if (kept && matcher.foundIn(*kept)) return line;
  }
  return std::nullopt;
}

void mark(Program& program, int file, std::size_t line) {
  program.search.markedFile = file;
  program.search.markedLine = line;
  program.state.page = static_cast<std::int16_t>(line / kEntriesPerPage);
}

constexpr std::size_t kRowBytes = 80;

// The text cut to one row on a character boundary.
Bytes fittedToRow(const Bytes& text) {
  std::size_t end = 0;
  while (end < text.size()) {
    const auto lead = static_cast<unsigned char>(text[end]);
    const std::size_t width =
        (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
    if (end + width > kRowBytes) break;
    end += width;
  }
  return text.substr(0, end);
}

void sayNotFound(Console& console, const Bytes& text, const std::vector<Bytes>& passedOver) {
  Bytes notice = sjis("「") + text + sjis("」は見つかりません");
  if (!passedOver.empty()) {
    notice += sjis("（普通のファイルでない ") + passedOver.front();
    if (passedOver.size() > 1) {
      notice += sjis(" ほか") + std::to_string(passedOver.size() - 1) + sjis("件");
    }
    notice += sjis(" を飛ばしました）");
  }
  // One row: a longer notice would scroll the screen.
  notice = fittedToRow(notice);
  console.setColor(palette::kChrome);
  console.locate(kStatusRow, 1);
  console.print(notice + Bytes(kRowBytes - notice.size(), ' '));
}

// Where the text of the store's line `line` begins in the file, and where the kept lines' text
// ends (a file cut at the line cap is searched no further).
std::uint64_t offsetOfLine(const MessageLines& lines, std::size_t line) {
  return line < lines.count() ? lines.starts[line] : lines.textEnd;
}

// The shown reply's file as the search reads it: as the store was read, or read again whole
// into the store where it changed. False where it is gone: only the store is searched then.
bool shownFileReadable(Program& program) {
  MessageLines& lines = program.messageLines;
  if (!lines.notRead.empty()) return false;
  FileState now;
  try {
    now = TextReader(program.fs, lines.path, TextReader::ReadAs::kReply).stateWhenOpened();
  } catch (const Failure&) {
    return false;
  }
  if (!(now == lines.file)) {
    readMessageLines(program.fs, lines.path, lines);
    program.state.lastViewPage = lastPageOf(lines.count());
    program.state.page = std::min(program.state.page, program.state.lastViewPage);
  }
  return true;
}

// The first match from `fromLine` to before `toLine` of the reply at `path`, whose store is
// `lines` (of the reply shown) or nothing (any other: the whole text), reading its file where
// it is `readable`.
std::optional<std::size_t> matchIn(const Program& program, const Bytes& path,
                                   const MessageLines* lines, bool readable, std::size_t fromLine,
                                   std::size_t toLine) {
  const Bytes& text = program.search.text;
  if (!TextFinder::fitsRawSearch(text) || !readable) {
    // A text that could span a line end is looked for line by line in a store.
    MessageLines other;
    if (lines == nullptr) readMessageLines(program.fs, path, other);
    return firstMatch(lines != nullptr ? *lines : other, fromLine, toLine, TextMatcher(text));
  }
  if (lines == nullptr) {
    if (foreignLink(program.fs, path)) return std::nullopt;  // not to be read
    const auto line = findInReply(program.fs, path, text, 0, UINT64_MAX, 0);
    if (line && *line >= kMaxMessageLines) return std::nullopt;  // beyond what the viewer keeps
    return line;
  }
  if (fromLine >= lines->count() || fromLine >= toLine) return std::nullopt;
  return findInReply(program.fs, path, text, offsetOfLine(*lines, fromLine),
                     offsetOfLine(*lines, toLine), fromLine);
}

}  // namespace

bool findNextMatch(Program& program, std::size_t fromLine) {
  BrowseState& state = program.state;
  const int first = state.current;
  const MessageLines& shown = program.messageLines;
  const bool readable = shownFileReadable(program);
  if (auto line = matchIn(program, shown.path, &shown, readable, fromLine, SIZE_MAX)) {
    mark(program, first, *line);
    return true;
  }
  const int count = program.files.size();
  program.search.passedOver.clear();
  for (int step = 1; step < count; ++step) {
    const int file = (first + step) % count;
    const Bytes path = ReplyFile::listedAt(program, file).dosPath();
    if (!program.fs.exists(path) || program.fs.isDirectory(path)) continue;
    if (nonRegularKind(program.fs, path)) {
      program.search.passedOver.push_back(ReplyFile::listedAt(program, file).name());
      continue;
    }
    if (auto line = matchIn(program, path, nullptr, true, 0, SIZE_MAX)) {
      readMessageLines(program.fs, path, program.messageLines);
      state.current = static_cast<std::int16_t>(file);
      state.lastViewPage = lastPageOf(program.messageLines.count());
      mark(program, file, *line);
      return true;
    }
  }
  if (auto line = matchIn(program, shown.path, &shown, readable, 0, fromLine)) {
    mark(program, first, *line);
    return true;
  }
  return false;
}

bool searchFromViewer(Program& program, bool askForText) {
  Console& console = program.console;
  const ScreenModel before = console.screen();
  const BrowseState& state = program.state;
  std::size_t from = static_cast<std::size_t>(state.page) * kEntriesPerPage + 1;
  if (askForText || program.search.text.empty()) {
    std::optional<Bytes> text = askSearchText(console);
    if (!text) {
      console.restoreText(before);
      return false;
    }
    program.search.text = *text;
  } else if (program.search.markedFile == state.current) {
    from = program.search.markedLine + 1;
  }
  if (findNextMatch(program, from)) return true;
  console.restoreText(before);
  sayNotFound(console, program.search.text, program.search.passedOver);
  return false;
}

}  // namespace zentab
