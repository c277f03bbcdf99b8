// The end of a wait for a moment of the local wall clock. That clock can be set back (the end
// of summer time, a correction by hand); a wait that only watched it would then last that much
// longer, and the header clock would stand still meanwhile. So the wait also ends once the time
// it had left at its start has passed on a clock that never jumps.
#pragma once

#include <algorithm>

#include "console/device.h"

namespace zentab {

class WaitDeadline {
 public:
  // `steadyNow` is any clock in milliseconds that never jumps.
  WaitDeadline(LocalMs until, LocalMs wallNow, LocalMs steadyNow)
      : until_(until), steadyEnd_(steadyNow + std::max<LocalMs>(until - wallNow, 0)) {}

  // Milliseconds still to wait; 0 once either clock has got there.
  LocalMs left(LocalMs wallNow, LocalMs steadyNow) const {
    return std::max<LocalMs>(std::min(until_ - wallNow, steadyEnd_ - steadyNow), 0);
  }

 private:
  LocalMs until_;
  LocalMs steadyEnd_;
};

}  // namespace zentab
