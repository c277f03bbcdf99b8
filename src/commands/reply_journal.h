// What a command that deletes or renames several replies is about to do, written into the
// reply directory before its first change and removed after its last, so that a run killed
// halfway leaves the rest to the next run, which finishes what the files still allow and
// reports the rest. It is ".zentab-journal", a name that DOS never lists or matches.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "base/bytes.h"
#include "dosfs/file_identity.h"

namespace zentab {

struct JournalStep {
  enum class Act { kDelete, kRename };
  Act act = Act::kDelete;
  Bytes name;             // the compact name the step acts on, as its command line gives it
  Bytes newName;          // a rename's new name
  FileIdentity identity;  // the file as it was when the journal was written
};

struct ReplyJournal {
  // K and its renumbering, R, or U (one delete step: the delete it takes back, whose record
  // holds the rest).
  enum class Command { kDelete, kRewrite, kUndo };
  Command command = Command::kDelete;
  std::vector<JournalStep> steps;
};

// The REN line of a rename step in the reply directory `upDir` (a delete goes into the trash,
// never through a command line).
Bytes renameLine(const JournalStep& rename, const Bytes& upDir);

std::filesystem::path journalPath(const std::filesystem::path& replyDirectory);
// Puts the journal in place whole (a Failure when it cannot be written).
void writeJournal(const std::filesystem::path& replyDirectory, const ReplyJournal& journal);
// The journal a run left, or nothing (none there, or one this program cannot read).
std::optional<ReplyJournal> readJournal(const std::filesystem::path& replyDirectory);
bool journalExists(const std::filesystem::path& replyDirectory);
void removeJournal(const std::filesystem::path& replyDirectory);

}  // namespace zentab
