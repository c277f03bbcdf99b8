#include "terminal/terminal_device.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <thread>

#include "console/screen_model.h"
#include "terminal/terminal_screen.h"
#include "terminal/wait_deadline.h"

namespace zentab {
namespace {

constexpr int kBeepHz = 2000;
constexpr int kBeepMs = 100;

void sleepFor(LocalMs ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

LocalMs steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TerminalDevice::TerminalDevice(TerminalChoices choices) : choices_(choices) {}

TerminalDevice::~TerminalDevice() {
  stop();
}

void TerminalDevice::start() {
  if (started_) return;
  // Wide characters in and out need the user's locale, before ncurses starts.
  std::setlocale(LC_ALL, "");
  shownScreen_ = std::make_unique<ShownScreen>();
  screen_ = TerminalScreen::open(choices_);
  if (!screen_) {
    // Nothing can be shown or read, and the first key wait will end the program: say why.
    const char* type = std::getenv("TERM");
    std::fprintf(stderr,
                 "zentab: cannot use the terminal type \"%s\" (TERM): it is unknown or cannot "
                 "place the cursor\n",
                 type != nullptr ? type : "");
  }
  started_ = true;
  ambiguousWidth_ = 0;
  suspended_ = false;
  repaint_ = true;
  inputEnded_ = false;
}

void TerminalDevice::stop() {
  if (!started_) return;
  started_ = false;
  // Without a screen of its own, or with only the too-small notice on it, the terminal gets
  // the last screen as plain lines, so that the end and an error report stay readable.
  bool plain = !screen_ || screen_->showsNotice();
  screen_.reset();
  if (plain && shownOnce_) printPlain();
  beeper_.reset();
}

void TerminalDevice::suspend() {
  if (!started_ || suspended_) return;
  if (screen_) screen_->suspend();
  suspended_ = true;
}

void TerminalDevice::resume() {
  if (!started_ || !suspended_) return;
  if (screen_) screen_->resume();
  suspended_ = false;
  // What the external program left on the screen is the program's to draw over.
  repaint_ = true;
}

void TerminalDevice::show(const ScreenModel& screen) {
  if (!started_ || suspended_) return;
  if (!repaint_ && &screen == shownModel_ && screen.generation() == shownGeneration_ &&
      screen.cursorRow() == shownCursorRow_ && screen.cursorColumn() == shownCursorColumn_) {
    return;
  }
  if (ambiguousWidth_ == 0) {
    // The first screen waits for the terminal's answer, which has come during the start-up.
    ambiguousWidth_ = screen_ ? screen_->ambiguousWidth() : 1;
    shownScreen_->setAmbiguousWide(ambiguousWidth_ == 2);
  }
  shownScreen_->update(screen, rows_);
  if (screen_) screen_->paint(rows_, screen.cursorRow(), screen.cursorColumn(), repaint_);
  shownModel_ = &screen;
  shownGeneration_ = screen.generation();
  shownCursorRow_ = screen.cursorRow();
  shownCursorColumn_ = screen.cursorColumn();
  shownOnce_ = true;
  repaint_ = false;
}

void TerminalDevice::printPlain() const {
  // Rows up to the last one that holds anything, right blanks dropped.
  std::array<std::string, ScreenModel::kRows> lines;
  size_t used = 0;
  for (size_t row = 0; row < lines.size(); ++row) {
    std::string& line = lines[row];
    std::mbstate_t state{};
    for (const ShownCell& cell : rows_[row]) {
      if (cell.glyph == L'\0') continue;
      char buffer[MB_LEN_MAX];
      size_t length = std::wcrtomb(buffer, cell.glyph, &state);
      if (length == static_cast<size_t>(-1)) {
        line += '?';
        state = std::mbstate_t{};
      } else {
        line.append(buffer, length);
      }
    }
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) used = row + 1;
  }
  for (size_t row = 0; row < used; ++row) std::printf("%s\n", lines[row].c_str());
  std::fflush(stdout);
}

InputEvent TerminalDevice::readInput() {
  if (!screen_ || suspended_) return {};
  return screen_->takeInput();
}

void TerminalDevice::dropTypedInput() {
  if (screen_ && !suspended_ && !inputEnded_) screen_->dropTypedInput();
}

void TerminalDevice::waitForInput(LocalMs until) {
  const WaitDeadline deadline(until, now(), steadyMs());
  for (;;) {
    if (screen_ && !suspended_ && screen_->hasInput()) return;
    LocalMs left = deadline.left(now(), steadyMs());
    if (left <= 0) return;
    if (!screen_ || suspended_ || inputEnded_) {
      sleepFor(left);
      return;
    }
    auto waited = screen_->waitForInput(static_cast<int>(std::min<LocalMs>(left, 60'000)));
    if (waited == TerminalScreen::Waited::Ended) inputEnded_ = true;
  }
}

void TerminalDevice::sleepUntil(LocalMs until) {
  const WaitDeadline deadline(until, now(), steadyMs());
  for (LocalMs left; (left = deadline.left(now(), steadyMs())) > 0;) sleepFor(left);
}

LocalMs TerminalDevice::now() {
  timespec clock{};
  clock_gettime(CLOCK_REALTIME, &clock);
  // The offset can only change as a new second begins; localtime_r is slow enough to notice.
  if (clock.tv_sec != offsetSecond_ || !offsetKnown_) {
    std::tm local{};
    localtime_r(&clock.tv_sec, &local);
    offsetSecond_ = clock.tv_sec;
    offset_ = local.tm_gmtoff;
    offsetKnown_ = true;
  }
  return (static_cast<LocalMs>(clock.tv_sec) + offset_) * 1000 + clock.tv_nsec / 1'000'000;
}

// Most sessions sound no note, and opening the sound device (the sound library reads its
// configuration, the beeper starts its thread) was a good part of the start: it waits for
// the first note.
Beeper* TerminalDevice::beeper() {
  if (!started_) return nullptr;
  if (!beeper_) beeper_ = openBeeper();
  return beeper_.get();
}

void TerminalDevice::startNote(int frequencyHz, int soundMs) {
  if (Beeper* sound = beeper()) sound->startNote(frequencyHz, soundMs);
}

void TerminalDevice::beep() {
  if (Beeper* sound = beeper(); sound != nullptr && !sound->silent()) {
    sound->startNote(kBeepHz, kBeepMs);
  } else if (screen_) {
    screen_->bell();
  }
}

bool TerminalDevice::keysEnded() {
  return started_ && !suspended_ && (!screen_ || (!screen_->hasInput() && inputEnded_));
}

bool TerminalDevice::interactive() {
  // Keys are read through the screen; without it, or once its input has ended, none come.
  return screen_ && !inputEnded_ && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

bool TerminalDevice::showsColours() {
  return !screen_ || screen_->colours();
}

}  // namespace zentab
