/*
 * Shows the file list and returns the step the user picks.
 */
#pragma once

#include "program/program.h"
#include "program/step.h"

namespace zentab {

Step enterListScreen(Program& program);

}  // namespace zentab
