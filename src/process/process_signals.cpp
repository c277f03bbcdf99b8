#include "process/process_signals.h"

#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace zentab::process_signals {
namespace {

constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL};
constexpr size_t kSignalCount = kEndingSignals.size() + kCrashSignals.size();

struct SavedTerminal {
  int fd = -1;
  termios modes{};
};

// The one piece of global state in the program: a signal handler gets no argument, so what
// it restores has to be reachable from a static. Everything in it is plain data that the
// handler reads with async-signal-safe calls only; the reset text is published by setting
// its length last and withdrawn by setting the length to 0 first.
struct RestoreState {
  std::array<SavedTerminal, 2> terminals;
  char resetText[512];
  volatile sig_atomic_t resetLength = 0;
  std::array<struct sigaction, kSignalCount> previous{};
  std::array<bool, kSignalCount> handled{};
  bool installed = false;
  // The external program that SIGTERM and SIGHUP are passed on to, and the handlers they had.
  volatile pid_t child = 0;
  volatile sig_atomic_t passedOn = 0;
  std::array<struct sigaction, kEndingSignals.size()> beforePassing{};
  std::array<bool, kEndingSignals.size()> passing{};
  struct sigaction previousStop{};
  bool stopHandled = false;
  volatile sig_atomic_t continued = 0;
  // The holds of the ending signals, counted for the tests (handlers never read them).
  int holdsOpen = 0;
  int holdsTaken = 0;
};
RestoreState state;

int signalAt(size_t index) {
  return index < kEndingSignals.size() ? kEndingSignals[index]
                                       : kCrashSignals[index - kEndingSignals.size()];
}

void restoreAndReraise(int signalNumber) {
  int savedErrno = errno;
  for (const SavedTerminal& terminal : state.terminals) {
    if (terminal.fd >= 0) tcsetattr(terminal.fd, TCSANOW, &terminal.modes);
  }
  sig_atomic_t length = state.resetLength;
  if (length > 0) {
    ssize_t ignored = write(STDOUT_FILENO, state.resetText, static_cast<size_t>(length));
    (void)ignored;
  }
  // SA_RESETHAND has put back the default action and SA_NODEFER lets it act at once.
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
  errno = savedErrno;
}

bool isPassedOn(int signalNumber) {
  return signalNumber == SIGTERM || signalNumber == SIGHUP;
}

void passOn(int signalNumber) {
  int savedErrno = errno;
  pid_t child = state.child;
  if (child > 0) {
    kill(child, signalNumber);
    if (state.passedOn == 0) state.passedOn = signalNumber;
  } else {
    restoreAndReraise(signalNumber);
  }
  errno = savedErrno;
}

void installStop();

// Ctrl-Z while the program holds the terminal (a published reset text says it does): the
// terminal as it was at the start while stopped, the program's modes again on SIGCONT.
void stopAndContinue(int) {
  int savedErrno = errno;
  bool held = state.resetLength > 0;
  std::array<termios, 2> programModes{};
  std::array<bool, 2> saved{};
  if (held) {
    // Standard input and output are mostly one terminal: read both before changing either.
    for (size_t i = 0; i < state.terminals.size(); ++i) {
      int fd = state.terminals[i].fd;
      saved[i] = fd >= 0 && tcgetattr(fd, &programModes[i]) == 0;
    }
    for (const SavedTerminal& terminal : state.terminals) {
      if (terminal.fd >= 0) tcsetattr(terminal.fd, TCSANOW, &terminal.modes);
    }
    ssize_t ignored = write(STDOUT_FILENO, state.resetText, static_cast<size_t>(state.resetLength));
    (void)ignored;
  }
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop, before;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, &before);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigprocmask(SIG_SETMASK, &before, nullptr);
  installStop();
  if (held) {
    for (size_t i = 0; i < state.terminals.size(); ++i) {
      if (saved[i]) tcsetattr(state.terminals[i].fd, TCSADRAIN, &programModes[i]);
    }
    state.continued = 1;
  }
  errno = savedErrno;
}

void installStop() {
  struct sigaction action{};
  action.sa_handler = stopAndContinue;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
}

}  // namespace

bool takeContinued() {
  if (state.continued == 0) return false;
  state.continued = 0;
  return true;
}

