// The program's only screen, keyboard, clock and beeper: the console operations on a
// ScreenModel, shown through a Device.
#pragma once

#include <functional>

#include "base/bytes.h"
#include "console/device.h"
#include "console/screen_model.h"

namespace zentab {

class Console {
 public:
  explicit Console(Device& device);

  void takeConsole();
  void releaseConsole();

  void locate(int row, int column);
  void setColor(int colour);
  void print(std::string_view text);
  void printLine(std::string_view text);
  void printField(long value, int width);
  void clearScreen();
  void setTextViewPort(int top, int bottom);
  void clearTextViewPort();
  void resetTextViewPort();
  void drawBox(int x1, int y1, int x2, int y2, int graphicsColour);
  // Puts back the text screen of an earlier copy of `screen()` (a box drawn over it goes).
  void restoreText(const ScreenModel& saved);
  // Puts back a row as an earlier `screen().cellRow(row)` held it.
  void restoreRow(int row, const std::array<Cell, ScreenModel::kColumns>& cells);

  Bytes dateText();
  Bytes timeText();
  // The next key text (mouse events before it go), or the next key or mouse event.
  Bytes readKey();
  InputEvent readInput();

  // Plays the tune; returns once its last note has begun (that note goes on sounding).
  void playTune(std::string_view tune);
  int notesQueued() const;
  // Waits the seconds out, or until a key is pressed (the key stays queued).
  void pause(int seconds);
  // Sleeps until a key is waiting or the clock shown by timeText would change. Fails with
  // error 62 when no key can come any more (Device::keysEnded).
  void waitForInput();
  // Drops every key (and mouse event) already typed.
  void discardKeys();

  // Runs `body` with the terminal handed back in its normal mode; takes it again afterwards,
  // on every path. Returns what `body` returns.
  int withTerminalHandedOver(const std::function<int()>& body);

  bool interactive();
  const ScreenModel& screen() const { return model_; }
  Device& device() { return device_; }

 private:
  void show();

  Device& device_;
  ScreenModel model_;
  int notesQueued_ = 0;
  LocalMs tuneEnd_ = 0;  // when the last note of the last tune stops sounding
};

}  // namespace zentab
