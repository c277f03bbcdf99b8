// The real terminal as the console's device: ncursesw for the screen and the keys, the
// system clock, and the beeper (ALSA where a sound device opens, silence otherwise).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "console/device.h"
#include "terminal/beeper.h"
#include "terminal/shown_screen.h"
#include "terminal/terminal_choices.h"

namespace zentab {

class TerminalScreen;

class TerminalDevice : public Device {
 public:
  explicit TerminalDevice(TerminalChoices choices = TerminalChoices::fromEnvironment());
  // Gives the terminal back if stop() has not (an exception on its way out of main).
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  void start() override;
  void stop() override;
  void suspend() override;
  void resume() override;
  void show(const ScreenModel& screen) override;
  InputEvent readInput() override;
  void dropTypedInput() override;
  void waitForInput(LocalMs until) override;
  bool keysEnded() override;
  void sleepUntil(LocalMs until) override;
  LocalMs now() override;
  void startNote(int frequencyHz, int soundMs) override;
  void beep() override;
  bool interactive() override;
  bool showsColours() override;
  // The columns of an East Asian ambiguous character on this terminal, once it is known (the
  // first show() finds out); 0 before.
  int ambiguousWidth() const { return ambiguousWidth_; }

 private:
  // Without a terminal: the last screen as plain lines, so that it is not lost.
  void printPlain() const;
  // The beeper, opened at the first note or beep after start; null while stopped.
  Beeper* beeper();

  TerminalChoices choices_;
  int ambiguousWidth_ = 0;
  std::unique_ptr<ShownScreen> shownScreen_;
  std::unique_ptr<TerminalScreen> screen_;  // null without a terminal
  std::unique_ptr<Beeper> beeper_;
  ShownRows rows_{};
  bool started_ = false;
  bool suspended_ = false;
  bool repaint_ = true;
  bool shownOnce_ = false;
  const ScreenModel* shownModel_ = nullptr;
  std::uint64_t shownGeneration_ = 0;
  int shownCursorRow_ = 0;
  int shownCursorColumn_ = 0;
  bool inputEnded_ = false;
  // The local time's offset from UTC in the second it was last looked up.
  bool offsetKnown_ = false;
  long offsetSecond_ = 0;
  long offset_ = 0;
};

}  // namespace zentab
