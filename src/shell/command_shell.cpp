// runCommand: one command line, its commands run in order with byte buffers between them, as
// DOS ran pipes through temporary files. The output of the last command goes to the file of
// a redirection or else to the screen; built-ins write theirs to the console, external
// programs to the terminal itself.
#include "shell/command_shell.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/failure.h"
#include "dosfs/dos_path_parts.h"
#include "dosfs/host_errors.h"
#include "dosfs/text_writer.h"
#include "dosfs/write_all.h"
#include "process/ending_signals_held.h"
#include "process/process_signals.h"
#include "shell/builtins.h"
#include "shell/command_failure.h"
#include "shell/command_line.h"
#include "shell/external_program.h"
#include "shell/shell_messages.h"

namespace zentab {

namespace {

// A short note on what was being run, for the error report: the line's first word.
Bytes commandNote(std::string_view line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string_view::npos) return {};
  size_t end = at;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t' && end - at < 40) {
    end += characterLength(line, end);
  }
  return Bytes(line.substr(at, end - at));
}

// What a command writes starts on a line of its own, not glued to whatever the cursor stands
// behind (after a key wait, the header's clock).
void startOwnLine(Console& console) {
  if (console.screen().cursorColumn() != 1) console.printLine("");
}

void printOutput(Console& console, std::string_view output) {
  if (!output.empty()) startOwnLine(console);
  size_t start = 0;
  for (size_t at = 0; at < output.size(); ++at) {
    char byte = output[at];
    if (byte != '\r' && byte != '\n') continue;
    console.printLine(output.substr(start, at - start));
    if (byte == '\r' && at + 1 < output.size() && output[at + 1] == '\n') ++at;
    start = at + 1;
  }
  if (start < output.size()) console.print(output.substr(start));
}

int appendToFile(const DosFileSystem& fs, const Bytes& target, std::string_view bytes,
                 const MessageSink& message) {
  auto path = fs.hostPath(target);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  int error = fd < 0 ? errno : writeAll(fd, bytes);
  if (fd >= 0 && close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return 0;
  message(shell_text::about(errorMessage(errorNumberFor(error, HostAct::kWrite)), target));
  return 1;
}

// ">" gives up the file's old contents, as DOS empties it before the command runs. When the new
// ones cannot be written, the old must not stay to be read as this command's output (an old
// listing taken for the files of now); a file we may not write is kept, as DOS keeps it.
void removeStaleTarget(const DosFileSystem& fs, const Bytes& target) {
  auto path = fs.findHostPath(target);
  std::error_code ignored;
  if (!path || !std::filesystem::is_regular_file(*path, ignored)) return;
  if (faccessat(AT_FDCWD, path->c_str(), W_OK, AT_EACCESS) == 0) unlink(path->c_str());
}

}  // namespace

CommandShell::CommandShell(Console& console, DosFileSystem& fs, const Environment& environment)
    : console_(console), fs_(fs), environment_(environment) {}

void CommandShell::refuseOverlong(const Bytes& line) const {
  if (line.size() > kMaxLineBytes) throw Failure(err::kBadArgument, commandNote(line));
}

void CommandShell::setDataDirectories(std::vector<Bytes> dosDirectories) {
  dataDirectories_ = std::move(dosDirectories);
}

int CommandShell::passedOnSignal() const {
  return process_signals::passedOnSignal();
}

