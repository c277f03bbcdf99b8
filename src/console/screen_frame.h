// The fixed pieces of every screen: the header with its running clock, the key wait and the
// status line on row 25.
#pragma once

#include "base/bytes.h"
#include "console/console.h"

namespace zentab {

void showHeader(Console& console, const Bytes& title);
// Waits for one key, keeping the clock of the header running; returns its key text. Mouse
// events meanwhile are dropped.
Bytes waitForKey(Console& console);
// The same wait for the screens that take the mouse too: one key or one mouse event.
InputEvent waitForKeyOrMouse(Console& console);

struct StatusView {
  int lastViewPage;  // -1 on the list screen
  int page;
  int current;
  int fileCount;
  Bytes entry;  // the current list entry
};
void showStatusLine(Console& console, const StatusView& view);

// Blanks rows `top` to `bottom`; the view port is the whole screen afterwards.
void clearRows(Console& console, int top, int bottom);
// Blanks the text area and starts writing at its top in the text colour.
void startTextArea(Console& console);

}  // namespace zentab
