// The command line: what to do (start the screens, on the demo or not, print the usage or the
// version, check a configuration, write the PAD or print the list) and the directories to start in.
// Parsing only; main acts on the result.
#pragma once

#include <string>
#include <vector>

namespace zentab {

struct ProgramOptions {
  enum class Action { Run, Demo, Help, Version, CheckConfig, CheckTerminal, Pad, List, UsageError };
  Action action = Action::Run;
  // Each -C in turn, as make and git do: a relative one starts from the one before.
  std::vector<std::string> directories;
  std::string configFile = "ZENTAB2.CFG";  // --check-config
  std::string demoDirectory;               // --demo: where to lay it; empty for the default
  bool rewrite = false;                    // --pad --rewrite: make the working files ready first
  std::string error;                       // UsageError: what was wrong, one line
};

// `arguments` without the program's name.
ProgramOptions parseProgramOptions(const std::vector<std::string>& arguments);

// The usage text of --help (and after a usage error, on stderr).
std::string usageText();
// "zentab VERSION".
std::string versionText();

}  // namespace zentab
