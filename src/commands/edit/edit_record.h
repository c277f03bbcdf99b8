// The record beside a working copy in TMP that holds an edit not yet copied back: which reply
// it was copied from and what that reply was then. It is written when the copy is made and
// removed once the copy back has worked, so an edit that failed to reach its reply is known
// and never overwritten by the next edit's first copy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/bytes.h"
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

// The whole file; nullopt with `error` (an errno) when it cannot be read.
std::optional<Bytes> readWholeFile(const std::filesystem::path& path, int& error);
// Writes the whole file through a temporary one beside it and a rename; 0 or an errno.
int replaceWholeFile(const std::filesystem::path& path, std::string_view bytes);

// The reply `name` of the reply directory, read now; nullopt with `error` when it cannot be.
std::optional<ReplySnapshot> snapshotReply(const Program& program, const Bytes& name, int& error);

EditRecord recordOf(const ReplySnapshot& reply);
// Whether the record was made from this reply as it is now: the same directory and name (in
// any case) and the same bytes.
bool recordMatches(const EditRecord& record, const ReplySnapshot& reply);

std::filesystem::path recordPathFor(const std::filesystem::path& workingCopy);
std::optional<EditRecord> readEditRecord(const std::filesystem::path& workingCopy);
// 0 or an errno.
int writeEditRecord(const std::filesystem::path& workingCopy, const EditRecord& record);
void removeEditRecord(const std::filesystem::path& workingCopy);

// For the delete and the renumbering: the record of the reply `name` is dropped when that
// reply is deleted; when the reply is renamed, its working copy and record follow it, so the
// pending edit stays with its text and is never offered for the reply that now bears the old
// name.
void retireEditRecordOf(const Program& program, const Bytes& name);
void renameEditRecordOf(const Program& program, const Bytes& oldName, const Bytes& newName);

}  // namespace zentab
