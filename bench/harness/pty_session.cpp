#include "pty_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace bench {

namespace {

std::int64_t nsOf(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

std::vector<char*> pointers(const std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (const auto& text : texts) result.push_back(const_cast<char*>(text.c_str()));
  result.push_back(nullptr);
  return result;
}

bool containsAll(const std::string& text, std::size_t from, const std::vector<std::string>& all) {
  for (const auto& wanted : all) {
    if (text.find(wanted, from) == std::string::npos) return false;
  }
  return true;
}

int pinnedCores = 0;

// In the child, before it becomes the program.
void pinSelf() {
  if (pinnedCores <= 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int core = 0; core < pinnedCores; ++core) CPU_SET(core, &set);
  if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(125);
}

}  // namespace

void pinProgramsTo(int cores) {
  pinnedCores = cores;
}

std::int64_t steadyNs() {
  return nsOf(CLOCK_MONOTONIC);
}
std::int64_t realNs() {
  return nsOf(CLOCK_REALTIME);
}

PtySession::PtySession(const Launch& launch) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  auto argv = pointers(launch.argv);
  auto envp = pointers(launch.environment);
  startedNs_ = steadyNs();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    pinSelf();
    if (!launch.directory.empty() && chdir(launch.directory.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
}

PtySession::~PtySession() {
  finish(500);
  if (master_ >= 0) close(master_);
}

std::size_t PtySession::drain() {
  std::size_t total = 0;
  for (long got; (got = readSome(0)) > 0;) total += static_cast<std::size_t>(got);
  return total;
}

long PtySession::readSome(int timeoutMs) {
  pollfd terminal{master_, POLLIN, 0};
  int ready = poll(&terminal, 1, timeoutMs);
  if (ready <= 0) return 0;
  char buffer[65536];
  ssize_t got = read(master_, buffer, sizeof buffer);
  if (got <= 0) return -1;  // EIO once the program has closed the terminal
  lastReadNs_ = steadyNs();
  const std::size_t before = output_.size();
  output_.append(buffer, static_cast<std::size_t>(got));
  // A terminal answers a request for the cursor's position at once; ZENTAB asks it at start,
  // after writing an ambiguous-width character at line 2, column 1. The answer is a narrow
  // terminal's: the cursor one column on.
  if (output_.find("\x1b[6n", before < 3 ? 0 : before - 3) != std::string::npos) send("\x1b[2;2R");
  return got;
}

void PtySession::send(const std::string& keys) {
  std::size_t done = 0;
  while (done < keys.size()) {
    ssize_t put = write(master_, keys.data() + done, keys.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw std::runtime_error("cannot write to the terminal");
    done += static_cast<std::size_t>(put);
  }
}

Reply PtySession::exchange(const std::string& keys, const std::vector<std::string>& expect,
                           int quietMs, int timeoutMs, bool fromStart) {
  drain();
  const std::size_t from = fromStart ? 0 : output_.size();
  const std::int64_t sent = fromStart ? startedNs_ : steadyNs();
  if (!keys.empty()) send(keys);
  const std::int64_t deadline = sent + timeoutMs * 1'000'000LL;
  std::int64_t last = 0;
  bool complete = false;
  if (fromStart && !output_.empty()) {
    last = lastReadNs_;
    complete = containsAll(output_, from, expect);
  }
  Reply reply;
  for (;;) {
    std::int64_t now = steadyNs();
    if (now >= deadline) break;
    int wait = static_cast<int>((deadline - now) / 1'000'000) + 1;
    if (complete) wait = std::min<int>(wait, quietMs);
    long got = readSome(wait);
    if (got > 0) {
      last = steadyNs();
      complete = containsAll(output_, from, expect);
      continue;
    }
    if (got < 0) break;
    if (complete) {
      reply.ok = true;
      break;
    }
  }
  if (!reply.ok && complete) reply.ok = true;  // the program ended right after its last byte
  reply.bytes = output_.size() - from;
  reply.latencyNs = last > 0 ? last - sent : 0;
  return reply;
}

std::int64_t PtySession::cpuNs() const {
  return cpuNsOf(pid_);
}

Usage PtySession::finish(int graceMs) {
  if (reaped_ || pid_ <= 0) return usage_;
  rusage used{};
  int status = 0;
  auto reap = [&](int options) {
    pid_t got = wait4(pid_, &status, options, &used);
    if (got == pid_) {
      reaped_ = true;
      usage_.maxRssKiB = used.ru_maxrss;
      usage_.status = status;
    }
    return reaped_;
  };
  if (reap(WNOHANG)) return usage_;
  kill(pid_, SIGTERM);
  for (std::int64_t until = steadyNs() + graceMs * 1'000'000LL; steadyNs() < until;) {
    // The program may write its last screen on the way out; reading keeps it from blocking.
    readSome(10);
    if (reap(WNOHANG)) return usage_;
  }
  kill(pid_, SIGKILL);
  reap(0);
  return usage_;
}

std::int64_t cpuNsOf(pid_t pid) {
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::int64_t total = 0;
  DIR* directory = opendir(tasks.c_str());
  if (directory == nullptr) return -1;
  while (dirent* entry = readdir(directory)) {
    if (entry->d_name[0] == '.') continue;
    std::string path = tasks + "/" + entry->d_name + "/schedstat";
    if (FILE* file = std::fopen(path.c_str(), "r")) {
      long long onCpu = 0;
      if (std::fscanf(file, "%lld", &onCpu) == 1) total += onCpu;
      std::fclose(file);
    }
  }
  closedir(directory);
  return total;
}

Run runToEnd(const Launch& launch, const std::string& standardOutput, int okStatus) {
  auto argv = pointers(launch.argv);
  auto envp = pointers(launch.environment);
  const std::int64_t started = steadyNs();
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    pinSelf();
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(126);
    if (!launch.directory.empty() && chdir(launch.directory.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  rusage used{};
  wait4(child, &status, 0, &used);
  Run run;
  if (WIFEXITED(status) && WEXITSTATUS(status) <= okStatus) run.ns = steadyNs() - started;
  run.maxRssKiB = used.ru_maxrss;
  return run;
}

}  // namespace bench
