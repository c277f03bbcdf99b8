// The rules of the configuration check: each looks at what the reader saw (the trace) and at
// the settings as the program would use them, and names what would go wrong and where.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "app/check_configuration.h"
#include "base/failure.h"
#include "browse/file_list.h"
#include "browse/viewer.h"
#include "commands/edit/editor_choice.h"
#include "commands/pad_record.h"
#include "config/blank_in_path.h"
#include "dosfs/dos_path_parts.h"
#include "dosfs/private_tmp.h"
#include "program/file_list.h"
#include "shell/builtins.h"
#include "shell/command_line.h"
#include "shell/external_program.h"
#include "shell/listing_format.h"

namespace zentab {
namespace {

// Keys in the order their value lines follow a key line; MENU: ends the settings.
constexpr const char* kKeyTexts[] = {
    "FEPON:", "FEPOFF:", "UPDIR:", "UPEXT:", "PADDIR:", "PADNAME:", "PADEXT:", "CPCMD:", "EDITOR:"};
constexpr const char* kMenuKey = "MENU:";

// Collects findings in the order the rules run; nothing sorts them by line afterwards. An error
// means that the program could not start, so a rule picks error or warning by that test and not by
// how bad the result looks.
struct Findings {
  std::vector<ConfigurationFinding> list;
  void error(int line, std::string text) { list.push_back({true, line, std::move(text)}); }
  void warning(int line, std::string text) { list.push_back({false, line, std::move(text)}); }
};

bool isBlank(char byte) {
  return byte == ' ' || byte == '\t';
}

// Empty text counts as blank too, which lets the callers treat a missing value and a value of
// spaces or tabs alike.
bool isBlankText(const Bytes& text) {
  for (char byte : text) {
    if (!isBlank(byte)) return false;
  }
  return true;
}

// Where the first key of any kind starts in `text` at or after `from`; npos when none.
size_t nextKey(const Bytes& text, size_t from) {
  // npos is the largest size_t, so std::min drops a key that is not found without a test of its
  // own, and the result stays npos when no key is found.
  size_t nearest = Bytes::npos;
  for (const char* key : kKeyTexts) nearest = std::min(nearest, text.find(key, from));
  return std::min(nearest, text.find(kMenuKey, from));
}

void readingFailure(const ReadConfiguration& read, const ShowText& show, Findings& findings) {
  switch (read.failure) {
    case 0:
      return;
    case err::kPastEnd:
      findings.error(read.trace.line,
                     "the file ends where ZENTAB reads " + read.trace.reading + " (ERR=62)");
      return;
    case err::kFileNotFound:
      findings.error(0, "there is no file " + read.file.string() + " (ERR=53)");
      return;
    default:
      findings.error(0, "cannot read " + read.file.string() + ": " + show(read.failureWhere) +
                            " (ERR=" + std::to_string(read.failure) + ")");
  }
}

// Gives one warning at the first such line, however many there are, since one command mends the
// whole file. The sed pattern takes off any run of CRs at the line's end before adding one, so
// lines that already end in CR LF come out unchanged and a mixed file can be converted.
void lineFeeds(const ReadConfiguration& read, Findings& findings) {
  const auto& lines = read.trace.lineFeedLines;
  if (lines.empty()) return;
  findings.warning(lines.front(),
                   "lines end in LF alone; ZENTAB reads only CR LF as a line end: convert the "
                   "file with sed -i 's/\\r*$/\\r/' " +
                       read.file.filename().string());
}

void keyLines(const ReadConfiguration& read, const ShowText& show, Findings& findings) {
  std::map<std::string, const TracedSetting*> first;
  std::set<int> keyLinesSeen;
  for (const TracedSetting& setting : read.trace.settings) {
    // emplace leaves an existing entry alone, so `earlier` points at the first use when the key is
    // a repeat.
    auto [earlier, isFirst] = first.emplace(setting.key, &setting);
    if (!isFirst) {
      findings.warning(setting.keyLine.number, setting.key + " is given again (first on line " +
                                                   std::to_string(earlier->second->keyLine.number) +
                                                   "); the later value is used");
    }
    if (nextKey(setting.value.text, 0) != Bytes::npos) {
      findings.warning(setting.value.number,
                       "the value of " + setting.key + " is \"" + show(setting.value.text) +
                           "\", a key line: a value line is never read for keys");
    }
    if (keyLinesSeen.insert(setting.keyLine.number).second) {
      const Bytes& line = setting.keyLine.text;
      // Steps from key to key and looks at the text between them. In "UPDIR: UPEXT:" the first key
      // ends at 6, the next starts at 7, and the single blank between them is accepted. In "UPDIR:
      // C:\UP" no key follows, so the rest of the line is taken and reported. Text after MENU: is
      // exempt. The search for the colon cannot fail, because each key text ends in one.
      for (size_t at = nextKey(line, 0); at != Bytes::npos;) {
        size_t end = line.find(':', at) + 1;
        size_t next = nextKey(line, end);
        Bytes between = line.substr(end, next == Bytes::npos ? Bytes::npos : next - end);
        if (!isBlankText(between) && line.compare(at, 5, kMenuKey) != 0) {
          findings.warning(setting.keyLine.number,
                           "text after " + line.substr(at, end - at) +
                               " on its key line is ignored; the value is the next line");
        }
        at = next;
      }
    }
  }
}

// The last use wins, as it does for the value itself, so findings about a value point at the line
// that supplied it. The pointer goes into read.trace and is null when the key was not given.
const TracedSetting* lastSetting(const ReadConfiguration& read, const std::string& key) {
  const TracedSetting* last = nullptr;
  for (const TracedSetting& setting : read.trace.settings) {
    if (setting.key == key) last = &setting;
  }
  return last;
}

// For a path on a drive that is not there: what its drive needs. A drive exists only as the
// directory its variable names, and nothing else says so.
std::string driveNote(const Bytes& path, const Environment& environment) {
  if (!startsWithDrive(path)) return "";
  // The variable's name takes the capital letter, so d:\UP leads to ZENTAB_DRIVE_D. The cast to
  // unsigned char is needed because toupper is undefined for negative values other than EOF.
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  const std::string variable = std::string("ZENTAB_DRIVE_") + letter;
  auto directory = environment.get(variable);
  if (directory && !directory->empty()) return "";
  return std::string("; the drive ") + letter + ": stands for the directory in " + variable +
         ", which is not set";
}

// Tests the settings as the program would hold them, while the line number comes from the trace. A
// key that was never given gets its own warning and is not looked up, since there is no line to
// point at.
void directories(const ReadConfiguration& read, const DosFileSystem& fs,
                 const Environment& environment, const ShowText& show, Findings& findings) {
  struct Directory {
    const char* key;
    const Bytes& value;
  };
  for (const Directory& directory :
       {Directory{"UPDIR:", read.settings.upDir}, Directory{"PADDIR:", read.settings.padDir}}) {
    const TracedSetting* setting = lastSetting(read, directory.key);
    if (setting == nullptr) {
      findings.warning(0, std::string(directory.key) + " is not given");
    } else if (!fs.isDirectory(directory.value + "\\")) {
      findings.warning(setting->value.number, std::string(directory.key) + " names \"" +
                                                  show(directory.value) +
                                                  "\", which is not a directory" +
                                                  driveNote(directory.value, environment));
    }
  }
}

void tmpDirectory(const Environment& environment, const DosFileSystem& fs, const ShowText& show,
                  Findings& findings) {
  auto tmp = environment.get("TMP");
  if (!tmp || tmp->empty()) {
    findings.warning(0,
                     "TMP is not set: UPFILE.TMP and the working copies go into the current "
                     "directory");
    return;
  }
  const Bytes& value = *tmp;
  char last = value.back();
  if (last != '\\' && last != '/' && last != ':') {
    findings.warning(0, "TMP \"" + show(value) +
                            "\" does not end in \\ or /: names are joined to it directly, so "
                            "UPFILE.TMP would be " +
                            show(value + "UPFILE.TMP"));
  }
  // Tests the directory of the joined name and not TMP as written, because that is where the file
  // would land. With TMP=C:\WORK the joined name is C:\WORKUPFILE.TMP, so the directory tested is
  // the root of C: and not WORK.
  auto listing = fs.findHostPath(value + "UPFILE.TMP");
  if (!listing || !std::filesystem::is_directory(listing->parent_path())) {
    findings.warning(0, "TMP \"" + show(value) + "\" names no directory that exists" +
                            driveNote(value, environment));
  }
  // This matters only where others may write TMP. A private directory that is missing is no fault
  // here; any other fault is reported as an error and not a warning, because it keeps the program
  // from starting.
  const TmpPlace place = tmpPlaceOf(fs, value);
  if (place.shared && place.fault != PrivateDirectoryFault::kNone &&
      place.fault != PrivateDirectoryFault::kMissing) {
    findings.error(0, "others may write TMP, and ZENTAB's own directory in it, " +
                          place.privateDirectory.string() + ", is " +
                          privateDirectoryState(place.fault) +
                          ": set TMP to a directory of your own");
  }
}

// ZENTAB refuses to start with such a path: the check says so with the same fix.
void blanksInPaths(const ReadConfiguration& read, const Environment& environment,
                   const ShowText& show, Findings& findings) {
  for (const bool tmp : {false, true}) {
    Settings settings;
    int line = 0;
    if (tmp) {
      settings.tmpDir = environment.get("TMP").value_or("");
    } else {
      settings.upDir = read.settings.upDir;
      if (const TracedSetting* setting = lastSetting(read, "UPDIR:")) line = setting->value.number;
    }
    auto blank = blankInCommandPath(settings);
    if (!blank) continue;
    const std::string drive(1, blank->drive);
    findings.error(line, blank->setting + " \"" + show(blank->value) +
                             "\" holds a blank, which cuts ZENTAB's command lines in two, so "
                             "ZENTAB does not start: set ZENTAB_DRIVE_" +
                             drive + " to the directory and " +
                             (tmp ? "TMP=" + drive + ":\\" : "UPDIR: to " + drive + ":\\"));
  }
}

// Whether the shell finds the program of a command line's first word.
bool programFound(const Bytes& command, const DosFileSystem& fs, const Environment& environment) {
  CommandLine line = parseCommandLine(command);
  // Guards the [0][0] below: a line that does not parse, or has no first word, counts as not
  // found. Only the first stage is looked at, so for a command with a pipe the programs after the
  // first are not checked.
  if (!line.valid || line.stages.empty() || line.stages[0].empty()) return false;
  if (findBuiltin(line.stages[0][0]) != nullptr) return true;
  try {
    // Only the first word is passed on, so the arguments have no part in the answer. A Failure
    // thrown during the search counts as not found, which lets the report go on to its other
    // rules.
    return prepareExternal(fs, environment, {line.stages[0][0]}).has_value();
  } catch (const Failure&) {
    return false;
  }
}

// Checks that the copy command and the editor can be found. The copy command comes from CPCMD:
// alone, whereas the editor goes through chooseEditor, so what is tested is the one picked from
// the setting, the variables and the fallbacks.
void commands(const ReadConfiguration& read, const DosFileSystem& fs,
              const Environment& environment, const ShowText& show, Findings& findings) {
  const TracedSetting* copy = lastSetting(read, "CPCMD:");
  const Bytes& copyCommand = read.settings.copyCommand;
  if (isBlankText(copyCommand)) {
    findings.warning(copy ? copy->value.number : 0,
                     "CPCMD: is empty or blank: an edit cannot copy the reply to TMP (use COPY)");
  } else if (!programFound(copyCommand, fs, environment)) {
    findings.warning(copy->value.number,
                     "CPCMD: \"" + show(copyCommand) + "\": its program is not found");
  }
  const TracedSetting* editor = lastSetting(read, "EDITOR:");
  EditorChoice choice = chooseEditor(read.settings.editorCommand, environment);
  std::string from;
  // `from` tells the user which source supplied the editor, since the cure depends on it. EDITOR:
  // with a colon is the configuration key, while $EDITOR is the environment variable.
  switch (choice.source) {
    case EditorSource::kSetting:
      from = "EDITOR: \"" + show(choice.command) + "\"";
      break;
    case EditorSource::kVisual:
    case EditorSource::kEditor: {
      const char* variable = choice.source == EditorSource::kVisual ? "VISUAL" : "EDITOR";
      from = std::string("EDITOR: is empty, and $") + variable + " \"" +
             environment.get(variable).value_or("") + "\"";
      break;
    }
    case EditorSource::kSystemEditor:
      from = "EDITOR: is empty, and the system's editor";
      break;
    case EditorSource::kVi:
      from = "EDITOR: is empty, and the fallback vi";
      break;
  }
  const Bytes& editorCommand = choice.command;
  if (!programFound(editorCommand, fs, environment)) {
    findings.warning(editor ? editor->value.number : 0, from + ": its program is not found");
  }
}

// The items of one block, up to its first empty code; `codes` holds the line of each code's
// first use.
void blockItems(const TracedBlock& block, const std::string& name, const ShowText& show,
                std::map<Bytes, int>& codes, Findings& findings) {
  for (size_t i = 0; i < block.items.size(); ++i) {
    const TracedLine& item = block.items[i];
    size_t comma = item.text.find(',');
    // The code is at most three bytes after the first comma, so "News,AB12" gives AB1. A comma at
    // the very end gives an empty code, because substr accepts a start equal to the length.
    Bytes code = comma == Bytes::npos ? Bytes() : item.text.substr(comma + 1, 3);
    if (comma == Bytes::npos) {
      findings.warning(item.number, "an item line of " + name + " has no comma: its code is empty" +
                                        (i + 1 < block.items.size()
                                             ? ", so the PAD file never reaches the items after it"
                                             : ""));
    }
    // Comes after the comma warning so that a line without one is reported before the block ends.
    // A line with a comma but an empty code ends the block without a finding.
    if (code.empty()) return;
    // `codes` is shared by all blocks, so a code used in block 1 and again in block 4 is found as
    // well. The entry keeps its first line, and a third use names that line too.
    auto [earlier, isFirst] = codes.emplace(code, item.number);
    if (!isFirst) {
      findings.warning(item.number, "the item code " + show(code) +
                                        " is used again (first on line " +
                                        std::to_string(earlier->second) +
                                        "): its replies go into the PAD file once for each");
    }
  }
}

// Only what the PAD file reaches counts for codes used twice: it stops at the first empty
// board name, and within a block at the first empty code.
void boardTable(const ReadConfiguration& read, const ShowText& show, Findings& findings) {
  std::map<Bytes, int> codes;  // code -> line of its first use
  const auto& blocks = read.trace.blocks;
  for (size_t b = 0; b < blocks.size(); ++b) {
    const TracedBlock& block = blocks[b];
    const std::string name = "menu block " + std::to_string(block.number);
    if (block.boardLine == 0) return;  // the file ended inside the block
    if (block.boardName.empty()) {
      // Names the blocks lost after this one. With five blocks and an empty name in block 3, the
      // text says "blocks 4 to 5"; for the last block it stays empty.
      std::string hidden = b + 1 < blocks.size()
                               ? ", and blocks " + std::to_string(blocks[b + 1].number) + " to " +
                                     std::to_string(blocks.back().number) + " after it,"
                               : "";
      findings.warning(block.boardLine, name +
                                            " has an empty board name: the PAD file ends the "
                                            "board table there, so its items" +
                                            hidden + " are never used");
      return;
    }
    blockItems(block, name, show, codes, findings);
  }
}

// The reader takes nine item lines of a block and nine blocks; what stands beyond is passed
// over without a word, and its replies never reach the PAD file.
void droppedEntries(const ReadConfiguration& read, const ShowText& show, Findings& findings) {
  const ConfigurationTrace& trace = read.trace;
  for (const TracedBlock& block : trace.blocks) {
    // Only a block with all nine items can have lost any. What follows the ninth block stands in
    // unreadLines, and what follows an earlier one in skippedLines.
    if (block.items.size() < 9) continue;
    const auto& lines = block.number == 9 ? trace.unreadLines : trace.skippedLines;
    int next = block.items.back().number + 1;
    int item = 10;
    for (const TracedLine& line : lines) {
      if (line.number < next) continue;
      if (line.number > next || line.text.empty() || line.text.starts_with("menu")) break;
      const size_t comma = line.text.find(',');
      const std::string code = comma == Bytes::npos
                                   ? std::string()
                                   : " (code " + show(line.text.substr(comma + 1, 3)) + ")";
      findings.warning(line.number, "item line " + std::to_string(item++) + " of menu block " +
                                        std::to_string(block.number) + code +
                                        " is dropped: a block holds nine items");
      ++next;
    }
  }
  // With fewer than nine blocks the table was not full, so no block can have been dropped for want
  // of room.
  if (trace.blocks.size() < 9) return;
  int number = 10;
  for (const TracedLine& line : trace.unreadLines) {
    if (!line.text.starts_with("menu")) continue;
    // A line with "menuE" ends the search, so it is not counted as a tenth block and nothing after
    // it is reported.
    if (line.text.find("menuE") != Bytes::npos) break;
    findings.warning(line.number, "menu block " + std::to_string(number++) +
                                      " is dropped with its items: the table holds nine blocks");
  }
}

// A reply whose code no item names is left out of every PAD file.
void replyCodes(const ReadConfiguration& read, const DosFileSystem& fs, const ShowText& show,
                Findings& findings) {
  // After a failed reading the board table may be incomplete, and replies would be reported for
  // codes that the unread part may name.
  if (read.failure != 0) return;
  const auto replies = listedReplies(read.settings, fs);
  if (!replies) return;
  for (const ListEntry& entry : *replies) {
    const Bytes code = entry.boardCode();
    if (!padAddressesFor(read.boards, code).empty()) continue;
    findings.warning(0, "the reply " + show(entry.fileName()) +
                            ": no item of the board table has its code " + show(code) +
                            ", so it never goes into the PAD file");
  }
}

}  // namespace

std::optional<std::vector<ListEntry>> listedReplies(const Settings& settings,
                                                    const DosFileSystem& fs) {
  std::vector<DirectoryEntry> entries;
  try {
    // An empty UPDIR means the current directory, which is listed as ".".
    entries = fs.listDirectory(settings.upDir.empty() ? Bytes(".") : settings.upDir);
  } catch (const Failure&) {
    return std::nullopt;
  }
  std::vector<Bytes> lines;
  for (const DirectoryEntry& entry : entries) {
    Bytes line = entryLine(entry, localTimeOf(entry.modified));
    if (isResponseLine(line, settings.upExt)) lines.push_back(std::move(line));
  }
  // Compares bytes as unsigned. Where char is signed, a CP932 lead byte such as 0x83 would be
  // negative and sort before the ASCII letters; as 131 it sorts after 'Z', which is 90.
  std::sort(lines.begin(), lines.end(), [](const Bytes& a, const Bytes& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  // Cut only after sorting, so the entries kept are the first in order and not the first that the
  // directory happened to give.
  if (lines.size() > FileList::kCapacity) lines.resize(FileList::kCapacity);
  std::vector<ListEntry> listed;
  for (Bytes& line : lines) {
    // Puts the dot where a DIR line leaves a gap between the eight-column name and the extension,
    // so "REPLY001 TXT" starts as "REPLY001.TXT". It follows the sort, which therefore compares
    // the lines with the gap still in them.
    line[8] = '.';
    listed.emplace_back(std::move(line));
  }
  return listed;
}

// Runs the rules in a fixed order, which is also the order of the findings. A missing file gives
// that one error and stops, as there is nothing else to judge.
std::vector<ConfigurationFinding> configurationFindings(const ReadConfiguration& read,
                                                        const DosFileSystem& fs,
                                                        const Environment& environment,
                                                        const ShowText& show) {
  Findings findings;
  readingFailure(read, show, findings);
  if (read.failure == err::kFileNotFound) return findings.list;
  lineFeeds(read, findings);
  keyLines(read, show, findings);
  // Without a menu line the reading stopped among the settings, and keys still to come would be
  // reported as not given. The TMP check below needs nothing from the file and runs either way.
  if (read.trace.menuLine.number != 0) {
    directories(read, fs, environment, show, findings);
    commands(read, fs, environment, show, findings);
  }
  tmpDirectory(environment, fs, show, findings);
  blanksInPaths(read, environment, show, findings);
  boardTable(read, show, findings);
  droppedEntries(read, show, findings);
  replyCodes(read, fs, show, findings);
  return findings.list;
}

}  // namespace zentab
