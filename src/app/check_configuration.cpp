// The report of zentab --check-config: the settings with their lines and, for directories,
// the host paths they name; the board table; the errors and warnings; a summary line. Texts
// from the file are CP932 and are shown in the locale's encoding.
#include "app/check_configuration.h"

#include <cstdio>
#include <system_error>

#include "app/text_shower.h"
#include "base/failure.h"
#include "base/sjis.h"
#include "commands/pad_record.h"
#include "commands/pad_summary.h"
#include "config/read_configuration.h"
#include "dosfs/private_tmp.h"
#include "program/list_entry.h"

namespace zentab {
namespace {

namespace fs = std::filesystem;

std::string quoted(const TextShower& show, const Bytes& value) {
  return value.empty() ? "(empty)" : "\"" + show(value) + "\"";
}

// Longer text is returned whole, never cut, so a long value pushes the rest of its row to the
// right instead of losing characters.
std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// Both checks avoid exceptions: an unmapped DOS path comes back empty from findHostPath, and
// is_directory gets an error_code. A directory that cannot be examined is therefore reported as
// not existing.
std::string hostDirectory(const DosFileSystem& dosFs, const Bytes& directory) {
  auto path = dosFs.findHostPath(directory);
  if (!path) return "-> no such path";
  std::error_code error;
  bool exists = fs::is_directory(*path, error);
  return "-> " + path->lexically_normal().string() + (exists ? " (exists)" : " (does not exist)");
}

void printSettings(const ReadConfiguration& read, const DosFileSystem& dosFs,
                   const Environment& environment, const TextShower& show, std::ostream& out) {
  static constexpr const char* kKeys[] = {"FEPON:",   "FEPOFF:", "UPDIR:", "UPEXT:", "PADDIR:",
                                          "PADNAME:", "PADEXT:", "CPCMD:", "EDITOR:"};
  out << "Settings\n";
  for (const char* key : kKeys) {
    const TracedSetting* setting = nullptr;
    // The loop runs on after a match, so when a key was traced more than once the last occurrence
    // is the one shown.
    for (const TracedSetting& traced : read.trace.settings) {
      if (traced.key == key) setting = &traced;
    }
    std::string line = "  " + padded(key, 10);
    if (setting == nullptr) {
      out << line << "not given\n";
      continue;
    }
    line += padded("line " + std::to_string(setting->value.number), 12) +
            quoted(show, setting->value.text);
    std::string name = key;
    if (name == "UPDIR:" || name == "PADDIR:") {
      // The quoted text comes from the trace, but the host path is looked up from the stored
      // setting, with a backslash added so that it names a directory.
      const Bytes& used = name == "UPDIR:" ? read.settings.upDir : read.settings.padDir;
      line += " " + hostDirectory(dosFs, used + "\\");
    } else if (name == "PADEXT:") {
      line += " (not used)";
    } else if (name == "UPEXT:" && read.settings.upExt.empty()) {
      line += " (the working files are those without an extension)";
    }
    out << line << "\n";
  }
  // TMP comes from the environment, not from the configuration file, so its row says "environment"
  // where the others give a line number.
  auto tmp = environment.get("TMP");
  std::string line = "  " + padded("TMP", 10) + padded("environment", 12);
  if (!tmp) {
    out << line << "not set\n";
    return;
  }
  const Bytes& value = *tmp;
  auto listing = dosFs.findHostPath(value + "UPFILE.TMP");
  std::string where = "-> no such path";
  if (listing) {
    std::error_code error;
    bool exists = fs::is_directory(listing->parent_path(), error);
    where = "-> " + listing->parent_path().lexically_normal().string() +
            (exists ? " (exists)" : " (does not exist)");
  }
  out << line << quoted(show, value) << " " << where << "\n";
  const TmpPlace place = tmpPlaceOf(dosFs, value);
  if (place.shared) {
    out << "  " << padded("", 22) << "others may write it: ZENTAB works in "
        << place.privateDirectory.string() << " (" << privateDirectoryState(place.fault) << ")\n";
  }
}

void printBoards(const ReadConfiguration& read, const TextShower& show, std::ostream& out) {
  out << "Board table\n";
  if (read.trace.blocks.empty()) out << "  (no menu blocks)\n";
  for (const TracedBlock& block : read.trace.blocks) {
    out << "  menu block " << block.number << " (line " << block.header.number << "): board "
        << quoted(show, block.boardName) << "\n";
    for (const TracedLine& item : block.items) {
      // The code is the three bytes after the first comma, and the sub-board starts after one more
      // byte, which is skipped unexamined. In "x,ABC,7" the comma is at 1, the code is at 2-4 and
      // the sub-board "7" at 6. For "x,ABC" the test 1 + 4 >= 5 gives an empty sub-board and keeps
      // substr from throwing on a start beyond the end.
      size_t comma = item.text.find(',');
      std::string code = comma == Bytes::npos ? "" : show(item.text.substr(comma + 1, 3));
      Bytes subBoard = comma == Bytes::npos || comma + 4 >= item.text.size()
                           ? Bytes()
                           : item.text.substr(comma + 5);
      out << "    " << padded("line " + std::to_string(item.number), 10)
          << padded(code.empty() ? "(none)" : code, 7) << quoted(show, subBoard) << "\n";
    }
  }
  // Line number 0 stands for an end line that was not met.
  if (read.trace.menuEnd.number != 0) {
    out << "  menuE (line " << read.trace.menuEnd.number << ")\n";
  }
}

// What the PAD file would get from the replies there now: the records of each board and
// sub-board from the ready ones.
void printReplies(const ReadConfiguration& read, const DosFileSystem& dosFs, const TextShower& show,
                  std::ostream& out) {
  // After a failed read the board table may be incomplete, so counts based on it would mislead;
  // the section is left out.
  if (read.failure != 0) return;
  const auto replies = listedReplies(read.settings, dosFs);
  if (!replies) return;
  PadSummary summary(read.boards);
  int ready = 0;
  int working = 0;
  for (const ListEntry& entry : *replies) {
    // Working files are counted before the ready test, since the continue below would skip those
    // that are not ready.
    if (entry.isWorking(read.settings.upExt)) ++working;
    if (!entry.isReady()) continue;
    ++ready;
    // One reply adds a record for every address its code has, so a code listed under two boards
    // counts twice and the records can outnumber the ready replies.
    for (const PadAddress& address : padAddressesFor(read.boards, entry.boardCode())) {
      summary.addRecord(address);
    }
  }
  out << "Replies in UPDIR, as the list would hold them: " << replies->size() << " (" << ready
      << " ready, " << working << " working)\n";
  for (const PadCount& count : summary.counts) {
    if (count.records == 0) continue;
    out << "  " << padded(show(count.address.boardName + "." + count.address.subBoard), 20)
        << count.records << (count.records == 1 ? " record" : " records") << " in the PAD file\n";
  }
}

}  // namespace

// A Failure is turned into data instead of ending the check. Whatever settings, boards and trace
// were filled in before it stay in the result, so the report can still show them. Other exceptions
// pass through.
ReadConfiguration readForCheck(const fs::path& file) {
  ReadConfiguration read;
  read.file = file;
  try {
    readConfiguration(file, read.settings, read.boards, read.trace);
  } catch (const Failure& failure) {
    read.failure = failure.number();
    read.failureWhere = failure.where();
  }
  return read;
}

// Returns 0 only when there are neither errors nor warnings; a single warning already gives 1.
int checkConfiguration(const Environment& environment, const LocaleChoice& locale,
                       const std::string& file, std::ostream& out) {
  fs::path path = fs::absolute(file);
  std::error_code error;
  // A directory stands for the ZENTAB2.CFG inside it. A path that does not exist fails this test
  // without throwing and is then read as a file name.
  if (fs::is_directory(path, error)) path /= "ZENTAB2.CFG";
  ReadConfiguration read = readForCheck(path);
  // The program reads its configuration in the directory it starts in: relative directories
  // in the file are taken from there.
  DosFileSystem dosFs(environment, path.parent_path());
  TextShower show(locale.codeset);
  auto shower = [&show](const Bytes& text) { return show(text); };

  out << path.lexically_normal().string() << "\n";
  // Only a missing file leaves nothing to print; after any other failure the sections still show
  // what was read up to that point.
  if (read.failure != err::kFileNotFound) {
    printSettings(read, dosFs, environment, show, out);
    printBoards(read, show, out);
    printReplies(read, dosFs, show, out);
  }
  int errors = 0;
  int warnings = 0;
  for (const ConfigurationFinding& finding :
       configurationFindings(read, dosFs, environment, shower)) {
    (finding.error ? errors : warnings)++;
    out << (finding.error ? "error: " : "warning: ");
    if (finding.line != 0) out << "line " << finding.line << ": ";
    out << finding.text << "\n";
  }
  out << errors << (errors == 1 ? " error, " : " errors, ") << warnings
      << (warnings == 1 ? " warning\n" : " warnings\n");
  return errors + warnings == 0 ? 0 : 1;
}

}  // namespace zentab
