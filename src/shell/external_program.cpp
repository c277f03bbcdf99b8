#include "shell/external_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/failure.h"
#include "base/sjis.h"
#include "dosfs/dos_path_parts.h"
#include "process/ending_signals_held.h"
#include "process/process_signals.h"
#include "shell/shell_messages.h"

namespace zentab {

namespace {

const char* const kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Whatever keeps a program from being started for lack of resources is lack of memory to
// the user; anything else about it is a bad argument.
[[noreturn]] void throwCannotStart(int error, const std::string& name) {
  bool resources = error == ENOMEM || error == EAGAIN || error == EMFILE || error == ENFILE;
  throw Failure(resources ? err::kOutOfMemory : err::kBadArgument,
                utf8ToCp932(name).value_or(name));
}

bool isExecutableFile(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored) && access(path.c_str(), X_OK) == 0;
}

std::string lowerAscii(std::string text) {
  for (char& byte : text) {
    if (byte >= 'A' && byte <= 'Z') byte += 'a' - 'A';
  }
  return text;
}

std::string hostText(const Bytes& word) {
  return cp932ToUtf8(word).value_or(word);
}

// Only "\" marks a DOS path among arguments: "/" starts options and host paths alike.
bool isDosPathArgument(const Bytes& word) {
  return startsWithDrive(word) || holdsBackslash(word);
}

// "B:\TMP\" promises a directory: the host path keeps its final separator, so that a program
// never takes it for a file TMP to create.
std::string hostArgument(const DosFileSystem& fs, const Bytes& word) {
  std::string path = fs.hostPath(word).string();
  if (withoutTrailingSeparators(word).size() != word.size() && !path.ends_with('/')) path += '/';
  return path;
}

UniqueFd memoryFile(const char* name, const std::string& program) {
  UniqueFd fd(memfd_create(name, MFD_CLOEXEC));
  if (fd.get() < 0) throwCannotStart(errno, program);
  return fd;
}

void writeAll(int fd, std::string_view bytes, const std::string& program) {
  while (!bytes.empty()) {
    ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) throwCannotStart(errno, program);
    bytes.remove_prefix(static_cast<size_t>(wrote));
  }
  lseek(fd, 0, SEEK_SET);
}

Bytes readAll(int fd) {
  Bytes result;
  lseek(fd, 0, SEEK_SET);
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    result.append(buffer, static_cast<size_t>(got));
  }
  return result;
}

// One signal's handling changed for a while and given back afterwards.
class ScopedDisposition {
 public:
  ScopedDisposition(int signalNumber, sighandler_t handler) : signalNumber_(signalNumber) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber_, &action, &saved_);
  }
  ~ScopedDisposition() { sigaction(signalNumber_, &saved_, nullptr); }
  ScopedDisposition(const ScopedDisposition&) = delete;
  ScopedDisposition& operator=(const ScopedDisposition&) = delete;

  bool wasIgnored() const { return saved_.sa_handler == SIG_IGN; }

 private:
  int signalNumber_;
  struct sigaction saved_{};
};

// While a program has the terminal, Ctrl-C and Ctrl-\ are meant for it, not for the program
// that waits for it (as system() does it).
class InterruptsIgnored {
 public:
  // What the child starts with: the default, unless whoever started us ignores the signal.
  sighandler_t forChild(int signalNumber) const {
    const ScopedDisposition& saved = signalNumber == SIGINT ? interrupt_ : quit_;
    return saved.wasIgnored() ? SIG_IGN : SIG_DFL;
  }

 private:
  ScopedDisposition interrupt_{SIGINT, SIG_IGN};
  ScopedDisposition quit_{SIGQUIT, SIG_IGN};
};

// Between fork and execve only async-signal-safe calls: everything is prepared before.
[[noreturn]] void startChild(const char* program, char* const* argv, char* const* envp,
                             const char* directory, int input, int output, int report,
                             const InterruptsIgnored& interrupts) {
  struct sigaction standard{};
  sigemptyset(&standard.sa_mask);
  for (int signalNumber : {SIGINT, SIGQUIT}) {
    standard.sa_handler = interrupts.forChild(signalNumber);
    sigaction(signalNumber, &standard, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  bool ready = (input < 0 || dup2(input, STDIN_FILENO) >= 0) &&
               (output < 0 || dup2(output, STDOUT_FILENO) >= 0) && chdir(directory) == 0;
  if (ready) execve(program, argv, envp);
  int error = errno;
  ssize_t ignored = write(report, &error, sizeof error);
  (void)ignored;
  _exit(kNotFoundStatus);
}

ExternalEnd waitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return {kNotStartedStatus, false};
  }
  if (WIFEXITED(status)) return {WEXITSTATUS(status), false};
  if (WIFSIGNALED(status)) return {128 + WTERMSIG(status), true};
  return {kNotStartedStatus, false};
}

