// The quit question; "No" brings the list screen back at the position it was left at.
#include "app/main_flow.h"
#include "base/sjis.h"
#include "console/yes_no_prompt.h"

namespace zentab {

Step askQuit(Program& program) {
  return askQuestion(program.console, program.prompt, program.lastKey, sjis("終わりにしますか？"))
             ? Step::EndProgram
             : Step::EnterListScreen;
}

}  // namespace zentab
