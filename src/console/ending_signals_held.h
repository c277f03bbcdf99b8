// Holds the ending signals back for as long as it lives: a command that renames, copies or
// writes files declares one before it starts, so that Ctrl-C, SIGTERM or a hang-up takes effect
// once the files are whole (a temporary file removed or in place, a series renumbered). A
// signal that came meanwhile ends the program when the guard goes.
#pragma once

#include "console/console.h"

namespace zentab {

class EndingSignalsHeld {
 public:
  explicit EndingSignalsHeld(Console& console) : device_(console.device()) {
    device_.holdEndingSignals();
  }
  ~EndingSignalsHeld() { device_.releaseEndingSignals(); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  Device& device_;
};

}  // namespace zentab
