// One program on a pseudo-terminal of 80x25: keys in, the program's own bytes out, each read
// stamped as it arrives. No terminal emulator: a redraw ends where the bytes fall quiet.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

std::int64_t steadyNs();
std::int64_t realNs();

struct Launch {
  std::vector<std::string> argv;
  std::string directory;
  std::vector<std::string> environment;  // NAME=VALUE, the whole environment
};

struct Reply {
  bool ok = false;
  std::int64_t latencyNs = 0;  // from the key (or the start) to the last byte of the burst
  std::size_t bytes = 0;
};

struct Usage {
  long maxRssKiB = 0;
  int status = 0;
};

class PtySession {
 public:
  explicit PtySession(const Launch& launch);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  pid_t pid() const { return pid_; }
  int fd() const { return master_; }
  std::int64_t startedNs() const { return startedNs_; }
  const std::string& output() const { return output_; }

  // Reads what is there without waiting; returns the number of bytes read.
  std::size_t drain();
  // One read after a poll of at most `timeoutMs`; 0 on quiet, -1 at the end of the program.
  long readSome(int timeoutMs);
  void send(const std::string& keys);

  // Sends `keys` (nothing when empty) and waits for the burst they cause: at least one byte,
  // every text of `expect` somewhere in the burst, then `quietMs` without a byte. Measured
  // from the key, or from the start of the program when `fromStart`.
  Reply exchange(const std::string& keys, const std::vector<std::string>& expect, int quietMs,
                 int timeoutMs, bool fromStart = false);

  // CPU time of every thread so far, from the scheduler's own account.
  std::int64_t cpuNs() const;
  // Ends the program (SIGTERM, then SIGKILL) unless it has ended, and reports its peak memory.
  Usage finish(int graceMs = 2000);

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::int64_t startedNs_ = 0;
  std::int64_t lastReadNs_ = 0;
  std::string output_;
  bool reaped_ = false;
  Usage usage_;
};

// Every program started from now on runs on the cores 0 to `cores` - 1 only (0: anywhere).
void pinProgramsTo(int cores);

struct Run {
  std::int64_t ns = -1;  // the wall time, or -1 when the program failed
  long maxRssKiB = 0;    // the largest of the program and the children it waited for
};

// A program run to its end without a terminal. An exit status up to `okStatus` counts as
// success (grep -c says 1 when nothing matched).
Run runToEnd(const Launch& launch, const std::string& standardOutput = "/dev/null",
             int okStatus = 0);

std::int64_t cpuNsOf(pid_t pid);

}  // namespace bench
