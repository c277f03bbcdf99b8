// The beeper of the terminal device: square-wave notes on the sound device, or silence where
// there is none. Note timing is the console's business (it sleeps by the clock), so a silent
// beeper only has to return at once.
#pragma once

#include <memory>

namespace zentab {

class Beeper {
 public:
  virtual ~Beeper() = default;
  // Starts the note now, replacing one that still sounds; returns at once. A frequency of 0
  // (a rest) silences the beeper.
  virtual void startNote(int frequencyHz, int soundMs) = 0;
  // True when no sound device is open, so that notes are not heard.
  virtual bool silent() const = 0;
};

class SilentBeeper : public Beeper {
 public:
  void startNote(int, int) override {}
  bool silent() const override { return true; }
};

// The sound device's beeper when one opens, otherwise a silent one.
std::unique_ptr<Beeper> openBeeper();

}  // namespace zentab
