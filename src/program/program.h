// Every program-wide record lives in one Program; steps take it and name their successor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/environment.h"
#include "config/settings.h"
#include "console/console.h"
#include "console/yes_no_prompt.h"
#include "dosfs/dos_file_system.h"
#include "shell/command_shell.h"

namespace zentab {

struct BrowseState {
  std::int16_t page = 0;
  std::int16_t row = 0;
  std::int16_t current = 0;
  std::int16_t savedPage = 0;
  std::int16_t savedRow = 0;
  std::int16_t lastViewPage = 0;  // -1 on the list screen: the program's mode flag
  std::int16_t lastListPage = 0;
  std::int16_t lastListRow = 0;
};

inline constexpr int kFileSlots = 101;
using FileList = std::array<Bytes, kFileSlots>;  // the first empty slot ends the list

inline constexpr const char* kEndMarker = "_E_N_D_of_M_S_G_";

// The viewed file's lines as views into one buffer of its bytes, so that a line of any length
// is kept whole at the cost of its bytes alone. After the last line the store reads as the
// end marker.
struct MessageLines {
  struct Span {
    std::size_t offset;
    std::size_t length;
  };
  Bytes text;  // the lines' bytes one after the other, line ends left out
  std::vector<Span> spans;
  bool cut = false;  // the file had more lines than the page number can reach
  // Why the file was not read at all (its DOS path and the reason, for the screen); then the
  // store holds no line. Empty for a file that was read.
  Bytes notRead;

  std::size_t count() const { return spans.size(); }
  std::string_view line(std::size_t index) const {
    if (index >= spans.size()) return kEndMarker;
    return std::string_view(text).substr(spans[index].offset, spans[index].length);
  }
};

// The viewer's search: the text last searched for and the line of its last match, which the
// viewer marks while that file is shown.
struct ViewerSearch {
  Bytes text;
  int markedFile = -1;  // -1: no line is marked
  std::size_t markedLine = 0;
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
  std::int16_t fileCount = 0;
  MessageLines messageLines;
  ViewerSearch search;
  BrowseState state;
  Bytes lastKey;
  YesNoPrompt prompt;
  bool upExtPending = false;
};

}  // namespace zentab
