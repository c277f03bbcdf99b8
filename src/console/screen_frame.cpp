// The header, the key wait and the status line that every screen shares.
#include "console/screen_frame.h"

namespace zentab {

void showHeader(Console& console, const Bytes& title) {
  console.clearScreen();
  console.drawBox(0, 8, 639, 40, 2);
  console.setColor(6);
  console.locate(2, 8);
  console.printLine(title);
  console.locate(2, 52);
  console.print(console.dateText());
  console.locate(2, 66);
  console.print(console.timeText());
}

// The clock is written again on every pass; between passes the console sleeps until a key
// arrives or the shown second would change, so the wait costs no processor time.
Bytes waitForKey(Console& console) {
  for (;;) {
    console.setColor(6);
    console.locate(2, 66);
    console.print(console.timeText());
    Bytes key = console.readKey();
    if (!key.empty()) return key;
    console.waitForInput();
  }
}

InputEvent waitForKeyOrMouse(Console& console) {
  for (;;) {
    console.setColor(6);
    console.locate(2, 66);
    console.print(console.timeText());
    InputEvent input = console.readInput();
    if (!input.none()) return input;
    console.waitForInput();
  }
}

void showStatusLine(Console& console, const StatusView& view) {
  console.locate(25, 1);
  console.setColor(6);
  if (view.lastViewPage >= 0)
    console.print(view.lastViewPage == view.page ? "**End **" : "**More**");
  console.locate(25, 10);
  console.setColor(2);
  console.print("[");
  console.printField(view.current + 1, 3);
  console.print("/");
  console.printField(view.fileCount, 3);
  console.print("]  < ");
  console.print(view.entry);
  console.print(" > ");
}

}  // namespace zentab
