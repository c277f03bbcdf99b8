// The status line's view of what the list screen and the viewer show.
#pragma once

#include "console/screen_frame.h"
#include "program/program.h"

namespace zentab {

// The status line's view of the browsing state.
StatusView statusViewOf(const Program& program);

}  // namespace zentab
