// The message viewer: one response file, twenty lines a page.
#pragma once

#include "program/program.h"
#include "program/step.h"

namespace zentab {

Step openCurrentFile(Program& program);
// Reads the file of `current` into the store and sets lastViewPage; the page is left to the
// caller, so that the viewer can open a file at any of its pages.
void loadCurrentFile(Program& program);
Step showViewerPage(Program& program);

}  // namespace zentab
