// The run after a kill: the program started anew on what the kill left, W pressed on every
// listed reply with an editor that changes nothing, "続きを編集しますか？" answered Yes, every
// other question No and every notice passed with a key. Then every text that must stay has to
// be in a reply, or in a set-aside copy that a screen named.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "killpoint/file_commands.h"

namespace zentab::killpoint {

struct NextRun {
  int status = 0;
  std::string screens;  // every screen the run showed at a key wait, rows joined
  std::vector<std::filesystem::path> namedKept;
  std::vector<std::string> problems;
};

NextRun runNextRun(const FileCommand& command, const Workspace& work);

// The expected texts that are neither in a reply nor in a named set-aside copy.
std::vector<std::string> lostTexts(const std::vector<Expected>& expected, const Workspace& work,
                                   const NextRun& run);

}  // namespace zentab::killpoint
