// A command line taken apart: commands joined by "|", an optional "> file" or ">> file" at the
// end. Blanks around "|" and ">" are optional; words are split at blanks and tabs. Nothing is
// quoted or expanded: every other byte belongs to a word as written.
#pragma once

#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace zentab {

enum class Redirection { None, Replace, Append };

struct CommandLine {
  std::vector<std::vector<Bytes>> stages;  // the words of each command, in pipe order
  Redirection redirection = Redirection::None;
  Bytes target;       // the file after ">" or ">>"
  bool valid = true;  // false for a pipe without a command, or ">" without a file
};

CommandLine parseCommandLine(std::string_view line);

}  // namespace zentab