void CommandShell::endByPassedOnSignal(std::string_view note) {
  int signalNumber = passedOnSignal();
  console_.releaseConsole();
  if (!note.empty()) {
    std::fwrite(note.data(), 1, note.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  process_signals::endBySignal(signalNumber == 0 ? SIGTERM : signalNumber);
}

std::filesystem::path CommandShell::argumentHostPath(const Bytes& word) const {
  return zentab::argumentHostPath(fs_, word);
}

std::vector<std::filesystem::path> CommandShell::dataDirectoryPaths() const {
  std::vector<std::filesystem::path> paths;
  for (const Bytes& directory : dataDirectories_) {
    // An empty TMP names no directory: the working copy goes where the program was started.
    if (directory.empty()) continue;
    if (auto path = fs_.findHostPath(withoutTrailingSeparators(directory))) {
      paths.push_back(*path);
    }
  }
  return paths;
}

int CommandShell::runCommand(const Bytes& line) {
  history_.push_back(line);
  refuseOverlong(line);
  lastProgramKilled_ = false;
  const MessageSink message = [this](std::string_view text) {
    startOwnLine(console_);
    console_.printLine(text);
  };

  CommandLine parsed = parseCommandLine(line);
  if (!parsed.valid) {
    message(shell_text::kSyntaxError);
    return 1;
  }
  bool redirected = parsed.redirection != Redirection::None;
  Bytes piped;
  int status = 0;
  for (size_t index = 0; index < parsed.stages.size(); ++index) {
    bool last = index + 1 == parsed.stages.size();
    lastProgramKilled_ = false;
    Bytes output;
    status = runStage(parsed.stages[index], index > 0 ? &piped : nullptr,
                      last && !redirected ? nullptr : &output, message);
    piped = std::move(output);
  }
  if (int written = redirect(parsed, piped, message); written != 0) status = written;
  return status;
}

int CommandShell::runStage(const std::vector<Bytes>& words, const Bytes* input, Bytes* output,
                           const MessageSink& message) {
  const Builtin* builtin = findBuiltin(words.front());
  if (builtin == nullptr) return runProgramStage(words, input, output, message);
  std::vector<Bytes> arguments(words.begin() + 1, words.end());
  const std::string_view in = input != nullptr ? std::string_view(*input) : std::string_view();
  Bytes written;
  BuiltinContext context{fs_, arguments, in, written, message};
  // Built-ins run in-process and may be renaming or copying: an ending signal waits for
  // them. External programs run without the hold, which they would inherit.
  EndingSignalsHeld held;
  int status = runBuiltin(*builtin, context);
  if (output == nullptr) {
    printOutput(console_, written);
  } else {
    *output = std::move(written);
  }
  return status;
}

int CommandShell::runProgramStage(const std::vector<Bytes>& words, const Bytes* input,
                                  Bytes* output, const MessageSink& message) {
  const auto reportFailure = [&](const Failure& failure) { message(failure.message()); };
  std::optional<ExternalCommand> command;
  int status = runReportingFailure(
      [&] {
        command = prepareExternal(fs_, environment_, words);
        return 0;
      },
      reportFailure);
  if (status != 0) return status;
  if (!command) {
    message(shell_text::about(shell_text::kBadCommand, words.front()));
    return kNotFoundStatus;
  }
  // A reply, a working copy or the PAD may carry an execute bit and a "#!" line; a setting
  // gone wrong (an empty CPCMD) must not turn it into a program.
  if (liesInDataDirectory(command->program, dataDirectoryPaths())) {
    message(shell_text::about(shell_text::kNotAProgram, words.front()));
    return kNotStartedStatus;
  }
  ExternalStreams streams{input, output};
  ExternalEnd end = runExternal(console_, fs_, environment_, *command, streams, message);
  lastProgramKilled_ = end.killed;
  return end.status;
}

int CommandShell::redirect(const CommandLine& parsed, const Bytes& bytes,
                           const MessageSink& message) {
  const auto reportFailure = [&](const Failure& failure) { message(failure.message()); };
  if (parsed.redirection == Redirection::Replace) {
    int written = runReportingFailure(
        [&] {
          EndingSignalsHeld held;
          // A command's output, such as the listing that every list build makes anew and reads
          // back at once: it must replace the old one whole, but need not wait for the disk.
          AtomicFileWriter writer(fs_, parsed.target, AtomicFileWriter::Durability::kScratch);
          writer.write(bytes);
          writer.commit();
          return 0;
        },
        reportFailure);
    if (written != 0) removeStaleTarget(fs_, parsed.target);
    return written;
  }
  if (parsed.redirection == Redirection::Append) {
    return runReportingFailure(
        [&] {
          EndingSignalsHeld held;
          return appendToFile(fs_, parsed.target, bytes, message);
        },
        reportFailure);
  }
  return 0;
}

}  // namespace zentab
