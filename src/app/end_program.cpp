// The normal end: nothing is printed and the screen is left as it is, so the last screen
// (with the quit question on row 24) stays visible after the program has gone.
#include "app/main_flow.h"

namespace zentab {

void endProgram(Program& program) {
  program.console.releaseConsole();
}

}  // namespace zentab
