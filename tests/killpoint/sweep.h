// One command's sweep: its calls counted in a run without a kill, then a run killed at each of
// them in turn, each followed by the next run and its check.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "killpoint/file_commands.h"
#include "killpoint/kill_method.h"

namespace zentab::killpoint {

struct SweepOptions {
  int maxPoints = 0;  // 0: every point; else at most this many, spread over the command
  int onlyPoint = 0;  // when not 0: this point alone (its state stays in the fixture)
  bool verbose = false;
};

struct SweepFigures {
  std::string command;
  int points = 0;      // the file calls between the answer and the command's end
  int tried = 0;       // the points killed at
  int states = 0;      // distinct states of the directory that the kills left
  int lost = 0;        // points after which a text was no longer reachable
  int halfDone = 0;    // points whose half-done state the next run neither finished nor reported
  int unreached = 0;   // points the run ended without reaching, or reached another call
  int failedRuns = 0;  // next runs that ended with the error report or did not end
  std::string why;     // when the sweep could not run at all
  bool passed() const {
    return why.empty() && tried > 0 && lost + halfDone + unreached + failedRuns == 0;
  }
};

SweepFigures sweep(const FileCommand& command, KillMethod& method,
                   const std::filesystem::path& tool, const Workspace& work,
                   const SweepOptions& options, std::ostream& report);

}  // namespace zentab::killpoint
