// Searching from the viewer: forwards through the rest of the reply shown, the following
// replies of the list, round to the first and back to where the search began.
#pragma once

#include <cstddef>

#include "program/program.h"

namespace zentab {

// Asks for the text on the bottom line ("/"), or takes the last one ("N": asking only when
// there is none), and looks for it. True when a match was found: the viewer's file, store and
// page are then those of the match, whose line is marked. False when the question was
// cancelled or nothing matched; the screen is then as it was, with the status line saying so.
bool searchFromViewer(Program& program, bool askForText);

// Looks for `program.search.text` from line `fromLine` of the file shown on; on a match the
// file is loaded into the store (where it is another one) and the match becomes the marked line.
bool findNextMatch(Program& program, std::size_t fromLine);

}  // namespace zentab
