// W in the viewer: the edit of the shown reply through a working copy in TMP.
#pragma once

#include "program/program.h"
#include "program/step.h"

namespace zentab {

Step editFile(Program& program);

}  // namespace zentab
