// The built-in command interpreter: runs one DOS command line in-process, never through
// /bin/sh. Built-in DIR, SORT, DEL/ERASE, REN/RENAME and COPY; any other first word is an
// external program, started with fork and exec on the terminal that the console hands over.
#pragma once

#include <vector>

#include "base/bytes.h"
#include "base/environment.h"
#include "console/console.h"
#include "dosfs/dos_file_system.h"

namespace zentab {

class CommandShell {
 public:
  CommandShell(Console& console, DosFileSystem& fs, const Environment& environment);

  // Runs the line to its end and gives back its exit status (0 for success). A line longer
  // than 124 bytes is Failure(err::kBadArgument) before anything runs; a program that cannot
  // be started for lack of memory is Failure(err::kOutOfMemory). Anything else that goes
  // wrong is the command's own business: a message at the console's cursor and a status.
  int runCommand(const Bytes& line);

  // The failure runCommand gives a line that is too long, without running anything: for a
  // caller whose lines must all run or none, checked before the first.
  void refuseOverlong(const Bytes& line) const;

  static constexpr size_t kMaxLineBytes = 124;
  // The status of a program that is not there, and of one that cannot be started.
  static constexpr int kProgramNotFound = 127;
  static constexpr int kProgramNotStarted = 126;

  // Every line given to runCommand, in order (for the program tests).
  const std::vector<Bytes>& history() const { return history_; }

 private:
  std::vector<Bytes> history_;
  Console& console_;
  DosFileSystem& fs_;
  const Environment& environment_;
};

}  // namespace zentab
