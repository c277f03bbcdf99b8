#include "commands/notice.h"

#include "base/sjis.h"
#include "console/screen_frame.h"

namespace zentab {

void showNotice(Program& program, const std::vector<Bytes>& lines) {
  Console& console = program.console;
  console.setTextViewPort(4, 24);
  console.clearTextViewPort();
  console.resetTextViewPort();
  console.setColor(7);
  console.locate(5, 1);
  for (const Bytes& line : lines) console.printLine(line);
  console.printLine("");
  console.print(sjis("何かキーを押してください"));
  program.lastKey = waitForKey(console);
}

}  // namespace zentab
