// K's way into the trash, in the order that lets U take every step back: the trash names are
// reserved and the undo record written before the reply moves, so that a kill at any point
// leaves a record that the next U can finish or report.
#pragma once

#include <filesystem>
#include <span>
#include <vector>

#include "commands/renumber.h"
#include "commands/undo_record.h"
#include "program/program.h"

namespace zentab {

class PreparedDelete {
 public:
  // Reserves the trash names for the reply `name` of the reply directory and its pending edit
  // and writes the undo record of the delete and of `renames`. Failure when no trash can take
  // them or the record cannot be written; nothing is left behind then.
  PreparedDelete(Program& program, const Bytes& name, std::span<const Rename> renames);
  // Gives up whatever was not carried out: the reservations, and the record while the reply
  // has not moved.
  ~PreparedDelete();
  PreparedDelete(const PreparedDelete&) = delete;
  PreparedDelete& operator=(const PreparedDelete&) = delete;

  // Moves the reply into the trash, then its pending edit; the errno of a reply that did not
  // move (nothing has changed then), else 0.
  int moveReply();
  const UndoRecord& record() const { return record_; }

 private:
  UndoStore store_;
  UndoRecord record_;
  std::filesystem::path recordFile_;
  bool moved_ = false;
};

// After a run killed inside K, by the journal it left: the newest record of a delete in the
// reply directory, when it is the delete of `name`.
//   giveUpUnmovedDelete: the reply never moved; its trash reservations and record go.
//   finishMovedDelete: the reply is in the trash; its pending edit follows where it is still
//   in TMP.
void giveUpUnmovedDelete(Program& program, const Bytes& name);
void finishMovedDelete(Program& program, const Bytes& name);

}  // namespace zentab
