// The file commands started from the viewer and the list screen (the edit has a room of its
// own: commands/edit/edit_file.h).
#pragma once

#include <vector>

#include "base/bytes.h"
#include "program/program.h"
#include "program/step.h"

namespace zentab {

Step deleteFile(Program& program);
Step undoDelete(Program& program);
// Whether this reply directory has a delete on record that U may take back.
bool hasDeleteToUndo(const Program& program);
Step upExtRewrite(Program& program);
Step uploadPad(Program& program);

// Sets upExtPending: true when a listed entry is a working file (its extension field is upExt).
void scanForUpExt(Program& program);
// R's one rename of every working file to the upload extension, without its question; the
// pending edits follow their replies. The list is not rebuilt. Gives back the listed working
// files that kept their names; what the pending edits' moves want said goes to `notes`. Its
// journal is written first: Failure, with nothing renamed, where it cannot be.
std::vector<Bytes> renameWorkingFiles(Program& program, std::vector<Bytes>* notes = nullptr);

// Builds the list anew after names have changed and shows it, the cursor on the entry at
// `current` or the new last one.
Step showRebuiltList(Program& program);

// Says `why` in the text area and waits for a key (what a command says when it does nothing).
void sayWhyNot(Program& program, const Bytes& why);

}  // namespace zentab
