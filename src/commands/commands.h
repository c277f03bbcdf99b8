// The file commands started from the viewer and the list screen.
#pragma once

#include "program/program.h"
#include "program/step.h"

namespace zentab {

Step editFile(Program& program);
Step deleteFile(Program& program);
Step upExtRewrite(Program& program);
Step uploadPad(Program& program);

// Sets upExtPending: true when a listed entry contains upExt anywhere.
void scanForUpExt(Program& program);

}  // namespace zentab
