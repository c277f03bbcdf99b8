// The process's signals. The ending signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) and the crash
// signals (SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL) restore the saved terminal modes, reset
// the output, and end the process with the same signal so that its exit status tells what
// happened. SIGTSTP gives the terminal back before the process stops and takes it again when
// it continues; being the program's own handler (not ncurses'), it also spares ncurses
// blocking the signal around every screen update. While an external program runs, SIGTERM
// and SIGHUP are passed on to it; while a command changes files, the ending signals are held.
// Only the C library is used here, so that the console, the shell and the terminal can all
// build on it.
#pragma once

#include <sys/types.h>

#include <string_view>

namespace zentab::process_signals {

// Saves the modes of standard input and output (where they are terminals) and installs the
// handlers. Call before ncurses takes the terminal, so that it leaves these signals to us.
void install();
// The bytes written to standard output before the process ends by a signal (attributes off,
// keypad off, cursor shown, cursor below the screen). Empty while nothing needs resetting.
void setResetText(std::string_view text);
// Puts back the handlers that were there before install().
void uninstall();
// True once after the process was stopped (Ctrl-Z) and continued while it held the terminal:
// the modes are back, and the screen must be drawn again.
bool takeContinued();

// While `child` (an external program on the terminal) runs, SIGTERM and SIGHUP are passed on
// to it instead of ending the process, so that it can save its work and end first; the
// caller then ends as the signal would. 0 puts the ending handlers back. Does nothing for a
// signal that install() left alone (ignored at start).
void passEndingSignalsTo(pid_t child);
// The first SIGTERM or SIGHUP that was passed on, or 0.
int passedOnSignal();

// Ends the process by `signalNumber` as if it had come now, unblocked and with its default
// action, so that the exit status tells; 128 + the number should the signal not end it.
[[noreturn]] void endBySignal(int signalNumber);

// Holds SIGINT, SIGTERM and SIGHUP back from the calling thread while a command changes files.
// One that arrives meanwhile waits in the kernel and takes effect on releaseEnding(), through
// whatever handles it then (these handlers, or the default). Gives back which of the three
// were held already, for releaseEnding() to leave them so. See EndingSignalsHeld.
int holdEnding();
void releaseEnding(int heldBefore);
// Whether one of them waits in the kernel, held since the hold that gave `heldBefore`.
bool endingWaiting(int heldBefore);
// How many holds are open now, and how many were ever taken: what the script device of the
// tests reports, so that a test can tell that a command held the signals and let them go.
int endingHoldsOpen();
int endingHoldsTaken();

}  // namespace zentab::process_signals
