// CPU time of the program's key wait on a real terminal: a child process on a pseudo-terminal
// draws the header and waits for a key (the clock in the header running) for ten seconds;
// its processor time over that wait is reported as cpu_percent, which must stay below 1.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "app/main_flow.h"
#include "console/console.h"
#include "console/screen_frame.h"
#include "terminal/terminal_device.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWait = std::chrono::seconds(10);

struct WaitCost {
  long long cpuUs = 0;
  long long wallUs = 0;
};

long long cpuMicros() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1'000'000LL + usage.ru_utime.tv_usec +
         usage.ru_stime.tv_usec;
}

[[noreturn]] void waitingChild(int resultFd) {
  setenv("TERM", "xterm-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  zentab::TerminalDevice device;
  zentab::Console console(device);
  console.takeConsole();
  zentab::showHeader(console, zentab::kTitle);
  WaitCost cost;
  long long cpuBefore = cpuMicros();
  auto wallBefore = Clock::now();
  zentab::waitForKey(console);
  cost.cpuUs = cpuMicros() - cpuBefore;
  cost.wallUs =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - wallBefore).count();
  console.releaseConsole();
  ssize_t written = write(resultFd, &cost, sizeof cost);
  _exit(written == sizeof cost ? 0 : 1);
}

// Reads what the child draws (it would block on a full terminal otherwise) until `until`.
void drain(int master, Clock::time_point until) {
  char buffer[4096];
  for (auto now = Clock::now(); now < until; now = Clock::now()) {
    pollfd terminal{master, POLLIN, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
    if (poll(&terminal, 1, static_cast<int>(left) + 1) > 0 &&
        read(master, buffer, sizeof buffer) <= 0) {
      return;
    }
  }
}

void BM_IdleKeyWait(benchmark::State& state) {
  for (auto _ : state) {
    int result[2];
    if (pipe(result) != 0) {
      state.SkipWithError("pipe failed");
      return;
    }
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) {
      state.SkipWithError("forkpty failed");
      return;
    }
    if (child == 0) {
      close(result[0]);
      waitingChild(result[1]);
    }
    close(result[1]);
    drain(master, Clock::now() + kWait);
    ssize_t typed = write(master, "q", 1);
    drain(master, Clock::now() + std::chrono::seconds(2));
    WaitCost cost;
    bool complete = typed == 1 && read(result[0], &cost, sizeof cost) == sizeof cost;
    int status = 0;
    waitpid(child, &status, 0);
    close(result[0]);
    close(master);
    if (!complete || cost.wallUs <= 0) {
      state.SkipWithError("the waiting child gave no result");
      return;
    }
    double percent = 100.0 * static_cast<double>(cost.cpuUs) / static_cast<double>(cost.wallUs);
    state.counters["cpu_percent"] = percent;
    state.counters["wait_s"] = static_cast<double>(cost.wallUs) / 1e6;
    if (percent >= 1.0) state.SkipWithError("the key wait used 1% of a core or more");
  }
}

BENCHMARK(BM_IdleKeyWait)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
