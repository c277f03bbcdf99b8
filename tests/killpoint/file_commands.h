// The file commands the sweep kills, one row each: the directory they start from, the keys
// that lead to the command's answer and those from it on, what must stay reachable after a
// kill, and what the next run must have finished or reported. A command is added by a row.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "killpoint/fixture.h"

namespace zentab::killpoint {

// A text that must stay reachable, as the reply would hold it.
struct Expected {
  std::string what;
  Bytes text;
};

struct FileCommand {
  std::string name;
  std::string what;
  // Lays out the fixture, which is then kept as the template: the configuration, the
  // replies, the pending edits and the scripts.
  std::function<void(const Workspace&)> layOut;
  std::vector<Bytes> keysToAnswer;    // from the start to the command's answer
  std::vector<Bytes> keysFromAnswer;  // the answer, and what the command asks after it
  std::vector<std::pair<std::string, std::string>> environment;
  // What must stay reachable, judged from what the run had done when it was killed.
  std::function<std::vector<Expected>(const Workspace&)> mustKeep;
  // After the next run: a half-done state that run neither finished nor reported, or "".
  // `screens` holds every screen that run showed.
  std::function<std::string(const Workspace&, const std::string& screens)> halfDone;
};

const std::vector<FileCommand>& fileCommands();

// What the next run says when it finds an operation that a kill cut short.
inline constexpr const char* kReportedPhrase = "途中で終わって";

}  // namespace zentab::killpoint
