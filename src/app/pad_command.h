// zentab --pad and zentab --list: the PAD as P writes it, and the list as the list screen
// shows it, without a terminal and through the same steps as the screens.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "base/environment.h"

namespace zentab {

struct CommandLineRun {
  const Environment& environment;
  std::filesystem::path start;  // the directory that holds ZENTAB2.CFG
  std::string codeset;          // of the output; empty for plain ASCII
  std::ostream& out;
  std::ostream& err;
};

// Writes the PAD and prints what it holds and which ready replies it left out. 0 when it was
// written; 1 with one line on stderr when it was refused or failed, the old PAD left whole.
// `rewrite` first makes the working files ready, as R does.
int padCommand(const CommandLineRun& run, bool rewrite);

// A line per listed reply. 0, or 1 with one line on stderr when the list cannot be built.
int listCommand(const CommandLineRun& run);

}  // namespace zentab