void passEndingSignalsTo(pid_t child) {
  if (!state.installed) return;
  struct sigaction forward{};
  forward.sa_handler = passOn;
  sigemptyset(&forward.sa_mask);
  forward.sa_flags = SA_RESTART;
  if (child > 0) state.child = child;
  for (size_t i = 0; i < kEndingSignals.size(); ++i) {
    int signalNumber = signalAt(i);
    if (!state.handled[i] || !isPassedOn(signalNumber)) continue;
    if (child > 0 && !state.passing[i]) {
      state.passing[i] = sigaction(signalNumber, &forward, &state.beforePassing[i]) == 0;
    } else if (child <= 0 && state.passing[i]) {
      sigaction(signalNumber, &state.beforePassing[i], nullptr);
      state.passing[i] = false;
    }
  }
  if (child <= 0) state.child = 0;
}

int passedOnSignal() {
  return state.passedOn;
}

void install() {
  if (state.installed) return;
  size_t slot = 0;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    SavedTerminal& terminal = state.terminals[slot++];
    terminal.fd = isatty(fd) && tcgetattr(fd, &terminal.modes) == 0 ? fd : -1;
  }
  struct sigaction action{};
  action.sa_handler = restoreAndReraise;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (size_t i = 0; i < kSignalCount; ++i) {
    int signalNumber = signalAt(i);
    state.handled[i] = false;
    if (sigaction(signalNumber, nullptr, &state.previous[i]) != 0) continue;
    // An ending signal that whoever started us ignores (nohup, a background job) stays
    // ignored.
    bool ending = i < kEndingSignals.size();
    if (ending && state.previous[i].sa_handler == SIG_IGN) continue;
    state.handled[i] = sigaction(signalNumber, &action, nullptr) == 0;
  }
  // Where stopping is ignored (no job control) it stays so, as ncurses would leave it.
  state.stopHandled = sigaction(SIGTSTP, nullptr, &state.previousStop) == 0 &&
                      state.previousStop.sa_handler == SIG_DFL;
  if (state.stopHandled) installStop();
  state.installed = true;
}

void setResetText(std::string_view text) {
  state.resetLength = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  size_t length = std::min(text.size(), sizeof state.resetText);
  if (length > 0) std::memcpy(state.resetText, text.data(), length);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  state.resetLength = static_cast<sig_atomic_t>(length);
}

void uninstall() {
  if (!state.installed) return;
  state.resetLength = 0;
  for (size_t i = 0; i < kSignalCount; ++i) {
    if (state.handled[i]) sigaction(signalAt(i), &state.previous[i], nullptr);
    state.handled[i] = false;
  }
  if (state.stopHandled) sigaction(SIGTSTP, &state.previousStop, nullptr);
  state.stopHandled = false;
  state.continued = 0;
  for (SavedTerminal& terminal : state.terminals) terminal.fd = -1;
  state.installed = false;
}

void endBySignal(int signalNumber) {
  signal(signalNumber, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signalNumber);
  _exit(128 + signalNumber);
}

// Blocking rather than noting the signal in the handler works with or without the handlers,
// and the kernel keeps each signal that arrives meanwhile until the mask lets it through.
namespace {

constexpr std::array kHeldSignals = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

int holdEnding() {
  ++state.holdsOpen;
  ++state.holdsTaken;
  sigset_t held;
  sigset_t before;
  sigemptyset(&held);
  for (int signalNumber : kHeldSignals) sigaddset(&held, signalNumber);
  pthread_sigmask(SIG_BLOCK, &held, &before);
  int heldBefore = 0;
  for (size_t i = 0; i < kHeldSignals.size(); ++i) {
    if (sigismember(&before, kHeldSignals[i]) == 1) heldBefore |= 1 << i;
  }
  return heldBefore;
}

void releaseEnding(int heldBefore) {
  if (state.holdsOpen > 0) --state.holdsOpen;
  sigset_t released;
  sigemptyset(&released);
  bool any = false;
  for (size_t i = 0; i < kHeldSignals.size(); ++i) {
    if ((heldBefore & (1 << i)) != 0) continue;
    sigaddset(&released, kHeldSignals[i]);
    any = true;
  }
  // An inner hold found them all held: the outer one lets them go.
  if (any) pthread_sigmask(SIG_UNBLOCK, &released, nullptr);
}

bool endingWaiting(int heldBefore) {
  sigset_t waiting;
  if (sigpending(&waiting) != 0) return false;
  for (size_t i = 0; i < kHeldSignals.size(); ++i) {
    if ((heldBefore & (1 << i)) == 0 && sigismember(&waiting, kHeldSignals[i]) == 1) return true;
  }
  return false;
}

int endingHoldsOpen() {
  return state.holdsOpen;
}

int endingHoldsTaken() {
  return state.holdsTaken;
}

}  // namespace zentab::process_signals
