// What the console needs from the machine: keys, a clock, a beeper and a place to show the
// screen model. The terminal and the test script are the two devices; the screen logic lives
// once, in Console and ScreenModel.
#pragma once

#include <cstdint>

#include "base/bytes.h"
#include "console/input_event.h"

namespace zentab {

class ScreenModel;

// Milliseconds of local wall-clock time since 1970-01-01 00:00 local time.
using LocalMs = std::int64_t;

class Device {
 public:
  virtual ~Device() = default;

  // Takes the terminal at program start / gives it back for good at the end.
  virtual void start() = 0;
  virtual void stop() = 0;
  // Gives the terminal back in its normal mode for an external program, and takes it again.
  // After resume() the next show() repaints everything.
  virtual void suspend() = 0;
  virtual void resume() = 0;

  // Makes the terminal show the model (only what changed needs to be sent).
  virtual void show(const ScreenModel& screen) = 0;

  // The next key text or mouse event, or none when nothing is waiting. Never waits.
  virtual InputEvent readInput() = 0;
  // The next key text, or empty when no key is waiting; mouse events before it go. Never waits.
  Bytes readKey() {
    for (;;) {
      InputEvent input = readInput();
      if (!input.mouse) return input.key;
    }
  }
  // Drops every key and mouse event typed so far, those still on their way in included.
  virtual void dropTypedInput() {
    while (!readInput().none()) {
    }
  }
  // Sleeps until a key or a mouse event is waiting or the clock reaches `until`, whichever
  // comes first.
  virtual void waitForInput(LocalMs until) = 0;
  // True once no key is waiting and none can come any more: the input is at its end (a file,
  // a closed pipe, a terminal that is gone) or there is no keyboard to read at all.
  virtual bool keysEnded() = 0;
  // Sleeps until the clock reaches `until`; keys stay queued.
  virtual void sleepUntil(LocalMs until) = 0;
  virtual LocalMs now() = 0;

  // Starts a square-wave note now and returns at once; it sounds for `soundMs`.
  // A frequency of 0 is a rest and sounds nothing.
  virtual void startNote(int frequencyHz, int soundMs) = 0;
  virtual void beep() = 0;

  // True when keyboard and screen are a real console (not redirected).
  virtual bool interactive() = 0;
  // False where the screen shows no colours (a monochrome terminal, NO_COLOR): whatever the
  // screens tell apart by colour alone needs reverse video there.
  virtual bool showsColours() { return true; }
};

}  // namespace zentab
