// Holds the ending signals (SIGINT, SIGTERM, SIGHUP) back for as long as it lives: a command
// that renames, copies or writes files takes one before it starts, so that Ctrl-C, SIGTERM or a
// hang-up takes effect once the files are whole (a temporary file removed or in place, a series
// renumbered). A signal that came meanwhile acts when the guard goes. Guards nest: an inner one
// finds the signals held already and leaves them so.
#pragma once

#include "base/failure.h"
#include "base/sjis.h"
#include "process/process_signals.h"

namespace zentab {

class EndingSignalsHeld {
 public:
  EndingSignalsHeld() : heldBefore_(process_signals::holdEnding()) {}
  ~EndingSignalsHeld() { release(); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

  // For a long command that can give up whole (P, whose old file stays until the new one is
  // done): a signal that waits ends it here. The Failure unwinds the caller, which removes what
  // it half made, and the guard then lets the signal through, which ends the process.
  void stopIfSignalled() const {
    if (held_ && process_signals::endingWaiting(heldBefore_)) {
      throw Failure(err::kBadArgument, sjis("終了のシグナルで中断しました"));
    }
  }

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
