// The built-in command interpreter: runs one DOS command line in-process, never through
// /bin/sh. Built-in DIR, SORT, DEL/ERASE, REN/RENAME and COPY; any other first word is an
// external program, started with fork and exec on the terminal that the console hands over.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/environment.h"
#include "console/console.h"
#include "dosfs/dos_file_system.h"

namespace zentab {

struct CommandLine;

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

  // The directories whose files are data (replies, working copies, the PAD), DOS paths: a
  // file in one of them is never run as a program, whatever its mode.
  void setDataDirectories(std::vector<Bytes> dosDirectories);

  // Whether the last program of the last line was ended by a signal rather than exiting.
  bool lastProgramKilled() const { return lastProgramKilled_; }
  // The SIGTERM or SIGHUP that came while a program ran and was passed on to it, or 0. The
  // caller is to end the program by it once it has said what it must.
  int passedOnSignal() const;
  // Gives the terminal back, writes `note` (a line for stderr, may be empty) and ends the
  // process by the passed-on signal, so that the exit status tells.
  [[noreturn]] void endByPassedOnSignal(std::string_view note);

  // The host path that a program run by this shell is given for one argument word.
  std::filesystem::path argumentHostPath(const Bytes& word) const;

 private:
  using Messages = std::function<void(std::string_view)>;
  // One command of a pipe: its input from the one before (none for the first) and its output
  // into `output`, or onto the console where it is null. Gives its status.
  int runStage(const std::vector<Bytes>& words, const Bytes* input, Bytes* output,
               const Messages& message);
  int runProgramStage(const std::vector<Bytes>& words, const Bytes* input, Bytes* output,
                      const Messages& message);
  // Writes the last command's output where ">" or ">>" sends it; the status of the writing.
  int redirect(const CommandLine& parsed, const Bytes& bytes, const Messages& message);
  std::vector<std::filesystem::path> dataDirectoryPaths() const;

  std::vector<Bytes> history_;
  std::vector<Bytes> dataDirectories_;
  bool lastProgramKilled_ = false;
  Console& console_;
  DosFileSystem& fs_;
  const Environment& environment_;
};

}  // namespace zentab
