/*
 * Prints the given lines one row below the top of the text area, then a blank row and the key
 * prompt, and leaves the pressed key in program.lastKey; redrawing the former screen is up to the
 * caller.
 */
#include "commands/notice.h"

#include "base/sjis.h"
#include "console/screen_frame.h"
#include "console/screen_layout.h"

namespace zentab {

void showNotice(Program& program, const std::vector<Bytes>& lines) {
  Console& console = program.console;
  clearRows(console, kTextTop, kTextBottom);
  console.setColor(palette::kText);
  console.locate(kTextTop + 1, 1);
  for (const Bytes& line : lines) console.printLine(line);
  console.printLine("");
  console.print(sjis("何かキーを押してください"));
  program.lastKey = waitForKey(console);
}

}  // namespace zentab
