/*
 * Turns waits into jumps of a stored clock, seeded once from the system's local time.
 */
#include "console/headless_device.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace zentab {
namespace {

LocalMs localNow() {
  timespec clock{};
  clock_gettime(CLOCK_REALTIME, &clock);
  std::tm local{};
  localtime_r(&clock.tv_sec, &local);
  // tm_gmtoff makes the UTC count local: at UTC+9, second 0 becomes 32,400,000 ms.
  return (static_cast<LocalMs>(clock.tv_sec) + local.tm_gmtoff) * 1000 + clock.tv_nsec / 1'000'000;
}

}  // namespace

HeadlessDevice::HeadlessDevice() : now_(localNow()) {}

// No key can come: every wait is over at once.
void HeadlessDevice::waitForInput(LocalMs until) {
  now_ = std::max(now_, until);
}

void HeadlessDevice::sleepUntil(LocalMs until) {
  if (sleepForReal_ && until > now_)
    std::this_thread::sleep_for(std::chrono::milliseconds(until - now_));
  // The maximum keeps the clock from running backwards when `until` has already passed.
  now_ = std::max(now_, until);
}

}  // namespace zentab
