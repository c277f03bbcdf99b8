// What the next start does after a U that a kill cut short (U itself is a file command of
// commands.h): the journal U left names the delete it was taking back.
#pragma once

#include <vector>

#include "base/bytes.h"
#include "commands/reply_journal.h"
#include "commands/undo_record.h"
#include "program/program.h"

namespace zentab {

// The journal U writes before its first step: the delete it takes back, by its reply's name and
// identity (the record holds the steps).
ReplyJournal undoJournal(const UndoRecord& record);

struct LeftUndo {
  bool finished = true;       // false: the record stays, and U goes on from there
  std::vector<Bytes> notice;  // how it ended
};

// Under the reply directory's lock: when the newest delete is still the one `journal` names,
// takes it back as U would (each step is found done or not from the files). Nothing to say
// when that delete was taken back already.
LeftUndo finishLeftUndo(Program& program, const ReplyJournal& journal);

}  // namespace zentab
