/*
 * Ties a working copy in TMP to the reply it came from, through a small text file kept beside the
 * copy. A snapshot reads the reply and fingerprints its bytes, recordOf keeps all but the bytes,
 * and the result is written as key=value lines. Reading it back and comparing it with a fresh
 * snapshot tells whether the reply is still what was copied. The delete and rename helpers first
 * check that a record belongs to the named reply in the current reply directory, and otherwise
 * leave it alone.
 */
#include "commands/edit/edit_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <system_error>

#include "base/sjis.h"
#include "dosfs/dos_name.h"
#include "dosfs/temporary_files.h"
#include "dosfs/write_all.h"

namespace zentab {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRecordSuffix = ".zentab-edit";
constexpr std::string_view kRecordHeading = "ZENTAB edit record 1";

// A failed lookup gives the clock's minimum time, not an error; recordMatches does not look at
// this value.
std::int64_t modifiedNanoseconds(const fs::path& path) {
  std::error_code ignored;
  auto time = fs::last_write_time(path, ignored);
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

// Resolves symbolic links so that two spellings of one directory compare equal; a path that cannot
// be resolved is used as given.
fs::path canonicalOrSelf(const fs::path& path) {
  std::error_code ignored;
  fs::path canonical = fs::canonical(path, ignored);
  return ignored ? path : canonical;
}

template <typename Number>
bool parseNumber(std::string_view text, Number& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the text: for "12x" parsing stops at the x, short of the end, and the
  // value is refused.
  return error == std::errc() && end == text.data() + text.size();
}

// The working copy and record of a reply in TMP, where they are.
std::optional<fs::path> workingCopyOf(const Program& program, const Bytes& name) {
  auto path = program.fs.findHostPath(program.settings.tmpDir + name);
  std::error_code ignored;
  if (!path || !fs::exists(recordPathFor(*path), ignored)) return std::nullopt;
  return path;
}

// The record of `name` in TMP when it was made from the reply `name` of this reply directory.
std::optional<EditRecord> recordAbout(const Program& program, const fs::path& workingCopy,
                                      const Bytes& name) {
  auto record = readEditRecord(workingCopy);
  auto directory = program.fs.findHostPath(program.settings.upDir);
  if (!record || !directory) return std::nullopt;
  // Stored paths went through canonicalOrSelf in snapshotReply, so this side has to as well.
  if (record->replyDirectory != canonicalOrSelf(*directory)) return std::nullopt;
  if (!equalIgnoringAsciiCase(record->replyName, trimDosPart(name))) return std::nullopt;
  return record;
}

}  // namespace

std::string contentHash(std::string_view bytes) {
  // FNV-1a: the record only has to tell one text of a reply from another.
  std::uint64_t hash = 14695981039346656037ULL;
  for (char byte : bytes) {
    // Without the cast a signed char 0x82 would widen to 0xFFFFFFFFFFFFFF82 and flip the upper 56
    // bits of the hash too.
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ULL;
  }
  // Room for sixteen zero-padded hex digits and the closing NUL.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// Sets `error` on every path, to 0 on success; an empty file gives empty bytes, not nullopt.
std::optional<Bytes> readWholeFile(const fs::path& path, int& error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  Bytes bytes;
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    try {
      bytes.append(buffer, static_cast<size_t>(got));
    } catch (const std::bad_alloc&) {
      // A working copy larger than memory is the program's "text storage used up".
      close(fd);
      error = ENOMEM;
      return std::nullopt;
    }
  }
  close(fd);
  error = 0;
  return bytes;
}

// Once the temporary file is open, writing, syncing and renaming each run only while error is 0,
// so the first failure is the one returned and the old file stays in place until the rename.
int replaceWholeFile(const fs::path& path, std::string_view bytes) {
  // Named as every replacement's temporary file is, so that one left by a killed run goes.
  const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
  removeStaleTemporaries(directory);
  std::string temporary = temporaryPattern(directory);
  // mkostemp overwrites the pattern with the name it chose, which rename and unlink use below.
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  // The new file keeps the old one's permissions (a working copy stays readable to its editor).
  struct stat old{};
  if (stat(path.c_str(), &old) == 0 && fchmod(fd, old.st_mode & 07777) != 0) error = errno;
  if (error == 0) error = writeAll(fd, bytes);
  // The data must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) unlink(temporary.c_str());
  return error;
}

std::optional<ReplySnapshot> snapshotReply(const Program& program, const Bytes& name, int& error) {
  const Bytes& upDir = program.settings.upDir;
  auto directory = program.fs.findHostPath(upDir);
  auto path = program.fs.findHostPath(upDir + "\\" + name);
  if (!directory || !path) {
    error = ENOENT;
    return std::nullopt;
  }
  auto bytes = readWholeFile(*path, error);
  if (!bytes) return std::nullopt;
  ReplySnapshot reply;
  reply.directory = canonicalOrSelf(*directory);
  reply.name = trimDosPart(name);
  // Size and hash are taken before the move below gives the bytes away.
  reply.size = bytes->size();
  reply.modified = modifiedNanoseconds(*path);
  reply.hash = contentHash(*bytes);
  reply.bytes = std::move(*bytes);
  return reply;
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

// The suffix is appended, not swapped for the extension, so A.TXT and A.DOC get separate records:
// A.TXT.zentab-edit and A.DOC.zentab-edit.
fs::path recordPathFor(const fs::path& workingCopy) {
  return fs::path(workingCopy.string() + std::string(kRecordSuffix));
}

std::optional<EditRecord> readEditRecord(const fs::path& workingCopy) {
  int error = 0;
  auto text = readWholeFile(recordPathFor(workingCopy), error);
  if (!text) return std::nullopt;
  EditRecord record;
  bool heading = false;
  size_t start = 0;
  while (start < text->size()) {
    size_t end = text->find('\n', start);
    // A last line without a line feed still counts; start then passes the size and ends the loop.
    if (end == Bytes::npos) end = text->size();
    std::string_view line(text->data() + start, end - start);
    start = end + 1;
    if (!heading) {
      if (line != kRecordHeading) return std::nullopt;
      heading = true;
      continue;
    }
    // Only the first = splits, so directory=/a=b yields /a=b. Lines without one, and unknown keys,
    // are passed over.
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
  // Name and hash are required; a missing size or time stays 0 and a missing text stays CP932.
  if (!heading || record.replyName.empty() || record.hash.empty()) return std::nullopt;
  return record;
}

int writeEditRecord(const fs::path& workingCopy, const EditRecord& record) {
  // The heading goes first because readEditRecord refuses a file that starts with any other line.
  std::string text = std::string(kRecordHeading) + "\n";
  text += "reply=" + record.replyName + "\n";
  text += "directory=" + record.replyDirectory.string() + "\n";
  text += "size=" + std::to_string(record.size) + "\n";
  text += "modified=" + std::to_string(record.modified) + "\n";
  text += "hash=" + record.hash + "\n";
  text += "text=" + record.workingText + "\n";
  return replaceWholeFile(recordPathFor(workingCopy), text);
}

void removeEditRecord(const fs::path& workingCopy) {
  unlink(recordPathFor(workingCopy).c_str());
}

// Drops the record only; the working copy itself stays in TMP.
void retireEditRecordOf(const Program& program, const Bytes& name) {
  auto workingCopy = workingCopyOf(program, name);
  if (workingCopy && recordAbout(program, *workingCopy, name)) removeEditRecord(*workingCopy);
}

void renameEditRecordOf(const Program& program, const Bytes& oldName, const Bytes& newName) {
  auto workingCopy = workingCopyOf(program, oldName);
  if (!workingCopy) return;
  auto record = recordAbout(program, *workingCopy, oldName);
  if (!record) return;
  Bytes written = trimDosPart(newName);
  // The new name is turned into UTF-8 for the host; one that cannot be converted keeps its raw
  // bytes.
  fs::path target = workingCopy->parent_path() / cp932ToUtf8(written).value_or(written);
  std::error_code ignored;
  // A pending edit already under the new name is never overwritten; this one then stays
  // under the old name, where its record no longer matches any reply and is set aside.
  if (fs::exists(recordPathFor(target), ignored)) return;
  // The copy moves first, then the record: if this move fails, both are still paired under the old
  // name.
  if (rename(workingCopy->c_str(), target.c_str()) != 0) return;
  record->replyName = trimDosPart(newName);
  if (writeEditRecord(target, *record) == 0) removeEditRecord(*workingCopy);
}

}  // namespace zentab
