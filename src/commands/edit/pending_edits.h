// The edits not yet copied back. Beside a working copy in TMP that holds one, a record says
// which reply it was copied from and what that reply held then. It is written when the copy is
// made and removed once the copy back has worked, so an edit that failed to reach its reply is
// known and never overwritten by the next edit's first copy. Whatever renames, deletes or brings
// back a reply tells the pending edits by their one hook, so that an edit stays with its text
// and is never offered for a reply that now bears its old name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "browse/reply_file.h"
#include "commands/edit/working_copy.h"
#include "program/program.h"

namespace zentab {

// What a reply file holds at one moment.
struct ReplySnapshot {
  std::filesystem::path directory;  // the reply directory, canonical
  Bytes name;                       // the reply's compact name
  std::uintmax_t size = 0;
  std::int64_t modified = 0;  // nanoseconds of the file clock
  std::string hash;
  Bytes bytes;
};

struct EditRecord {
  std::filesystem::path replyDirectory;
  Bytes replyName;
  std::uintmax_t size = 0;
  std::int64_t modified = 0;
  std::string hash;
  // What the working copy holds: "CP932" (the reply's own bytes) or the editor's encoding.
  std::string workingText = "CP932";
};

// A short fingerprint of a file's bytes.
std::string contentHash(std::string_view bytes);

// The reply as it is now. Failure as readWholeFile's; 53 where it or its directory is missing.
ReplySnapshot snapshotReply(const ReplyFile& reply);

EditRecord recordOf(const ReplySnapshot& reply);
// Whether the record was made from this reply as it is now: the same directory and name (in
// any case) and the same bytes.
bool recordMatches(const EditRecord& record, const ReplySnapshot& reply);

// What became of a reply: renamed (both names), deleted (no name after) or brought back (no
// name before). Names as command lines give them.
struct ReplyChange {
  std::optional<Bytes> before;
  std::optional<Bytes> after;

  static ReplyChange renamed(Bytes before, Bytes after) {
    return {std::move(before), std::move(after)};
  }
  static ReplyChange deleted(Bytes name) { return {std::move(name), std::nullopt}; }
  static ReplyChange broughtBack(Bytes name) { return {std::nullopt, std::move(name)}; }
};

class PendingEdits {
 public:
  explicit PendingEdits(const Program& program) : program_(program) {}

  // What TMP + `name` names, when a record lies beside it (it need not be a regular file), and
  // both are the user's own (dosfs/file_trust.h).
  std::optional<WorkingCopy> recordedCopy(const Bytes& name) const;
  // The record beside the copy; nothing where it is missing or says nothing it can be matched by.
  std::optional<EditRecord> record(const WorkingCopy& copy) const;
  // Failure as replaceWholeFile's.
  void keep(const WorkingCopy& copy, const EditRecord& record) const;
  void forget(const WorkingCopy& copy) const;

  // The one hook: the reply of `change` was renamed, deleted or brought back. A deleted reply's
  // record goes with it; a renamed reply's working copy and record follow it, never over
  // another pending edit; a reply brought back had its record given up when it went.
  void replyChanged(const ReplyChange& change) const;

  // The files of the reply `name`'s pending edit (its working copy, then its record), for the
  // delete that moves them into the trash along with the reply; none when it has none.
  std::vector<std::filesystem::path> filesOf(const Bytes& name) const;

 private:
  // The record of `copy` when it was made from the reply `name` of this reply directory.
  std::optional<EditRecord> recordAbout(const WorkingCopy& copy, const Bytes& name) const;

  const Program& program_;
};

}  // namespace zentab
