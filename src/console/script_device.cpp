// The test device: nothing real happens, the clock moves only when the program waits, and a
// program that keeps waiting long after its script ran out is stopped instead of spinning.
#include "console/script_device.h"

#include <algorithm>

#include "process/process_signals.h"

namespace zentab {
namespace {

constexpr LocalMs kIdleLimitMs = 10 * 60 * 1000;

}  // namespace

ScriptDevice::ScriptDevice(LocalMs start)
    : now_(start), lastKeyAt_(start), endingHoldsBefore_(process_signals::endingHoldsTaken()) {}

void ScriptDevice::addKey(Bytes key, LocalMs at) {
  keys_.push_back({InputEvent{std::move(key), std::nullopt}, at, nullptr});
}

void ScriptDevice::addMouse(MouseEvent mouse, LocalMs at) {
  keys_.push_back({InputEvent{{}, mouse}, at, nullptr});
}

void ScriptDevice::addAction(std::function<void()> action) {
  keys_.push_back({InputEvent{}, -1, std::move(action)});
}

void ScriptDevice::addKeys(const std::vector<Bytes>& keys) {
  for (const auto& key : keys) addKey(key);
}

void ScriptDevice::start() {
  events_.emplace_back("start");
}
void ScriptDevice::stop() {
  events_.emplace_back("stop");
}
void ScriptDevice::suspend() {
  // An external program must never start with the ending signals held: it would inherit them
  // blocked and could not be stopped.
  events_.emplace_back(endingHolds() > 0 ? "suspend with ending signals held" : "suspend");
}
void ScriptDevice::resume() {
  events_.emplace_back("resume");
}

int ScriptDevice::endingHolds() const {
  return process_signals::endingHoldsOpen();
}
int ScriptDevice::endingHoldsOpened() const {
  return process_signals::endingHoldsTaken() - endingHoldsBefore_;
}

void ScriptDevice::show(const ScreenModel& screen) {
  ++shows_;
  shown_ = screen;
}

bool ScriptDevice::keyAvailable() const {
  return !keys_.empty() && keys_.front().at <= now_;
}

InputEvent ScriptDevice::readInput() {
  while (keyAvailable() && keys_.front().action) {
    auto action = std::move(keys_.front().action);
    keys_.pop_front();
    action();
  }
  if (!keyAvailable()) return {};
  InputEvent key = std::move(keys_.front().input);
  keys_.pop_front();
  lastKeyAt_ = now_;
  return key;
}

void ScriptDevice::waitForInput(LocalMs until) {
  if (keyAvailable()) return;
  LocalMs wakeUp = keys_.empty() ? until : std::min(until, keys_.front().at);
  now_ = std::max(now_, wakeUp);
  if (keys_.empty() && now_ - lastKeyAt_ > kIdleLimitMs) throw ScriptExhausted();
}

void ScriptDevice::sleepUntil(LocalMs until) {
  now_ = std::max(now_, until);
}

void ScriptDevice::startNote(int frequencyHz, int soundMs) {
  notes_.push_back({now_, frequencyHz, soundMs});
}

void ScriptDevice::beep() {
  ++beeps_;
}

}  // namespace zentab
