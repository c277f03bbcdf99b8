/*
 * Ties a working copy in TMP to the reply it was made from, by a small text record beside the
 * copy. A snapshot of the reply becomes a record, the record is written and read back as key=value
 * lines, and hashes in it later tell an untouched copy from an edited one. The hook for a renamed
 * or deleted reply builds on these: it finds the copy, checks that no other process has it open
 * and that the record is about that reply, then moves, removes or sets aside. The state lies in
 * the files, so the order of writes, renames and unlinks matters.
 */
#include "commands/edit/pending_edits.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "base/failure.h"
#include "base/sjis.h"
#include "commands/edit/edit_failure.h"
#include "commands/edit/editor_text.h"
#include "dosfs/dos_name.h"
#include "dosfs/file_trust.h"
#include "dosfs/host_errors.h"
#include "dosfs/whole_file.h"

namespace zentab {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRecordHeading = "ZENTAB edit record 1";

// An error gives the file clock's minimum time instead of an exception. The count is in the file
// clock's own epoch, so it need not be a Unix time.
std::int64_t modifiedNanoseconds(const fs::path& path) {
  std::error_code ignored;
  auto time = fs::last_write_time(path, ignored);
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

// Both sides of a directory comparison go through this, so that two spellings by way of a symbolic
// link compare equal. A path that cannot be resolved is compared as spelled.
fs::path canonicalOrSelf(const fs::path& path) {
  std::error_code ignored;
  fs::path canonical = fs::canonical(path, ignored);
  return ignored ? path : canonical;
}

// The whole text must be the number: "12" passes, while "12x", an empty value or one too large for
// the type fails.
template <typename Number>
bool parseNumber(std::string_view text, Number& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Splits at the first '=' of a line, so "reply=A=B.TXT" gives the name A=B.TXT. Unknown keys and
// lines without '=' are skipped, and missing fields keep their defaults; a bad number rejects the
// whole record.
std::optional<EditRecord> parseRecord(std::string_view text) {
  EditRecord record;
  bool heading = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // A last line without a newline has end at text.size(), so start passes the size and the loop
    // stops.
    start = end + 1;
    if (!heading) {
      if (line != kRecordHeading) return std::nullopt;
      heading = true;
      continue;
    }
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view key = line.substr(0, equals);
    std::string_view value = line.substr(equals + 1);
    bool good = true;
    if (key == "reply") record.replyName = Bytes(value);
    if (key == "directory") record.replyDirectory = fs::path(std::string(value));
    if (key == "size") good = parseNumber(value, record.size);
    if (key == "modified") good = parseNumber(value, record.modified);
    if (key == "hash") record.hash = std::string(value);
    if (key == "text") record.workingText = std::string(value);
    if (key == "given") record.given = std::string(value);
    if (key == "back") record.back = std::string(value);
    if (key == "copied") record.copied = std::string(value);
    if (!good) return std::nullopt;
  }
  // Without a reply name and a hash the record could not be matched to a reply or to the bytes of
  // a copy.
  if (!heading || record.replyName.empty() || record.hash.empty()) return std::nullopt;
  return record;
}

// Must stay in step with the keys parseRecord knows. An empty hash is left out and reads back as
// empty, which means there was no such moment.
std::string recordText(const EditRecord& record) {
  std::string text = std::string(kRecordHeading) + "\n";
  text += "reply=" + record.replyName + "\n";
  text += "directory=" + record.replyDirectory.string() + "\n";
  text += "size=" + std::to_string(record.size) + "\n";
  text += "modified=" + std::to_string(record.modified) + "\n";
  text += "hash=" + record.hash + "\n";
  text += "text=" + record.workingText + "\n";
  if (!record.given.empty()) text += "given=" + record.given + "\n";
  if (!record.back.empty()) text += "back=" + record.back + "\n";
  if (!record.copied.empty()) text += "copied=" + record.copied + "\n";
  return text;
}

}  // namespace

std::string contentHash(std::string_view bytes) {
  // FNV-1a: the record only has to tell one text of a reply from another.
  std::uint64_t hash = 14695981039346656037ULL;
  for (char byte : bytes) {
    // A signed char of 0x82 would otherwise be sign-extended and flip the upper bits of the hash
    // too, and the hash would differ between platforms.
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ULL;
  }
  // Sixteen zero-padded hex digits and the terminator. Since the result is never empty, an empty
  // hash in a record matches no bytes.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

ReplySnapshot snapshotReply(const ReplyFile& reply) {
  auto directory = reply.directoryHost();
  auto path = reply.host();
  if (!directory || !path) {
    throw Failure(err::kFileNotFound, sjis("返信 ") + reply.dosPath() + sjis(" を読むとき"));
  }
  ReplySnapshot snapshot;
  // The file first, then its bytes: a file put in its place meanwhile is then taken for another
  // one by the copy back, never the other way round.
  snapshot.identity = identityOf(*path).value_or(FileIdentity{});
  snapshot.bytes = readWholeFile(*path);
  snapshot.directory = canonicalOrSelf(*directory);
  snapshot.name = trimDosPart(reply.name());
  // Taken from the bytes read, not from the file's status, so that size and hash describe the same
  // content.
  snapshot.size = snapshot.bytes.size();
  snapshot.modified = modifiedNanoseconds(*path);
  snapshot.hash = contentHash(snapshot.bytes);
  return snapshot;
}

// The working text stays "CP932" and the three later hashes stay empty, which fits a copy still
// holding the reply's own bytes.
EditRecord recordOf(const ReplySnapshot& reply) {
  EditRecord record;
  record.replyDirectory = reply.directory;
  record.replyName = reply.name;
  record.size = reply.size;
  record.modified = reply.modified;
  record.hash = reply.hash;
  return record;
}

// The hash in record.back is deliberately not among those compared: text converted for the copy
// back but not yet copied is still an edit.
bool holdsEdit(const EditRecord& record, std::string_view copyBytes,
               const std::optional<Bytes>& replyNow) {
  if (replyNow && *replyNow == copyBytes) return false;
  const std::string hash = contentHash(copyBytes);
  return hash != record.hash && hash != record.given && hash != record.copied;
}

// The order of the tests matters. With a record naming UTF-8, bytes hashing to back are CP932
// already, and bytes hashing to given are not. If the reply reads the same in both encodings, the
// first test wins. Bytes edited since match no hash and go by the name.
bool holdsCp932(const EditRecord& record, std::string_view copyBytes) {
  const std::string hash = contentHash(copyBytes);
  if (hash == record.hash || hash == record.back || hash == record.copied) return true;
  if (hash == record.given) return false;
  return editEncodingNamed(record.workingText) == EditEncoding::Cp932;
}

bool recordMatches(const EditRecord& record, const ReplySnapshot& reply) {
  // The bytes decide, not the time: a reply touched but unchanged still holds what was copied.
  return record.replyDirectory == reply.directory &&
         equalIgnoringAsciiCase(record.replyName, reply.name) && record.size == reply.size &&
         record.hash == reply.hash;
}

std::optional<WorkingCopy> PendingEdits::recordedCopy(const Bytes& name) const {
  auto copy = WorkingCopy::at(program_, name);
  std::error_code ignored;
  if (!copy || !fs::exists(copy->recordPath(), ignored)) return std::nullopt;
  // Whatever someone else could have put there is no edit of ours, whatever it says.
  if (whyNotOurs(copy->recordPath()) || whyNotOurs(copy->host(), EntryType::kAny)) {
    return std::nullopt;
  }
  return copy;
}

std::optional<EditRecord> PendingEdits::record(const WorkingCopy& copy) const {
  // A record that cannot be read says nothing it could be matched by.
  Bytes text;
  if (failureOf([&] { text = readWholeFile(copy.recordPath()); })) return std::nullopt;
  return parseRecord(text);
}

void PendingEdits::keep(const WorkingCopy& copy, const EditRecord& record) const {
  replaceWholeFile(copy.recordPath(), recordText(record));
}

void PendingEdits::forget(const WorkingCopy& copy) const {
  unlink(copy.recordPath().c_str());
}

bool PendingEdits::openElsewhere(const WorkingCopy& copy) const {
  return FileLock::heldElsewhere(copy.recordPath());
}

std::optional<FileLock> PendingEdits::lockWhileEditing(const WorkingCopy& copy) const {
  int error = 0;
  return FileLock::tryLock(copy.recordPath(), FileLock::Kind::kFile, error);
}

std::optional<WorkingCopy> PendingEdits::setAside(const WorkingCopy& copy) const {
  auto kept = copy.setAside();
  // The record goes after a successful move; if the move fails, the edit keeps its record and can
  // still be found.
  if (kept) forget(copy);
  return kept;
}

// Compares directory and name but not size or hash, so a record still counts when the reply's text
// has changed since the copy was made.
std::optional<EditRecord> PendingEdits::recordAbout(const WorkingCopy& copy,
                                                    const Bytes& name) const {
  auto found = record(copy);
  auto directory = ReplyFile(program_, name).directoryHost();
  if (!found || !directory) return std::nullopt;
  if (found->replyDirectory != canonicalOrSelf(*directory)) return std::nullopt;
  if (!equalIgnoringAsciiCase(found->replyName, trimDosPart(name))) return std::nullopt;
  return found;
}

std::vector<Bytes> PendingEdits::followLeftBehind(const Bytes& before, const Bytes& after) const {
  auto copy = recordedCopy(before);
  auto found = copy ? recordAbout(*copy, before) : std::nullopt;
  if (!found) return {};
  ReplySnapshot now;
  if (failureOf([&] { now = snapshotReply(ReplyFile(program_, after)); })) return {};
  // recordMatches would not do here, since it compares the name and the record still holds the old
  // one. Equal size and hash show that the text moved, and the hook is then run as if just called.
  if (found->size != now.size || found->hash != now.hash) return {};
  return replyChanged(ReplyChange::renamed(before, after));
}

std::vector<Bytes> PendingEdits::replyChanged(const ReplyChange& change) const {
  std::vector<Bytes> notes;
  if (!change.before) return notes;
  auto copy = recordedCopy(*change.before);
  if (!copy) return notes;
  std::error_code ignored;
  // A record whose copy is gone (a move cut short after the copy went) says nothing any more.
  if (!fs::exists(fs::symlink_status(copy->host(), ignored))) {
    forget(*copy);
    return notes;
  }
  if (openElsewhere(*copy)) {
    notes.push_back(sjis("返信 ") + trimDosPart(*change.before) +
                    sjis(" の編集は別の ZENTAB で開かれているので、") + copy->shown() +
                    sjis(" に残しました。"));
    return notes;
  }
  auto found = recordAbout(*copy, *change.before);
  if (!found || !copy->isRegularFile()) return notes;
  // A copy that cannot be read may hold anything: it is kept.
  auto edited = [&](const WorkingCopy& which, const std::optional<EditRecord>& itsRecord) {
    Bytes bytes;
    if (failureOf([&] { bytes = readWholeFile(which.host()); })) return true;
    // A file with no readable record counts as edited, so it is set aside rather than removed.
    return !itsRecord || holdsEdit(*itsRecord, bytes, std::nullopt);
  };
  auto setAsideSaying = [&](const WorkingCopy& which, const Bytes& whose) {
    auto kept = setAside(which);
    notes.push_back(kept ? whose + sjis(" の書き戻していない編集を ") + kept->shown() +
                               sjis(" に移しました。")
                         : whose + sjis(" の書き戻していない編集が ") + which.shown() +
                               sjis(" にあり、よけられませんでした。"));
    return kept.has_value();
  };

  if (!change.after) {
    if (edited(*copy, found)) {
      setAsideSaying(*copy, sjis("削除した ") + trimDosPart(*change.before));
    } else {
      // The copy goes before its record: a kill in between leaves a record without a copy, not a
      // copy nothing accounts for.
      unlink(copy->host().c_str());
      forget(*copy);
    }
    return notes;
  }

  Bytes written = trimDosPart(*change.after);
  WorkingCopy moved(copy->host().parent_path() / cp932ToUtf8(written).value_or(written));
  // An edit that cannot follow its reply stays where it is; the user is told, since its reply
  // now has another name.
  auto stays = [&](const Bytes& why) {
    notes.push_back(sjis("返信 ") + trimDosPart(*change.before) + sjis(" の編集は新しい名前 ") +
                    written + sjis(" について行けず、") + copy->shown() +
                    sjis(" に残っています: ") + why);
    return notes;
  };
  // Whatever lies under the new name is never overwritten: an edit there is set aside first,
  // anything else there holds nothing the replies lack.
  if (fs::exists(fs::symlink_status(moved.host(), ignored))) {
    if (openElsewhere(moved)) {
      notes.push_back(moved.shown() + sjis(" は別の ZENTAB で開かれているので、返信 ") +
                      trimDosPart(*change.before) + sjis(" の編集は ") + copy->shown() +
                      sjis(" に残しました。"));
      return notes;
    }
    if (!moved.isRegularFile())
      return stays(moved.shown() + sjis(" は普通のファイルではありません"));
    // Any record beside the file in the way will do, whichever reply it is about, since the
    // question is whether its bytes are an edit.
    if (edited(moved, record(moved))) {
      if (!setAsideSaying(moved, moved.shown())) return stays(moved.shown() + sjis(" があります"));
    } else if (unlink(moved.host().c_str()) != 0) {
      return stays(errorMessage(errorNumberFor(errno, HostAct::kRename)));
    }
  }
  // Size and hash stay as they were, because a rename leaves the reply's text alone.
  found->replyName = written;
  // Three steps in fixed order: new record, copy, old record. A kill after the first leaves the
  // copy beside its old record; a kill after the second leaves it beside the new one.
  if (auto failed = failureOf([&] { keep(moved, *found); })) return stays(failed->message());
  if (rename(copy->host().c_str(), moved.host().c_str()) != 0) {
    // Saved first, because the unlink in forget may overwrite errno.
    const int error = errno;
    forget(moved);
    return stays(errorMessage(errorNumberFor(error, HostAct::kRename)));
  }
  forget(*copy);
  return notes;
}

std::vector<fs::path> PendingEdits::filesOf(const Bytes& name) const {
  auto copy = recordedCopy(name);
  // One open in another ZENTAB's editor stays where that editor will save it.
  if (!copy || !recordAbout(*copy, name) || openElsewhere(*copy)) return {};
  std::error_code ignored;
  // Where the copy is missing or not a regular file, the record goes alone and whatever lies there
  // is left.
  if (!fs::is_regular_file(fs::symlink_status(copy->host(), ignored))) return {copy->recordPath()};
  return {copy->host(), copy->recordPath()};
}

}  // namespace zentab
