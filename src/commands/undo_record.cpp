/*
 * Turns the record of a delete into lines of text and back, and keeps each record in a numbered
 * file of one directory. Going out, add and update pass through formatUndoRecord and writeRecord;
 * coming back, last lists the files, reads them from the highest number down and hands each text
 * to parseUndoRecord. The writer and the parser share the header and the keyword that opens each
 * line, so a change to one needs the same change in the other. The numbers alone give the order of
 * the records, and update and remove work on a path such as add or last returned.
 */
#include "commands/undo_record.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "dosfs/percent_encoding.h"
#include "dosfs/private_directory.h"
#include "dosfs/text_writer.h"

namespace zentab {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kHeader = "zentab undo 1";
constexpr std::string_view kPrefix = "delete-";

std::string entryFields(const TrashEntry& entry) {
  return percentEncoded(entry.original.string()) + " " + percentEncoded(entry.file.string()) + " " +
         percentEncoded(entry.info.string());
}

// Splits at each single blank, so two blanks in a row give an empty word between them, while a
// blank at the very end adds none. The words are views into `line` and last no longer than its
// text.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> result;
  while (!line.empty()) {
    size_t blank = line.find(' ');
    result.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) break;
    line.remove_prefix(blank + 1);
  }
  return result;
}

template <typename Number>
bool readNumber(std::string_view text, Number& number) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars stops quietly at the first character that is no digit, so the end is compared too:
  // "00000012" gives 12, but "12x" is refused, as is a number too large for the type.
  return error == std::errc() && end == text.data() + text.size();
}

bool readEntry(const std::vector<std::string_view>& fields, TrashEntry& entry) {
  // The keyword is fields[0], so three paths make four words.
  if (fields.size() != 4) return false;
  auto original = percentDecoded(fields[1]);
  auto file = percentDecoded(fields[2]);
  auto info = percentDecoded(fields[3]);
  if (!original || !file || !info) return false;
  entry = {*original, *file, *info};
  return true;
}

// The record files by their numbers, oldest first.
std::map<long, fs::path> recordFiles(const fs::path& directory) {
  std::map<long, fs::path> files;
  std::error_code error;
  // A directory that cannot be opened gives an empty map instead of an exception.
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(kPrefix, 0) != 0) continue;
    long number = 0;
    if (readNumber(std::string_view(name).substr(kPrefix.size()), number)) {
      files[number] = entry.path();
    }
  }
  return files;
}

std::optional<std::string> readSmallFile(const fs::path& path) {
  std::error_code error;
  // symlink_status does not follow a link, so a link is passed over even when it leads to a
  // regular file, and a pipe is never opened.
  if (!fs::is_regular_file(fs::symlink_status(path, error))) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Catches a file that did not open. An empty file passes as an empty text, which parseUndoRecord
  // then refuses.
  if (!in && !in.eof()) return std::nullopt;
  return text.str();
}

void writeRecord(const fs::path& file, const UndoRecord& record) {
  AtomicFileWriter writer(file);
  writer.write(formatUndoRecord(record));
  writer.commit();
}

}  // namespace

std::string formatUndoRecord(const UndoRecord& record) {
  std::string text = std::string(kHeader) + "\n";
  text += "directory " + percentEncoded(record.directory.string()) + "\n";
  // Fields are parted by blanks and lines by newlines, so the format relies on the encoding
  // leaving neither inside a name.
  text +=
      "reply " + percentEncoded(record.replyName) + " " + identityText(record.identity, ' ') + "\n";
  text += "trash " + entryFields(record.trash) + "\n";
  for (const UndoRename& rename : record.renames) {
    text += "rename " + percentEncoded(rename.from) + " " + percentEncoded(rename.to) + " " +
            percentEncoded(rename.fromHost) + " " + identityText(rename.identity, ' ') + "\n";
  }
  for (const TrashEntry& edit : record.editFiles) text += "edit " + entryFields(edit) + "\n";
  return text;
}

