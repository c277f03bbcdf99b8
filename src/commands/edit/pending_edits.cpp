#include "commands/edit/pending_edits.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "base/failure.h"
#include "base/sjis.h"
#include "commands/edit/edit_failure.h"
#include "dosfs/dos_name.h"
#include "dosfs/file_trust.h"
#include "dosfs/whole_file.h"

namespace zentab {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRecordHeading = "ZENTAB edit record 1";

std::int64_t modifiedNanoseconds(const fs::path& path) {
  std::error_code ignored;
  auto time = fs::last_write_time(path, ignored);
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

fs::path canonicalOrSelf(const fs::path& path) {
  std::error_code ignored;
  fs::path canonical = fs::canonical(path, ignored);
  return ignored ? path : canonical;
}

template <typename Number>
bool parseNumber(std::string_view text, Number& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

std::optional<EditRecord> parseRecord(std::string_view text) {
  EditRecord record;
  bool heading = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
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
    if (!good) return std::nullopt;
  }
  if (!heading || record.replyName.empty() || record.hash.empty()) return std::nullopt;
  return record;
}

std::string recordText(const EditRecord& record) {
  std::string text = std::string(kRecordHeading) + "\n";
  text += "reply=" + record.replyName + "\n";
  text += "directory=" + record.replyDirectory.string() + "\n";
  text += "size=" + std::to_string(record.size) + "\n";
  text += "modified=" + std::to_string(record.modified) + "\n";
  text += "hash=" + record.hash + "\n";
  text += "text=" + record.workingText + "\n";
  return text;
}

}  // namespace

std::string contentHash(std::string_view bytes) {
  // FNV-1a: the record only has to tell one text of a reply from another.
  std::uint64_t hash = 14695981039346656037ULL;
  for (char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ULL;
  }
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
  snapshot.bytes = readWholeFile(*path);
  snapshot.directory = canonicalOrSelf(*directory);
  snapshot.name = trimDosPart(reply.name());
  snapshot.size = snapshot.bytes.size();
  snapshot.modified = modifiedNanoseconds(*path);
  snapshot.hash = contentHash(snapshot.bytes);
  return snapshot;
}

EditRecord recordOf(const ReplySnapshot& reply) {
  EditRecord record;
  record.replyDirectory = reply.directory;
  record.replyName = reply.name;
  record.size = reply.size;
  record.modified = reply.modified;
  record.hash = reply.hash;
  return record;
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

std::optional<EditRecord> PendingEdits::recordAbout(const WorkingCopy& copy,
                                                    const Bytes& name) const {
  auto found = record(copy);
  auto directory = ReplyFile(program_, name).directoryHost();
  if (!found || !directory) return std::nullopt;
  if (found->replyDirectory != canonicalOrSelf(*directory)) return std::nullopt;
  if (!equalIgnoringAsciiCase(found->replyName, trimDosPart(name))) return std::nullopt;
  return found;
}

void PendingEdits::replyChanged(const ReplyChange& change) const {
  if (!change.before) return;
  auto copy = recordedCopy(*change.before);
  if (!copy) return;
  auto found = recordAbout(*copy, *change.before);
  if (!found) return;
  if (!change.after) {
    forget(*copy);
    return;
  }
  Bytes written = trimDosPart(*change.after);
  WorkingCopy moved(copy->host().parent_path() / cp932ToUtf8(written).value_or(written));
  std::error_code ignored;
  // A pending edit already under the new name is never overwritten; this one then stays
  // under the old name, where its record no longer matches any reply and is set aside.
  if (fs::exists(moved.recordPath(), ignored)) return;
  if (rename(copy->host().c_str(), moved.host().c_str()) != 0) return;
  found->replyName = written;
  if (!failureOf([&] { keep(moved, *found); })) forget(*copy);
}

std::vector<fs::path> PendingEdits::filesOf(const Bytes& name) const {
  auto copy = recordedCopy(name);
  if (!copy || !recordAbout(*copy, name)) return {};
  std::error_code ignored;
  if (!fs::is_regular_file(fs::symlink_status(copy->host(), ignored))) return {copy->recordPath()};
  return {copy->host(), copy->recordPath()};
}

}  // namespace zentab
