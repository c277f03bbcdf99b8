// The error report, printed at the cursor over whatever the screen shows. On a real console
// the user gets time to read it: a short pause that a key cannot cut short, so that keys
// typed before the failure cannot dismiss the report unread.
#include "app/main_flow.h"
#include "base/sjis.h"

namespace zentab {
namespace {

constexpr LocalMs kPauseMs = 500;

// Waits for one key without echoing it and without touching the screen: the header clock may
// have scrolled away under the report. A keyboard that goes away meanwhile ends the wait.
void waitQuietlyForKey(Console& console) {
  while (console.readKey().empty() && !console.device().keysEnded()) console.waitForInput();
}

}  // namespace

void stopWithError(Program& program, const Failure& failure) {
  Console& console = program.console;
  if (console.screen().cursorColumn() != 1) console.printLine("");
  console.printLine(failure.message());
  console.printLine(failure.where());
  if (console.interactive()) {
    console.printLine("");
    console.print(sjis("何かキーを押してください"));
    console.pause(0);  // shows the report before the pause
    Device& device = console.device();
    device.sleepUntil(device.now() + kPauseMs);
    console.discardKeys();
    waitQuietlyForKey(console);
    console.printLine("");
  }
  console.releaseConsole();
}

}  // namespace zentab
