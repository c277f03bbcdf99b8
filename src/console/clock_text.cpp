// The clock counts local milliseconds, so the calendar is plain day arithmetic with no time
// zone in it. The time text rounds to the nearest second; the date text does not, so just
// before midnight the clock may already read 00:00:00 while the date still shows the old day.
#include "console/clock_text.h"

#include <cstdio>

namespace zentab {
namespace {

constexpr LocalMs kMsPerDay = 86'400'000;

LocalMs floorDiv(LocalMs a, LocalMs b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

void civilFromDays(LocalMs z, int& year, int& month, int& day) {
  z += 719468;
  const LocalMs era = floorDiv(z, 146097);
  const LocalMs doe = z - era * 146097;
  const LocalMs yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const LocalMs doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const LocalMs mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

}  // namespace

LocalTime splitLocalMs(LocalMs ms) {
  LocalTime t{};
  const LocalMs days = floorDiv(ms, kMsPerDay);
  LocalMs inDay = ms - days * kMsPerDay;
  civilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(inDay / 3'600'000);
  t.minute = static_cast<int>(inDay / 60'000 % 60);
  t.second = static_cast<int>(inDay / 1000 % 60);
  t.hundredth = static_cast<int>(inDay % 1000 / 10);
  return t;
}

Bytes dateText(LocalMs now) {
  LocalTime t = splitLocalMs(now);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
  return text;
}

Bytes timeText(LocalMs now) {
  LocalTime t = splitLocalMs(now);
  int seconds = (t.hour * 60 + t.minute) * 60 + t.second + (t.hundredth >= 50 ? 1 : 0);
  seconds %= 86'400;
  // By hand: the clock is written before every key wait, and snprintf showed in its cost.
  const int parts[3] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
  Bytes text = "00:00:00";
  for (size_t i = 0; i < 3; ++i) {
    text[i * 3] = static_cast<char>('0' + parts[i] / 10);
    text[i * 3 + 1] = static_cast<char>('0' + parts[i] % 10);
  }
  return text;
}

}  // namespace zentab
