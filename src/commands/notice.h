// A notice in the text area that waits for a key: what a command could not do, or did
// otherwise than asked, before the screen it came from is drawn again.
#pragma once

#include <vector>

#include "base/bytes.h"
#include "program/program.h"

namespace zentab {

// Clears rows 4 to 24, shows the lines from row 5 on and waits for a key.
void showNotice(Program& program, const std::vector<Bytes>& lines);

}  // namespace zentab
