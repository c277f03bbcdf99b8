// The header, the key wait and the status line that every screen shares.
#include "console/screen_frame.h"

#include "console/screen_layout.h"

namespace zentab {

namespace {
constexpr int kClockColumn = 66;
}

void showHeader(Console& console, const Bytes& title) {
  console.clearScreen();
  console.drawBox(0, 8, 639, 40, palette::kHeaderFrameGraphics);
  console.setColor(palette::kChrome);
  console.locate(kHeaderRow, 8);
  console.printLine(title);
  console.locate(kHeaderRow, 52);
  console.print(console.dateText());
  console.locate(kHeaderRow, kClockColumn);
  console.print(console.timeText());
}

// The clock is written again on every pass; between passes the console sleeps until a key
// arrives or the shown second would change, so the wait costs no processor time.
Bytes waitForKey(Console& console) {
  for (;;) {
    console.setColor(palette::kChrome);
    console.locate(kHeaderRow, kClockColumn);
    console.print(console.timeText());
    Bytes key = console.readKey();
    if (!key.empty()) return key;
    console.waitForInput();
  }
}

InputEvent waitForKeyOrMouse(Console& console) {
  for (;;) {
    console.setColor(palette::kChrome);
    console.locate(kHeaderRow, kClockColumn);
    console.print(console.timeText());
    InputEvent input = console.readInput();
    if (!input.none()) return input;
    console.waitForInput();
  }
}

void showStatusLine(Console& console, const StatusView& view) {
  console.locate(kStatusRow, 1);
  console.setColor(palette::kChrome);
  if (view.lastViewPage >= 0)
    console.print(view.lastViewPage == view.page ? "**End **" : "**More**");
  console.locate(kStatusRow, 10);
  console.setColor(palette::kCount);
  console.print("[");
  console.printField(view.current + 1, 3);
  console.print("/");
  console.printField(view.fileCount, 3);
  console.print("]  < ");
  console.print(view.entry);
  console.print(" > ");
}

void clearRows(Console& console, int top, int bottom) {
  console.setTextViewPort(top, bottom);
  console.clearTextViewPort();
  console.resetTextViewPort();
}

void startTextArea(Console& console) {
  clearRows(console, kTextTop, kTextBottom);
  console.locate(kTextTop, 1);
  console.setColor(palette::kText);
}

}  // namespace zentab
