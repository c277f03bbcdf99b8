// Every program-wide record lives in one Program; steps take it and name their successor.
#pragma once

#include <array>
#include <cstdint>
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
  std::vector<Bytes> messageLines;  // the viewed file's lines, then the end marker
  BrowseState state;
  Bytes lastKey;
  YesNoPrompt prompt;
  bool upExtPending = false;
};

}  // namespace zentab