// The child's pid is given to the signal handlers for as long as the child runs.
class EndingSignalsPassedOn {
 public:
  explicit EndingSignalsPassedOn(pid_t child) { process_signals::passEndingSignalsTo(child); }
  ~EndingSignalsPassedOn() { process_signals::passEndingSignalsTo(0); }
  EndingSignalsPassedOn(const EndingSignalsPassedOn&) = delete;
  EndingSignalsPassedOn& operator=(const EndingSignalsPassedOn&) = delete;
};

}  // namespace

std::optional<std::filesystem::path> findOnPath(const Environment& environment,
                                                const std::string& name) {
  std::string path = environment.get("PATH").value_or(kDefaultPath);
  for (const std::string& candidate : {name, lowerAscii(name)}) {
    size_t start = 0;
    while (start <= path.size()) {
      size_t end = path.find(':', start);
      if (end == std::string::npos) end = path.size();
      std::string directory = path.substr(start, end - start);
      // An empty entry would mean whatever directory the process happens to be in.
      if (!directory.empty() && isExecutableFile(std::filesystem::path(directory) / candidate)) {
        return std::filesystem::path(directory) / candidate;
      }
      start = end + 1;
    }
  }
  return std::nullopt;
}

std::optional<ExternalCommand> prepareExternal(const DosFileSystem& fs,
                                               const Environment& environment,
                                               const std::vector<Bytes>& words) {
  ExternalCommand command;
  const Bytes& name = words.at(0);
  if (holdsPathSeparator(name) || startsWithDrive(name)) {
    command.program = fs.hostPath(name);
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(command.program, ignored)) return std::nullopt;
    command.arguments.push_back(command.program.string());
  } else {
    auto found = findOnPath(environment, hostText(name));
    if (!found) return std::nullopt;
    command.program = *found;
    command.arguments.push_back(hostText(name));
  }
  for (size_t at = 1; at < words.size(); ++at) {
    const Bytes& word = words[at];
    command.arguments.push_back(isDosPathArgument(word) ? hostArgument(fs, word) : hostText(word));
  }
  return command;
}

ExternalEnd runExternal(Console& console, const DosFileSystem& fs, const Environment& environment,
                        const ExternalCommand& command, ExternalStreams streams,
                        const MessageSink& message) {
  const std::string& name = command.arguments.at(0);
  std::vector<char*> argv;
  for (const std::string& argument : command.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  std::vector<std::string> variables = environment.entries();
  std::vector<char*> envp;
  for (const std::string& variable : variables) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  std::string directory = fs.currentDirectory().string();

  UniqueFd input;
  if (streams.input != nullptr) {
    input = memoryFile("zentab-input", name);
    writeAll(input.get(), *streams.input, name);
  }
  UniqueFd output = streams.output != nullptr ? memoryFile("zentab-output", name) : UniqueFd();
  int reportPipe[2];
  if (pipe2(reportPipe, O_CLOEXEC) != 0) throwCannotStart(errno, name);
  UniqueFd reportRead(reportPipe[0]);
  UniqueFd reportWrite(reportPipe[1]);

  int startError = 0;
  ExternalEnd end;
  console.withTerminalHandedOver([&] {
    InterruptsIgnored interrupts;
    // A parent that ignores SIGCHLD would have the child reaped behind our back, and waitpid
    // could never tell how the editor ended; the child gets the default too.
    ScopedDisposition childrenReported(SIGCHLD, SIG_DFL);
    // From fork until the child is known to the handler that passes SIGTERM and SIGHUP on, so
    // that none can end us with the child left running on the terminal.
    EndingSignalsHeld held;
    pid_t child = fork();
    if (child < 0) throwCannotStart(errno, name);
    if (child == 0) {
      startChild(command.program.c_str(), argv.data(), envp.data(), directory.c_str(), input.get(),
                 output.get(), reportWrite.get(), interrupts);
    }
    EndingSignalsPassedOn passedOn(child);
    held.release();
    reportWrite.reset();
    ssize_t got;
    do {
      got = read(reportRead.get(), &startError, sizeof startError);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof startError)) startError = 0;
    end = waitFor(child);
    return end.status;
  });
  if (startError == ENOMEM || startError == E2BIG) {
    throw Failure(err::kOutOfMemory, utf8ToCp932(name).value_or(name));
  }
  if (startError != 0) {
    message(shell_text::about(shell_text::kCannotRun, utf8ToCp932(name).value_or(name)) + ": " +
            std::strerror(startError));
    return {kNotStartedStatus, false};
  }
  if (streams.output != nullptr) *streams.output += readAll(output.get());
  return end;
}

bool liesInDataDirectory(const std::filesystem::path& program,
                         const std::vector<std::filesystem::path>& dataDirectories) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  fs::path absolute = fs::absolute(program, ignored);
  fs::path resolved = fs::weakly_canonical(absolute, ignored);
  for (const fs::path& directory : dataDirectories) {
    for (const fs::path& candidate : {absolute, resolved}) {
      if (fs::equivalent(candidate.parent_path(), directory, ignored)) return true;
    }
  }
  return false;
}

std::filesystem::path argumentHostPath(const DosFileSystem& fs, const Bytes& word) {
  if (isDosPathArgument(word)) return fs.hostPath(word);
  return fs.currentDirectory() / hostText(word);
}

}  // namespace zentab
