// The quit question; "No" brings the list screen back at the position it was left at.
#include "app/main_flow.h"
#include "base/sjis.h"
#include "console/yes_no_prompt.h"

namespace zentab {

Step askQuit(Program& program) {
  program.prompt.promptYesText = sjis("終わりにしますか？ ([y]/n)");
  program.prompt.promptNoText = sjis("終わりにしますか？ (y/[n])");
  askYesNo(program.console, program.prompt, program.lastKey);
  return program.prompt.answer == "Yes" ? Step::EndProgram : Step::EnterListScreen;
}

}  // namespace zentab
