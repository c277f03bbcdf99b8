// A device for tests: keys from a script, a virtual clock that every wait advances, the shown
// screen kept for inspection and the notes of tunes recorded with their times.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/device.h"
#include "console/screen_model.h"

namespace zentab {

// Thrown when the program waits for a key after the script's last one.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("the key script is exhausted") {}
};

struct RecordedNote {
  LocalMs at;
  int frequencyHz;
  int soundMs;
};

class ScriptDevice : public Device {
 public:
  // 2026-12-20 12:00:00.00 local time: a fixed moment, so that screens with a clock compare.
  static constexpr LocalMs kDefaultStart = 1'797'768'000'000;

  explicit ScriptDevice(LocalMs start = kDefaultStart);

  // A key that becomes available once the clock has reached `at` (at once by default).
  void addKey(Bytes key, LocalMs at = -1);
  // A mouse event, in turn with the keys.
  void addMouse(MouseEvent mouse, LocalMs at = -1);
  void addKeys(const std::vector<Bytes>& keys);
  // Something done when the program comes to read the key after the ones already added, before
  // that key: another program changing the files while this one waits for an answer.
  void addAction(std::function<void()> action);
  size_t keysLeft() const { return keys_.size(); }

  void start() override;
  void stop() override;
  void suspend() override;
  void resume() override;
  void show(const ScreenModel& screen) override;
  InputEvent readInput() override;
  void waitForInput(LocalMs until) override;
  bool keysEnded() override { return keysEnded_ && keys_.empty(); }
  void sleepUntil(LocalMs until) override;
  LocalMs now() override { return now_; }
  void startNote(int frequencyHz, int soundMs) override;
  void beep() override;
  bool interactive() override { return interactive_; }
  bool showsColours() override { return colours_; }

  void setInteractive(bool value) { interactive_ = value; }
  void setColours(bool value) { colours_ = value; }
  // No key is added after the ones already in the script, as at the end of redirected input.
  void endKeys() { keysEnded_ = true; }
  void advance(LocalMs ms) { now_ += ms; }
  // The screen as last shown (a copy, taken at every show()).
  const ScreenModel& shown() const { return shown_; }
  const std::vector<RecordedNote>& notes() const { return notes_; }
  int beeps() const { return beeps_; }
  int shows() const { return shows_; }  // how often show() was called
  // "start", "stop", "suspend", "resume" in the order they happened.
  const std::vector<std::string>& events() const { return events_; }
  // How many holds of the ending signals (EndingSignalsHeld) are open now, and how many were
  // opened since the device was made.
  int endingHolds() const;
  int endingHoldsOpened() const;

 private:
  struct ScriptedKey {
    InputEvent input;
    LocalMs at;
    std::function<void()> action;
  };
  bool keyAvailable() const;

  std::deque<ScriptedKey> keys_;
  LocalMs now_;
  LocalMs lastKeyAt_;  // when a key was last read (or the start): the idle limit counts from it
  ScreenModel shown_;
  std::vector<RecordedNote> notes_;
  std::vector<std::string> events_;
  int beeps_ = 0;
  int shows_ = 0;
  int endingHoldsBefore_;  // the holds the process had taken when the device was made
  bool interactive_ = true;
  bool colours_ = true;
  bool keysEnded_ = false;
};

}  // namespace zentab
