// Every console operation works on the one ScreenModel; the device only shows it, and only
// when the program is about to wait, so a screenful of output costs one redraw.
#include "console/console.h"

#include <string>

#include "base/failure.h"
#include "base/sjis.h"
#include "console/clock_text.h"
#include "console/screen_layout.h"
#include "console/tune.h"

namespace zentab {
namespace {

// Hands the terminal back to the program when the command is over, however it ends.
class TerminalHandOver {
 public:
  explicit TerminalHandOver(Device& device) : device_(device) { device_.suspend(); }
  ~TerminalHandOver() { device_.resume(); }
  TerminalHandOver(const TerminalHandOver&) = delete;
  TerminalHandOver& operator=(const TerminalHandOver&) = delete;

 private:
  Device& device_;
};

}  // namespace

Console::Console(Device& device) : device_(device) {}

void Console::takeConsole() {
  device_.start();
  model_.setTextViewPort(1, 24);
  model_.setColor(palette::kText);
}

void Console::releaseConsole() {
  show();
  // The last note of a tune sounds on while the program goes on, but is heard out before the
  // program ends.
  device_.sleepUntil(tuneEnd_);
  device_.stop();
}

void Console::locate(int row, int column) {
  model_.locate(row, column);
}
void Console::setColor(int colour) {
  model_.setColor(colour);
}

void Console::print(std::string_view text) {
  for (int beeps = model_.write(text); beeps > 0; --beeps) device_.beep();
}

void Console::printLine(std::string_view text) {
  for (int beeps = model_.writeLine(text); beeps > 0; --beeps) device_.beep();
}

void Console::printField(long value, int width) {
  Bytes digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<size_t>(width) - digits.size(), ' ');
  }
  print(digits);
}

void Console::clearScreen() {
  model_.clearScreen();
}
void Console::setTextViewPort(int top, int bottom) {
  model_.setTextViewPort(top, bottom);
}
void Console::clearTextViewPort() {
  model_.clearTextViewPort();
}
void Console::resetTextViewPort() {
  model_.resetTextViewPort();
}

void Console::drawBox(int x1, int y1, int x2, int y2, int graphicsColour) {
  model_.drawBox(x1, y1, x2, y2, graphicsColour);
}

void Console::restoreText(const ScreenModel& saved) {
  model_.restoreText(saved);
}

void Console::restoreRow(int row, const std::array<Cell, ScreenModel::kColumns>& cells) {
  model_.restoreRow(row, cells);
}

Bytes Console::dateText() {
  return zentab::dateText(device_.now());
}
Bytes Console::timeText() {
  return zentab::timeText(device_.now());
}
Bytes Console::readKey() {
  return device_.readKey();
}
InputEvent Console::readInput() {
  return device_.readInput();
}

void Console::playTune(std::string_view tune) {
  std::vector<Note> notes = parseTune(tune);
  if (notes.empty()) return;
  show();
  notesQueued_ = static_cast<int>(notes.size());
  LocalMs begin = device_.now();
  for (size_t i = 0; i < notes.size(); ++i) {
    --notesQueued_;
    device_.startNote(notes[i].frequencyHz, notes[i].soundMs);
    if (i + 1 == notes.size()) {
      tuneEnd_ = device_.now() + notes[i].soundMs;
      break;
    }
    // Each note's end is counted from the tune's start, so slow wake-ups do not add up.
    begin += notes[i].soundMs + notes[i].silentMs;
    device_.sleepUntil(begin);
  }
}

int Console::notesQueued() const {
  return notesQueued_;
}

void Console::pause(int seconds) {
  show();
  device_.waitForInput(device_.now() + static_cast<LocalMs>(seconds) * 1000);
}

void Console::waitForInput() {
  show();
  // Waiting on would never end: the program stops through the error report instead.
  if (device_.keysEnded()) throw Failure(err::kPastEnd, sjis("キーボードからキーを読むとき"));
  // The rounded clock text changes at every half second past the full second.
  LocalMs now = device_.now();
  LocalMs intoSecond = ((now % 1000) + 1000) % 1000;
  device_.waitForInput(now - intoSecond + (intoSecond < 500 ? 500 : 1500));
}

void Console::discardKeys() {
  device_.dropTypedInput();
}

int Console::withTerminalHandedOver(const std::function<int()>& body) {
  show();
  TerminalHandOver handOver(device_);
  return body();
}

bool Console::interactive() {
  return device_.interactive();
}

void Console::show() {
  device_.show(model_);
}

}  // namespace zentab
