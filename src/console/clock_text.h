// Date and time texts of the console clock.
#pragma once

#include "base/bytes.h"
#include "console/device.h"

namespace zentab {

struct LocalTime {
  int year, month, day, hour, minute, second, hundredth;
};

LocalTime splitLocalMs(LocalMs ms);
Bytes dateText(LocalMs now);  // YYYY-MM-DD
Bytes timeText(LocalMs now);  // HH:MM:SS, rounded to the nearest second

}  // namespace zentab