namespace {

// The lines a record must hold, as they are read.
struct RecordLinesSeen {
  bool directory = false;
  bool reply = false;
  bool trash = false;
};

bool readRename(const std::vector<std::string_view>& fields, UndoRecord& record) {
  UndoRename rename;
  auto from = fields.size() > 3 ? percentDecoded(fields[1]) : std::nullopt;
  auto to = fields.size() > 3 ? percentDecoded(fields[2]) : std::nullopt;
  auto fromHost = fields.size() > 3 ? percentDecoded(fields[3]) : std::nullopt;
  // The identity takes the words from index 4 on. Nothing is added to the record until the whole
  // line has been read.
  if (!from || !to || !fromHost || !readIdentity(fields, 4, rename.identity)) return false;
  rename.from = *from;
  rename.to = *to;
  rename.fromHost = *fromHost;
  record.renames.push_back(rename);
  return true;
}

// Takes one line after the header; false for a line that is not a record's.
bool readRecordLine(const std::vector<std::string_view>& fields, UndoRecord& record,
                    RecordLinesSeen& seen) {
  if (fields.empty()) return false;
  if (fields[0] == "directory" && fields.size() == 2) {
    auto path = percentDecoded(fields[1]);
    if (!path) return false;
    record.directory = *path;
    seen.directory = true;
    return true;
  }
  if (fields[0] == "reply") {
    auto name = fields.size() > 1 ? percentDecoded(fields[1]) : std::nullopt;
    if (!name || !readIdentity(fields, 2, record.identity)) return false;
    record.replyName = *name;
    seen.reply = true;
    return true;
  }
  if (fields[0] == "trash") {
    seen.trash = readEntry(fields, record.trash);
    return seen.trash;
  }
  if (fields[0] == "rename") return readRename(fields, record);
  if (fields[0] == "edit") {
    TrashEntry edit;
    if (!readEntry(fields, edit)) return false;
    record.editFiles.push_back(edit);
    return true;
  }
  // An unknown keyword, or a directory line with the wrong number of words, ends up here and makes
  // the whole record invalid.
  return false;
}

}  // namespace

std::optional<UndoRecord> parseUndoRecord(std::string_view text) {
  UndoRecord record;
  bool header = false;
  RecordLinesSeen seen;
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (!header) {
      if (line != kHeader) return std::nullopt;
      header = true;
      continue;
    }
    if (!readRecordLine(words(line), record, seen)) return std::nullopt;
  }
  // An empty text never enters the loop and is refused here. Rename and edit lines may be absent.
  if (!header || !seen.directory || !seen.reply || !seen.trash) return std::nullopt;
  return record;
}

fs::path UndoStore::directoryFor(const Environment& environment) {
  return fs::path(xdgDirectory(environment, "XDG_STATE_HOME", ".local/state")) / "zentab";
}

fs::path UndoStore::add(const UndoRecord& record) const {
  ensurePrivateDirectory(directory_);
  auto files = recordFiles(directory_);
  // One above the highest number, so gaps are not filled: after 3 and 7 comes 8.
  long next = files.empty() ? 1 : files.rbegin()->first + 1;
  char name[32];
  // The zeros only pad the name to eight digits; ordering goes by the parsed number, so longer
  // numbers still sort rightly.
  std::snprintf(name, sizeof name, "%.*s%08ld", static_cast<int>(kPrefix.size()), kPrefix.data(),
                next);
  fs::path file = directory_ / name;
  writeRecord(file, record);
  // The oldest go once there are more than are kept.
  long excess = static_cast<long>(files.size()) + 1 - kKept;
  // `files` was listed before the new record was written, so the new one is counted by the + 1 but
  // cannot be removed here. With 100 files already there, excess is 1 and the lowest number goes.
  for (auto it = files.begin(); excess > 0 && it != files.end(); ++it, --excess) {
    std::error_code ignored;
    fs::remove(it->second, ignored);
  }
  return file;
}

void UndoStore::update(const fs::path& file, const UndoRecord& record) const {
  // The file keeps its name, and with it its place in the order.
  writeRecord(file, record);
}

std::optional<UndoStore::Found> UndoStore::last(const fs::path& replyDirectory) const {
  std::error_code error;
  // Returns before ensurePrivateDirectory, so that a mere look does not create the directory.
  if (!fs::exists(fs::symlink_status(directory_, error))) return std::nullopt;
  ensurePrivateDirectory(directory_);
  auto files = recordFiles(directory_);
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    auto text = readSmallFile(it->second);
    auto record = text ? parseUndoRecord(*text) : std::nullopt;
    // The paths are compared as written, which is why both must be canonical. Records of other
    // directories, and those that cannot be read or parsed, are passed over for the next older
    // one.
    if (record && record->directory == replyDirectory) return Found{it->second, *record};
  }
  return std::nullopt;
}

void UndoStore::remove(const fs::path& file) const {
  std::error_code ignored;
  fs::remove(file, ignored);
}

}  // namespace zentab
