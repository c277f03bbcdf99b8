// Pieces the list screen and the viewer share: clearing a band of rows and the status line.
#pragma once

#include "console/screen_frame.h"
#include "program/program.h"

namespace zentab {

// Blanks rows `top` to `bottom`; the view port is the whole screen afterwards.
void clearRows(Console& console, int top, int bottom);

// The status line's view of the browsing state.
StatusView statusViewOf(const Program& program);

}  // namespace zentab
