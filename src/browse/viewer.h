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

// The host-independent name of the entry's file: the first 12 bytes less the padding blanks.
Bytes entryFileName(const Bytes& entry);

}  // namespace zentab
