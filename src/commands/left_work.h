// What a run killed in the middle of a delete and its renumbering, of the extension rewrite or
// of U left undone: its journal says what it meant to do, the files say how far it got.
#pragma once

#include "program/program.h"

namespace zentab {

// Under the reply directory's lock: when a journal is there, does the steps that the files
// still allow (each only where its file is as the journal knew it), takes the pending edits
// along, says what it did and what it left as it was, and waits for a key where one can come.
// False when there was no journal.
bool finishLeftWork(Program& program);

}  // namespace zentab
