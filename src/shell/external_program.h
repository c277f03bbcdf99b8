// Programs outside the interpreter: found by DOS path or on PATH, given host paths for their
// DOS-path arguments, started with fork and execve (never through a shell) on the terminal
// the console hands over, and waited for.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/environment.h"
#include "console/console.h"
#include "dosfs/dos_file_system.h"
#include "shell/builtins.h"
#include "shell/command_shell.h"

namespace zentab {

struct ExternalCommand {
  std::filesystem::path program;
  std::vector<std::string> arguments;  // argv, its first the program's name
};

inline constexpr int kNotFoundStatus = CommandShell::kProgramNotFound;
inline constexpr int kNotStartedStatus = CommandShell::kProgramNotStarted;

// The program of the first word and the host form of every argument. A first word with a
// path separator or a drive is a DOS path; any other is looked up on PATH, as written and
// then in lower case. Arguments that hold a "\" or start with a drive are DOS paths and
// become host paths (a final separator kept); the others go as they are, in UTF-8 where they
// convert from CP932.
// nullopt when there is no such program. Failures of the file system travel on.
std::optional<ExternalCommand> prepareExternal(const DosFileSystem& fs,
                                               const Environment& environment,
                                               const std::vector<Bytes>& words);

// Whether a program file lies in one of the directories (host paths) whose files are data,
// never programs, whatever their mode; links are followed.
bool liesInDataDirectory(const std::filesystem::path& program,
                         const std::vector<std::filesystem::path>& dataDirectories);

// The host path that a program is given for one argument word: a DOS-path word as the file
// system resolves it, any other as the word itself, relative to the current directory.
std::filesystem::path argumentHostPath(const DosFileSystem& fs, const Bytes& word);

// The file PATH gives for a name: exactly as written first, then in lower case.
std::optional<std::filesystem::path> findOnPath(const Environment& environment,
                                                const std::string& name);

// Where the program reads and writes: null for the terminal, else the bytes given to its
// standard input and the buffer that receives its standard output.
struct ExternalStreams {
  const Bytes* input = nullptr;
  Bytes* output = nullptr;
};

struct ExternalEnd {
  int status = 0;       // the exit status, 128 + the signal for one killed by a signal
  bool killed = false;  // ended by a signal, not by an exit status
};

// Runs the program in the current directory of `fs` with the environment's variables and
// gives back how it ended. A program that cannot be started says so through `message` and
// gives kNotStartedStatus. Lack of memory to start it is Failure(err::kOutOfMemory). While it
// runs, SIGTERM and SIGHUP are passed on to it (process_signals::passedOnSignal tells).
ExternalEnd runExternal(Console& console, const DosFileSystem& fs, const Environment& environment,
                        const ExternalCommand& command, ExternalStreams streams,
                        const MessageSink& message);

}  // namespace zentab
