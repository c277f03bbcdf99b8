/*
 * Starts the program again in-process on what an earlier run left in the workspace, plays the
 * user, and then works out which expected texts can no longer be reached. A key callback reads
 * each screen, notes the set-aside copies it names and picks the next key from the question shown
 * or the program's state. The check comes second, because it takes the copies noted by that run:
 * one in TMP that no screen named does not count as reachable. Files in UP and files held by undo
 * records count as well.
 */
#include "killpoint/next_run.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <string_view>

#include "base/sjis.h"
#include "commands/undo_record.h"
#include "console/keys.h"
#include "killpoint/program_rig.h"

namespace zentab::killpoint {
namespace {

bool shows(const std::string& screen, const char* text) {
  return screen.find(text) != std::string::npos;
}

// A text as the user reads it: UTF-8 without carriage returns, whether the file holds CP932
// (a reply, a set-aside copy) or the editor's UTF-8 (a set-aside copy of the editor's text).
std::set<std::string> readings(const Bytes& bytes) {
  auto plain = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
  };
  // The bytes as they stand are always one reading; a CP932 decoding joins them only when it
  // succeeds. Plain ASCII gives the same text twice, which the set holds once.
  std::set<std::string> texts = {plain(bytes)};
  if (auto utf8 = cp932ToUtf8(bytes)) texts.insert(plain(*utf8));
  return texts;
}

// The cast matters: screens hold UTF-8, whose bytes can be negative as char, and isalnum() is
// undefined for those.
bool nameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

// The set-aside copies a screen names: NAME.EXT.kept, then a number or none.
std::vector<std::string> keptNames(const std::string& screen) {
  static constexpr std::string_view kKept = ".kept";
  std::vector<std::string> names;
  // Works outwards from each ".kept". In "see AB-1.MSG.kept2" it steps back over MSG, needs the
  // dot, steps back over AB-1, then takes the digits after, giving "AB-1.MSG.kept2".
  for (size_t at = screen.find(kKept); at != std::string::npos; at = screen.find(kKept, at + 1)) {
    size_t extension = at;
    while (extension > 0 && at - extension < 3 && nameCharacter(screen[extension - 1])) --extension;
    // An extension longer than three characters fails here: for "A.TEXT.kept" the walk stops
    // before EXT, and the character ahead of it is T, not a dot.
    if (extension == at || extension == 0 || screen[extension - 1] != '.') continue;
    size_t base = extension - 1;
    while (base > 0 && extension - 1 - base < 8 && nameCharacter(screen[base - 1])) --base;
    if (base == extension - 1) continue;
    size_t end = at + kKept.size();
    while (end < screen.size() && std::isdigit(static_cast<unsigned char>(screen[end]))) ++end;
    names.push_back(screen.substr(base, end - base));
  }
  return names;
}

}  // namespace

// Opens the first reply and presses w once for each file listed at the start. With two files, and
// both edits going through, the keys are Return, w, w, then Escape until the program ends.
NextRun runNextRun(const FileCommand& command, const Workspace& work) {
  writeScript(work.fixture() / "ED.SH", "exit 0");
  auto environment = command.environment;
  environment.push_back({"TZ", "UTC"});
  ProgramRig rig(work.fixture(), environment);
  NextRun result;
  std::set<fs::path> kept;
  bool started = false;
  int listed = 0;
  int edits = 0;
  int decisions = 0;
  bool awaitingEdit = false;
  std::int16_t editedFile = -1;
  rig.device.nextKey = [&]() -> Bytes {
    std::string screen;
    // Rows are joined with nothing between them, so a name broken across the end of a full row is
    // still found whole.
    for (const std::string& row : rig.screen()) screen += row;
    result.screens += screen + "\n";
    for (const std::string& name : keptNames(screen)) {
      fs::path path = work.fixture() / "TMP" / name;
      if (fs::exists(path)) kept.insert(path);
    }
    if (++decisions > 400) {
      result.problems.push_back("the next run did not come to an end");
      return "";
    }
    if (shows(screen, "続きを編集しますか？")) return "y";
    if (shows(screen, "終わりにしますか？")) return "y";
    if (shows(screen, "何かキーを押してください")) return " ";
    // Has to follow the expected questions, which may carry the same ending. Any other yes/no
    // question is recorded as a problem and declined.
    if (shows(screen, "？ ([y]/n)") || shows(screen, "？ (y/[n])")) {
      result.problems.push_back("asked: " + rig.screen()[23]);
      return "n";
    }
    const Program& program = rig.program;
    if (program.state.lastViewPage < 0) {
      if (!started) {
        started = true;
        // Taken once, so files that come or go later do not change how many edits are made.
        listed = program.files.size();
      }
      return edits < listed ? keys::kReturn : keys::kEscape;
    }
    if (awaitingEdit) {
      awaitingEdit = false;
      // W shows the same reply again when it did not go through: on to the next by hand.
      if (program.state.current == editedFile && edits < listed) return keys::kRight;
    }
    if (edits < listed) {
      editedFile = program.state.current;
      awaitingEdit = true;
      ++edits;
      return "w";
    }
    return keys::kEscape;
  };
  result.status = rig.run();
  if (result.status != 0) {
    result.problems.push_back(result.status < 0 ? "the next run was left waiting"
                                                : "the next run ended with the error report");
  }
  result.namedKept.assign(kept.begin(), kept.end());
  return result;
}

// A text is found only when a whole reading equals it, so a file cut short does not save its text.
std::vector<std::string> lostTexts(const std::vector<Expected>& expected, const Workspace& work,
                                   const NextRun& run) {
  std::set<std::string> reachable;
  auto add = [&reachable](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& text : readings(bytes)) reachable.insert(text);
  };
  for (const auto& entry : fs::directory_iterator(work.fixture() / "UP")) {
    if (entry.is_regular_file()) add(entry.path());
  }
  for (const fs::path& path : run.namedKept) add(path);
  // While a record of a delete is kept, U takes back the files of the trash it names.
  std::error_code error;
  // With the error code, a missing state directory gives an empty walk instead of an exception;
  // UP, walked without one, has to exist.
  for (const auto& entry :
       fs::directory_iterator(work.fixture() / "HOME" / "state" / "zentab", error)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto record = parseUndoRecord(text);
    if (!record) continue;
    if (fs::is_regular_file(record->trash.file, error)) add(record->trash.file);
    for (const TrashEntry& edit : record->editFiles) {
      if (fs::is_regular_file(edit.file, error)) add(edit.file);
    }
  }
  std::vector<std::string> lost;
  for (const Expected& text : expected) {
    bool found = false;
    for (const std::string& reading : readings(text.text))
      found = found || reachable.count(reading);
    if (!found) lost.push_back(text.what);
  }
  return lost;
}

}  // namespace zentab::killpoint
