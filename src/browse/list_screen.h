#pragma once

#include "app/program.h"
#include "app/step.h"

namespace zentab {

Step enterListScreen(Program& program);

}  // namespace zentab
