/*
 * Finds the file calls a program makes between two marks and kills it at a chosen one. Two methods
 * do this behind one interface: strace injects SIGKILL at a call, or a preloaded library is told
 * through the environment which call to die at. chooseKillMethod starts a probe run to see which
 * of them works here before it hands one out. With either, a run without a kill lists the points,
 * and killAt then takes a point by its place in that list, starting from 1. Every run goes through
 * runToEnd, which returns once the program and what it left behind have ended.
 */
#include "killpoint/kill_method.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>

namespace zentab::killpoint {
namespace {

namespace fs = std::filesystem;

// The calls that act on files: every call with a path, and those on a descriptor that read,
// write, sync, lock, list or close it.
constexpr const char* kFileCalls =
    "%file,read,write,pread64,pwrite64,readv,writev,close,fsync,fdatasync,ftruncate,"
    "fallocate,fchmod,fchown,flock,fstat,getdents64,lseek,copy_file_range,sendfile";

std::vector<std::string> readLines(const fs::path& path) {
  // A file that cannot be opened gives an empty list, which the callers treat as a run that never
  // reached its mark.
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string describe(int status) {
  if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  // Reached by a status that is neither an exit nor a signal, such as the -1 that runToEnd returns
  // when fork fails.
  return "ended oddly";
}

bool killedBySigkill(int status) {
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// strace's record of one run: each traced call's name, and where the marks are.
struct Trace {
  // The marks below are indexes into this list, and -1 means that the mark was not seen.
  std::vector<std::string> calls;
  long arm = -1;
  long done = -1;
  bool killed = false;
};

Trace readTrace(const fs::path& path) {
  Trace trace;
  for (const std::string& line : readLines(path)) {
    if (line.rfind("+++ killed by SIGKILL", 0) == 0) trace.killed = true;
    // A call's line starts with its lower-case name. This passes over strace's own lines, which
    // start with "+++" or "---".
    if (line.empty() || line[0] < 'a' || line[0] > 'z') continue;
    size_t paren = line.find('(');
    if (paren == std::string::npos) continue;
    // The first sighting counts, and the index is taken before the call is added, so it is the
    // place of the marking call itself.
    if (line.find(kArmPath) != std::string::npos && trace.arm < 0) {
      trace.arm = static_cast<long>(trace.calls.size());
    }
    if (line.find(kDonePath) != std::string::npos && trace.done < 0) {
      trace.done = static_cast<long>(trace.calls.size());
    }
    trace.calls.push_back(line.substr(0, paren));
  }
  return trace;
}

// Depends on order: count fills points_, and killAt reads it. Before a successful count, every
// point is refused as "no such point".
class StraceMethod : public KillMethod {
 public:
  StraceMethod(fs::path strace, fs::path trace)
      : strace_(std::move(strace)), trace_(std::move(trace)) {}
  std::string name() const override { return "strace"; }

  std::optional<std::vector<std::string>> count(const RunCommand& run, std::string& why) override {
    int status = runToEnd(traced(run, {}));
    Trace trace = readTrace(trace_);
    // Points from a run that failed or missed a mark would not match the later runs, so such a run
    // gives none and says why.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || trace.arm < 0 || trace.done < 0) {
      why = "the run without a kill " + describe(status) +
            (trace.arm < 0    ? ", before its mark"
             : trace.done < 0 ? ", before its end"
                              : "");
      return std::nullopt;
    }
    // strace counts each call by itself: the Nth call after the mark is the kth of its name.
    points_.clear();
    std::map<std::string, int> seen;
    std::vector<std::string> names;
    // Calls up to the mark are counted but are no points, because strace's count starts with the
    // program. For openat, read, mark, openat, write, done, arm is 2 and done is 5, and the points
    // are the second openat and the first write. The done mark itself is left out.
    for (long index = 0; index < trace.done; ++index) {
      int nth = ++seen[trace.calls[static_cast<size_t>(index)]];
      if (index <= trace.arm) continue;
      points_.push_back({trace.calls[static_cast<size_t>(index)], nth});
      names.push_back(trace.calls[static_cast<size_t>(index)]);
    }
    return names;
  }

  Killed killAt(const RunCommand& run, int point) override {
    Killed result;
    if (point < 1 || point > static_cast<int>(points_.size())) {
      result.how = "no such point";
      return result;
    }
    const auto& [call, nth] = points_[static_cast<size_t>(point - 1)];
    int status =
        runToEnd(traced(run, "--inject=" + call + ":signal=KILL:when=" + std::to_string(nth)));
    Trace trace = readTrace(trace_);
    // strace ends by the same signal as the program it traced, so the status alone would not tell
    // the two apart. The trace's own line shows that it was the program that was killed.
    result.killed = killedBySigkill(status) && trace.killed;
    result.how = describe(status);
    if (trace.arm >= 0) {
      // With the mark at index 2 and five calls recorded, 5 - 2 - 1 = 2 calls came after it.
      // Without a mark the field keeps its default.
      result.callsAfterMark =
          static_cast<int>(trace.calls.size()) - static_cast<int>(trace.arm) - 1;
      if (!trace.calls.empty()) result.call = trace.calls.back();
    }
    return result;
  }

 private:
  RunCommand traced(const RunCommand& run, const std::string& inject) const {
    RunCommand command = run;
    // -o keeps the trace out of the run's log, where stderr goes. There is no -f, so calls made by
    // programs that the run starts, such as the editor, are not in the trace and shift no counts.
    std::vector<std::string> argv = {strace_.string(), "-o", trace_.string(), "-e",
                                     std::string("trace=") + kFileCalls};
    if (!inject.empty()) argv.push_back(inject);
    // Ends strace's own options, so that the words after it are taken as the program and its
    // arguments.
    argv.push_back("--");
    argv.insert(argv.end(), run.argv.begin(), run.argv.end());
    command.argv = argv;
    return command;
  }

  fs::path strace_;
  fs::path trace_;
  std::vector<std::pair<std::string, int>> points_;
};

// Keeps no list of points: the library does the counting in each run, and the log shows what it
// counted. Point 0 means a run without a kill.
class PreloadMethod : public KillMethod {
 public:
  PreloadMethod(fs::path shim, fs::path log) : shim_(std::move(shim)), log_(std::move(log)) {}
  std::string name() const override { return "preload"; }

  std::optional<std::vector<std::string>> count(const RunCommand& run, std::string& why) override {
    // A log from an earlier run would be read as this one's if the library did not load and wrote
    // nothing.
    fs::remove(log_);
    int status = runToEnd(preloaded(run, 0));
    std::vector<std::string> lines = readLines(log_);
    // The last line must be "done", which shows that the run got to its end mark. It is no call
    // and is dropped before the names are returned.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || lines.empty() || lines.back() != "done") {
      why = "the run without a kill " + describe(status) +
            (lines.empty() ? ", before its mark" : ", before its end");
      return std::nullopt;
    }
    lines.pop_back();
    return lines;
  }

  Killed killAt(const RunCommand& run, int point) override {
    fs::remove(log_);
    int status = runToEnd(preloaded(run, point));
    std::vector<std::string> lines = readLines(log_);
    Killed result;
    result.killed = killedBySigkill(status);
    result.how = describe(status);
    result.callsAfterMark = static_cast<int>(lines.size());
    if (!lines.empty()) result.call = lines.back();
    return result;
  }

 private:
  RunCommand preloaded(const RunCommand& run, int point) const {
    RunCommand command = run;
    command.environment.push_back({"LD_PRELOAD", shim_.string()});
    command.environment.push_back({"ZENTAB_KILLPOINT_LOG", log_.string()});
    if (point > 0) command.environment.push_back({"ZENTAB_KILLPOINT_AT", std::to_string(point)});
    // A run built with AddressSanitizer takes a preloaded library before its own run-time.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Options already set are kept and this one is added behind a colon, so "a=1" becomes
    // "a=1:verify_asan_link_order=0".
    command.environment.push_back(
        {"ASAN_OPTIONS",
         std::string(asan ? asan : "") + (asan ? ":" : "") + "verify_asan_link_order=0"});
    return command;
  }

  fs::path shim_;
  fs::path log_;
};

std::optional<fs::path> onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The <= lets an empty entry at the end of PATH be looked at too; it gives the bare name, which
  // is relative to the current directory. For "/usr/bin:/bin", 13 characters long, start goes 0,
  // 9, 14 and the loop ends.
  while (start <= rest.size()) {
    size_t end = rest.find(':', start);
    if (end == std::string::npos) end = rest.size();
    fs::path candidate = fs::path(rest.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

// Waits first for the run itself, whose status it returns, and then for every other child of this
// process. A caller must therefore have no child of its own whose status it still needs, as it
// would be reaped here.
int runToEnd(const RunCommand& run) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // Set in the child, after the fork, so the tool's own environment stays as it was for the next
    // run.
    for (const auto& [name, value] : run.environment) setenv(name.c_str(), value.c_str(), 1);
    // Opened for appending, so that successive runs add to one log. O_CLOEXEC closes this
    // descriptor at the exec, while the copies dup2 makes on 1 and 2 stay open.
    int log = open(run.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    std::vector<char*> argv;
    for (const std::string& word : run.argv) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // execv does not search PATH, so the first word must be a path to the program. It returns only
    // on failure, and the caller then sees an exit with 127.
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A run killed just after it started its editor leaves the editor running, and it may still
  // save: what it does belongs to the state the kill left, so it is waited for (the tool is
  // the subreaper of the runs' orphans).
  while (wait(nullptr) > 0 || errno == EINTR) {
  }
  return status;
}

// Returns null when no method works, with the reasons in why; on success why is left alone. With
// "auto", strace is tried first and the preloaded library second, and the notes of both failures
// are joined.
std::unique_ptr<KillMethod> chooseKillMethod(const std::string& wanted, const fs::path& tool,
                                             const fs::path& shim, const fs::path& work,
                                             std::string& why) {
  const RunCommand probe{{tool.string(), "--probe"}, {}, work / "probe.log"};
  std::string notes;
  if (wanted == "strace" || wanted == "auto") {
    auto strace = onPath("strace");
    if (!strace) {
      notes += "strace is not installed; ";
    } else {
      RunCommand traced = probe;
      // The trace is thrown away, because just the probe's exit status decides here.
      traced.argv = {strace->string(), "-o", "/dev/null",   "-e",
                     "trace=access",   "--", tool.string(), "--probe"};
      traced.environment.push_back({"ZENTAB_KILLPOINT_PROBE_EXPECT", "fail"});
      int status = runToEnd(traced);
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return std::make_unique<StraceMethod>(*strace, work / "trace");
      }
      notes +=
          "strace cannot trace here (" + describe(status) + ", see " + probe.log.string() + "); ";
    }
  }
  if (wanted == "preload" || wanted == "auto") {
    RunCommand preloaded = probe;
    preloaded.environment = {{"LD_PRELOAD", shim.string()},
                             {"ZENTAB_KILLPOINT_PROBE", "1"},
                             {"ZENTAB_KILLPOINT_PROBE_EXPECT", "pass"}};
    const char* asan = std::getenv("ASAN_OPTIONS");
    preloaded.environment.push_back(
        {"ASAN_OPTIONS",
         std::string(asan ? asan : "") + (asan ? ":" : "") + "verify_asan_link_order=0"});
    int status = runToEnd(preloaded);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      return std::make_unique<PreloadMethod>(shim, work / "calls.log");
    }
    notes +=
        "the preloaded library " + shim.string() + " did not take (" + describe(status) + "); ";
  }
  // A name that matches neither branch has run no probe, so there are no notes yet to overwrite.
  if (wanted != "strace" && wanted != "preload" && wanted != "auto") notes = "unknown method; ";
  // Each note ends in "; ", and the last two characters are cut off: "unknown method; " becomes
  // "unknown method". The size check keeps the unsigned subtraction from wrapping.
  why = notes.substr(0, notes.size() > 2 ? notes.size() - 2 : 0);
  return nullptr;
}

}  // namespace zentab::killpoint
