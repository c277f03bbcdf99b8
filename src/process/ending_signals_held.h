// Holds the ending signals (SIGINT, SIGTERM, SIGHUP) back for as long as it lives: a command
// that renames, copies or writes files takes one before it starts, so that Ctrl-C, SIGTERM or a
// hang-up takes effect once the files are whole (a temporary file removed or in place, a series
// renumbered). A signal that came meanwhile acts when the guard goes. Guards nest: an inner one
// finds the signals held already and leaves them so.
#pragma once

#include "process/process_signals.h"

namespace zentab {

class EndingSignalsHeld {
 public:
  EndingSignalsHeld() : heldBefore_(process_signals::holdEnding()) {}
  ~EndingSignalsHeld() { release(); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

  // Lets the signals through before the guard goes.
  void release() {
    if (held_) process_signals::releaseEnding(heldBefore_);
    held_ = false;
  }

 private:
  int heldBefore_;
  bool held_ = true;
};

}  // namespace zentab
