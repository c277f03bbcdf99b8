#include "commands/trash_reply.h"

#include <ctime>

#include "base/failure.h"
#include "base/sjis.h"
#include "commands/edit/pending_edits.h"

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

TrashEntry reserve(const fs::path& file, const Environment& environment, const std::tm& when) {
  return reserveInTrash(trashDirectoryFor(file, environment), file, when);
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
  try {
    record_.trash = reserve(reply, program.environment, when);
    for (const fs::path& file : PendingEdits(program).filesOf(name)) {
      record_.editFiles.push_back(reserve(file, program.environment, when));
    }
    recordFile_ = store_.add(record_);
  } catch (...) {
    if (!record_.trash.info.empty()) cancelReservation(record_.trash);
    for (const TrashEntry& edit : record_.editFiles) cancelReservation(edit);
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
  // A pending edit that cannot follow stays in TMP, where its record still names it.
  for (const TrashEntry& edit : record_.editFiles) {
    if (moveIntoTrash(edit) != 0) cancelReservation(edit);
  }
  return 0;
}

}  // namespace zentab
