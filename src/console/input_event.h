// What the keyboard and the mouse deliver. A mouse event is never a key text: screens that
// have no use for the mouse read keys alone and never see one.
#pragma once

#include <optional>

#include "base/bytes.h"

namespace zentab {

struct MouseEvent {
  enum class Kind { Press, WheelUp, WheelDown };
  Kind kind = Kind::Press;
  int button = 0;  // a press: 0 left, 1 middle, 2 right
  int row = 0;     // the screen's row 1-25 and column 1-80 under the pointer
  int column = 0;
  bool operator==(const MouseEvent&) const = default;
};

// One key text or one mouse event; neither when nothing is waiting.
struct InputEvent {
  Bytes key;
  std::optional<MouseEvent> mouse;
  bool none() const { return key.empty() && !mouse; }
};

}  // namespace zentab
