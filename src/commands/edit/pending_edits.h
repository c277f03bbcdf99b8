// The edits not yet copied back. Beside a working copy in TMP, a record says which reply it was
// copied from, what that reply held then, what the editor was given and what was last copied
// back. It is written when the copy is made and stays after the copy back, so that a working
// copy that holds an edit (bytes none of those) is known as one and never overwritten or
// removed by anything but its own copy back: not by the next edit's first copy, nor by a
// graphical editor's late save being copied over. While its editor runs, the edit holds a lock
// on its record, and another ZENTAB leaves that copy where it is. Whatever renames, deletes or
// brings back a reply tells the pending edits by their one hook, so that an edit stays with its
// text and is never offered for a reply that now bears its old name.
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
#include "dosfs/file_identity.h"
#include "dosfs/file_lock.h"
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
  FileIdentity identity;  // which file the name gave
};

struct EditRecord {
  std::filesystem::path replyDirectory;
  Bytes replyName;
  std::uintmax_t size = 0;
  std::int64_t modified = 0;
  std::string hash;
  // What the working copy holds: "CP932" (the reply's own bytes) or the editor's encoding.
  std::string workingText = "CP932";
  // Hashes of the working copy's bytes at known moments ("" for none): the reply's own text as
  // the editor was given it, the CP932 text about to be written into the copy for its copy back
  // (written into the record first, so that a kill between the two cannot make the record lie
  // about the copy's encoding), and the text last copied back.
  std::string given;
  std::string back;
  std::string copied;
};

// Whether a working copy of these bytes holds an edit that its reply does not have: it is
// neither the reply as the record knows it (in CP932 or as the editor was given it), nor the
// last copy back, nor the reply as it is now (`replyNow`, where there is one).
bool holdsEdit(const EditRecord& record, std::string_view copyBytes,
               const std::optional<Bytes>& replyNow);
// Whether a working copy of these bytes holds CP932 rather than the editor's text: decided by
// the bytes wherever the record knows them, else by what the record names.
bool holdsCp932(const EditRecord& record, std::string_view copyBytes);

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
  // Whether another ZENTAB has the copy open in its editor.
  bool openElsewhere(const WorkingCopy& copy) const;
  // The lock an edit holds on its record while its editor runs; nothing where another holds
  // it or the record is gone.
  std::optional<FileLock> lockWhileEditing(const WorkingCopy& copy) const;
  // Moves the copy out of the way ("NAME.kept", numbered when taken) with its record gone; the
  // copy there, or nothing when it cannot be moved.
  std::optional<WorkingCopy> setAside(const WorkingCopy& copy) const;

  // The one hook: the reply of `change` was renamed, deleted or brought back. A renamed
  // reply's working copy follows it, its record written at the new name before the copy moves,
  // so that a kill at any point leaves a record that matches its copy; whatever lay under the
  // new name is set aside first if it holds an edit. A deleted reply's copy goes with it, or
  // is set aside if it holds an edit. A copy open elsewhere stays where it is. What the user
  // should know comes back as lines for the screen.
  std::vector<Bytes> replyChanged(const ReplyChange& change) const;
  // After a kill between a rename and its hook (a U cut short): the edit still under the name
  // `before` follows to `after` when it was made from the very bytes the reply there holds.
  std::vector<Bytes> followLeftBehind(const Bytes& before, const Bytes& after) const;

  // The files of the reply `name`'s pending edit (its working copy, then its record), for the
  // delete that moves them into the trash along with the reply; none when it has none.
  std::vector<std::filesystem::path> filesOf(const Bytes& name) const;

 private:
  // The record of `copy` when it was made from the reply `name` of this reply directory.
  std::optional<EditRecord> recordAbout(const WorkingCopy& copy, const Bytes& name) const;

  const Program& program_;
};

}  // namespace zentab
