// A device for the commands that run without a terminal (zentab --pad, --list): no keys, a
// screen nobody sees and silent notes. Its clock starts at the real one and moves only when
// the program waits, so that a tune or a pause costs no time; a wait for another process, which
// takes real time, can be made to sleep for real.
#pragma once

#include "console/device.h"

namespace zentab {

class HeadlessDevice : public Device {
 public:
  HeadlessDevice();

  void start() override {}
  void stop() override {}
  void suspend() override {}
  void resume() override {}
  void show(const ScreenModel&) override {}
  InputEvent readInput() override { return {}; }
  void waitForInput(LocalMs until) override;
  bool keysEnded() override { return true; }
  void sleepUntil(LocalMs until) override;
  LocalMs now() override { return now_; }
  void startNote(int, int) override {}
  void beep() override {}
  bool interactive() override { return false; }

  // While on, sleepUntil() sleeps on the real clock for the time it moves its own.
  void sleepForReal(bool on) { sleepForReal_ = on; }

 private:
  LocalMs now_;
  bool sleepForReal_ = false;
};

}  // namespace zentab
