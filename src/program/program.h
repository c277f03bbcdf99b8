// Every program-wide record lives in one Program; steps take it and name their successor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/environment.h"
#include "config/settings.h"
#include "console/console.h"
#include "console/screen_layout.h"
#include "console/yes_no_prompt.h"
#include "dosfs/dos_file_system.h"
#include "dosfs/file_identity.h"
#include "dosfs/line_scanner.h"
#include "dosfs/text_reader.h"
#include "program/file_list.h"
#include "shell/command_shell.h"

namespace zentab {

// Where the browsing stands. On the list screen page and row are the list's and lastViewPage
// holds kOnListScreen; in the viewer page is the reply's and lastViewPage its last page.
struct BrowseState {
  static constexpr std::int16_t kOnListScreen = -1;

  std::int16_t page = 0;
  std::int16_t row = 0;
  std::int16_t current = 0;
  std::int16_t savedPage = 0;
  std::int16_t savedRow = 0;
  std::int16_t lastViewPage = 0;
  std::int16_t lastListPage = 0;
  std::int16_t lastListRow = 0;

  // Which screen is active: the list, or the viewer (where a question is asked over it too).
  bool onListScreen() const { return lastViewPage < 0; }
  void enterListScreen() { lastViewPage = kOnListScreen; }
  // The list comes back with its cursor on entry `current` of a list of `listed`, the last one
  // where the list got shorter.
  void returnToListAt(int listed) {
    if (current >= listed) current = static_cast<std::int16_t>(listed - 1);
    savedPage = static_cast<std::int16_t>(current / kEntriesPerPage);
    savedRow = static_cast<std::int16_t>(current % kEntriesPerPage);
  }
};

inline constexpr const char* kEndMarker = "_E_N_D_of_M_S_G_";

// The viewed file's lines, so that the pages can be shown whatever the file's size: where each
// line begins in the file, and the file's first bytes, which hold the lines that are kept whole.
// Whatever else a page needs is read again from the file by its place; of a long line that
// ends the same from every row, only the end that decides the screen (browse/message_lines.h).
struct MessageLines {
  // The end of a long line that stays on the screen: its bytes from `from` in the file on,
  // written after `beeps` beeps with the cursor past the edge of row 25.
  struct Tail {
    std::size_t line;
    std::uint64_t from;
    std::uint32_t beeps;
  };
  LineStarts starts;
  std::uint64_t textEnd = 0;  // where the last line's text ends
  Bytes kept;                 // the file's bytes from its start on, as read
  std::vector<Tail> tails;    // in the order of their lines
  bool cut = false;           // the file had more lines than the page number can reach
  Bytes path;                 // the DOS path the lines were read from
  FileState file;             // the file as it was read
  // Why the file was not read at all (its DOS path and the reason, for the screen); then the
  // store holds no line. Empty for a file that was read.
  Bytes notRead;
  // The file the lines were read from, so that a command on it acts on that very file.
  std::optional<FileIdentity> identity;

  std::size_t count() const { return starts.size(); }
  // Where the line's bytes in the file end: at the next line's start, or the text's end.
  std::uint64_t limit(std::size_t at) const {
    return at + 1 < starts.size() ? starts[at + 1] : textEnd;
  }
  bool keptWhole(std::size_t at) const { return at < starts.size() && limit(at) <= kept.size(); }
};

// The viewer's search: the text last searched for and the line of its last match, which the
// viewer marks while that file is shown.
struct ViewerSearch {
  Bytes text;
  int markedFile = -1;  // -1: no line is marked
  std::size_t markedLine = 0;
  // The replies the last search passed over unread (a pipe, a device), for its notice.
  std::vector<Bytes> passedOver;
};

struct Program {
  Program(Console& consoleIn, DosFileSystem& fsIn, CommandShell& shellIn,
          const Environment& environmentIn)
      : console(consoleIn), fs(fsIn), shell(shellIn), environment(environmentIn) {}

  Console& console;
  DosFileSystem& fs;
  CommandShell& shell;
  const Environment& environment;

  Settings settings;
  BoardTable boards;
  FileList files;
  // The response entries the listing held after the list's last slot, in listing order.
  std::vector<ListEntry> pastTheList;
  MessageLines messageLines;
  ViewerSearch search;
  BrowseState state;
  Bytes lastKey;
  YesNoPrompt prompt;
  bool upExtPending = false;
};

}  // namespace zentab
