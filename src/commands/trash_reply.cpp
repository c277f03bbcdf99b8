#include "commands/trash_reply.h"

#include <ctime>
#include <optional>
#include <system_error>

#include "base/failure.h"
#include "base/sjis.h"
#include "commands/edit/pending_edits.h"
#include "dosfs/dos_name.h"

namespace zentab {
namespace fs = std::filesystem;
namespace {

// The console's clock is local time counted as if it were UTC.
std::tm localNow(Program& program) {
  std::time_t seconds = static_cast<std::time_t>(program.console.device().now() / 1000);
  std::tm local{};
  ::gmtime_r(&seconds, &local);
  return local;
}

// The newest record of a delete in the reply directory when it is the delete of `name`;
// nothing where there is none or the records cannot be read.
std::optional<UndoStore::Found> recordOfDelete(Program& program, const UndoStore& store,
                                               const Bytes& name) {
  try {
    std::error_code error;
    fs::path directory = fs::canonical(program.fs.hostPath(program.settings.upDir), error);
    if (error) return std::nullopt;
    auto found = store.last(directory);
    if (found && equalIgnoringAsciiCase(trimDosPart(found->record.replyName), trimDosPart(name))) {
      return found;
    }
  } catch (const Failure&) {
    return std::nullopt;  // records that cannot be read are as none
  }
  return std::nullopt;
}

}  // namespace

PreparedDelete::PreparedDelete(Program& program, const Bytes& name, std::span<const Rename> renames)
    : store_(UndoStore::directoryFor(program.environment)) {
  const Bytes directory = program.settings.upDir + "\\";
  const Bytes note = sjis("ファイル ") + name + sjis(" を調べるとき");
  fs::path reply = program.fs.hostPath(directory + name, note);
  auto identity = identityOf(reply);
  if (!identity) throw Failure(err::kFileNotFound, note);
  std::error_code error;
  record_.directory = fs::canonical(reply.parent_path(), error);
  if (error) throw Failure(err::kPathNotFound, note);
  record_.replyName = name;
  record_.identity = *identity;
  for (const Rename& rename : renames) {
    auto from = program.fs.findHostPath(directory + rename.oldName);
    auto fromIdentity = from ? identityOf(*from) : std::nullopt;
    // A file that is not there will not be renamed either.
    if (!fromIdentity) continue;
    record_.renames.push_back(
        {rename.oldName, rename.newName, from->filename().string(), *fromIdentity});
  }

  const std::tm when = localNow(program);
  // The record names the trash's entries before they are made, so that a kill in between
  // leaves no info file in the trash that nothing knows of.
  std::vector<fs::path> files = {reply};
  for (const fs::path& file : PendingEdits(program).filesOf(name)) files.push_back(file);
  std::vector<TrashDirectory> trashes;
  std::vector<TrashEntry> entries;
  for (const fs::path& file : files) {
    trashes.push_back(trashDirectoryFor(file, program.environment));
    entries.push_back(freeEntryInTrash(trashes.back(), file, entries));
  }
  auto apply = [&] {
    record_.trash = entries.front();
    record_.editFiles.assign(entries.begin() + 1, entries.end());
  };
  apply();
  recordFile_ = store_.add(record_);
  size_t reserved = 0;
  try {
    bool renamed = false;
    for (; reserved < entries.size(); ++reserved) {
      if (reserveEntry(trashes[reserved], entries[reserved], when)) continue;
      // Taken since: the next free one, and the record says so.
      entries[reserved] = reserveInTrash(trashes[reserved], files[reserved], when);
      renamed = true;
    }
    apply();
    if (renamed) store_.update(recordFile_, record_);
  } catch (...) {
    for (size_t index = 0; index < reserved; ++index) cancelReservation(entries[index]);
    store_.remove(recordFile_);
    throw;
  }
}

PreparedDelete::~PreparedDelete() {
  if (moved_) return;
  cancelReservation(record_.trash);
  for (const TrashEntry& edit : record_.editFiles) cancelReservation(edit);
  store_.remove(recordFile_);
}

int PreparedDelete::moveReply() {
  if (int error = moveIntoTrash(record_.trash); error != 0) return error;
  moved_ = true;
  // A pending edit that cannot follow stays in TMP whole: once its working copy has not moved,
  // its record stays beside it.
  bool stays = false;
  for (const TrashEntry& edit : record_.editFiles) {
    stays = stays || moveIntoTrash(edit) != 0;
    if (stays) cancelReservation(edit);
  }
  return 0;
}

void giveUpUnmovedDelete(Program& program, const Bytes& name) {
  UndoStore store(UndoStore::directoryFor(program.environment));
  auto found = recordOfDelete(program, store, name);
  if (!found) return;
  const UndoRecord& record = found->record;
  if (identityOf(record.trash.file) || identityOf(record.trash.original) != record.identity) {
    return;
  }
  cancelReservation(record.trash);
  for (const TrashEntry& edit : record.editFiles) cancelReservation(edit);
  store.remove(found->file);
}

void finishMovedDelete(Program& program, const Bytes& name) {
  UndoStore store(UndoStore::directoryFor(program.environment));
  auto found = recordOfDelete(program, store, name);
  if (!found || identityOf(found->record.trash.file) != found->record.identity) return;
  std::error_code ignored;
  for (const TrashEntry& edit : found->record.editFiles) {
    if (!fs::exists(fs::symlink_status(edit.file, ignored)) &&
        fs::exists(fs::symlink_status(edit.original, ignored)) && moveIntoTrash(edit) != 0) {
      cancelReservation(edit);
    }
  }
}

}  // namespace zentab
