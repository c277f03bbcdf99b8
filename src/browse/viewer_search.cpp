// Other replies are read into a store of their own and take the viewer's place only when they
// hold a match; entries that are no readable file (a directory, a file gone) are passed over,
// since the search only looks and a reply that cannot be read holds nothing to find.
#include "browse/viewer_search.h"

#include <optional>

#include "base/sjis.h"
#include "browse/list_entry.h"
#include "browse/message_lines.h"
#include "browse/reply_file.h"
#include "browse/search_prompt.h"
#include "browse/text_search.h"
#include "browse/viewer.h"
#include "console/screen_model.h"

namespace zentab {

namespace {

constexpr int kNoticeColour = 6;

std::optional<std::size_t> firstMatch(const MessageLines& lines, std::size_t from, std::size_t to,
                                      const TextMatcher& matcher) {
  for (std::size_t line = from; line < to && line < lines.count(); ++line) {
    if (matcher.foundIn(lines.line(line))) return line;
  }
  return std::nullopt;
}

int listedCount(const FileList& files) {
  int count = 0;
  while (!entryAt(files, count).empty()) ++count;
  return count;
}

void mark(Program& program, int file, std::size_t line) {
  program.search.markedFile = file;
  program.search.markedLine = line;
  program.state.page = static_cast<std::int16_t>(line / kEntriesPerPage);
}

void sayNotFound(Console& console, const Bytes& text) {
  const Bytes notice = sjis("「") + text + sjis("」は見つかりません");
  console.setColor(kNoticeColour);
  console.locate(25, 1);
  console.print(notice + Bytes(80 - notice.size(), ' '));
}

}  // namespace

bool findNextMatch(Program& program, std::size_t fromLine) {
  const TextMatcher matcher(program.search.text);
  BrowseState& state = program.state;
  const int first = state.current;
  if (auto line = firstMatch(program.messageLines, fromLine, SIZE_MAX, matcher)) {
    mark(program, first, *line);
    return true;
  }
  const int count = listedCount(program.files);
  MessageLines other;
  for (int step = 1; step < count; ++step) {
    const int file = (first + step) % count;
    const Bytes path = ReplyFile::listedAt(program, file).dosPath();
    if (!program.fs.exists(path) || program.fs.isDirectory(path)) continue;
    readMessageLines(program.fs, path, other);
    if (auto line = firstMatch(other, 0, SIZE_MAX, matcher)) {
      program.messageLines = std::move(other);
      state.current = static_cast<std::int16_t>(file);
      state.lastViewPage = lastPageOf(program.messageLines.count());
      mark(program, file, *line);
      return true;
    }
  }
  if (auto line = firstMatch(program.messageLines, 0, fromLine, matcher)) {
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
  sayNotFound(console, program.search.text);
  return false;
}

}  // namespace zentab
