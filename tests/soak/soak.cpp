#include "soak.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "app/main_flow.h"
#include "base/sjis.h"
#include "browse/viewer.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/script_device.h"
#include "dosfs/dos_file_system.h"
#include "dosfs/percent_encoding.h"
#include "program/program.h"
#include "program/program_rig.h"
#include "shell/command_shell.h"
#include "support/temp_dir.h"

namespace zentab::soak {
namespace {

namespace fs = std::filesystem;
using test::readHostFile;
using test::TempDir;

// What the scripted editor appends; the reply's text is its first bytes and this, any number
// of times. A working copy handed over with LF line ends gets a LF.
const Bytes kEditMark = "SOAK EDIT\r\n";

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
  bool percent(int p) { return below(100) < p; }
  template <typename T>
  const T& pick(const std::vector<T>& from) {
    return from[static_cast<size_t>(below(static_cast<int>(from.size())))];
  }

 private:
  std::mt19937_64 engine_;
};

// The script device, with a key made up whenever the program waits and none is queued.
class SoakDevice : public Device {
 public:
  explicit SoakDevice(std::function<Bytes()> nextKey) : nextKey_(std::move(nextKey)) {}

  void start() override { script.start(); }
  void stop() override { script.stop(); }
  void suspend() override { script.suspend(); }
  void resume() override { script.resume(); }
  void show(const ScreenModel& screen) override { script.show(screen); }
  InputEvent readInput() override { return script.readInput(); }
  void waitForInput(LocalMs until) override {
    if (script.keysLeft() == 0) script.addKey(nextKey_());
    script.waitForInput(until);
  }
  bool keysEnded() override { return false; }
  void sleepUntil(LocalMs until) override { script.sleepUntil(until); }
  LocalMs now() override { return script.now(); }
  void startNote(int frequencyHz, int soundMs) override { script.startNote(frequencyHz, soundMs); }
  void beep() override { script.beep(); }
  bool interactive() override { return true; }

  ScriptDevice script;

 private:
  std::function<Bytes()> nextKey_;
};

// Thrown from the key source when the soak has pressed all its keys.
struct KeysDone {};

Bytes upper(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return name;
}

std::string printable(std::string_view bytes) {
  auto utf8 = cp932ToUtf8(bytes);
  if (utf8) {
    std::string out;
    for (char c : *utf8) {
      if (static_cast<unsigned char>(c) < 0x20) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "<%02X>", static_cast<unsigned char>(c));
        out += hex;
      } else {
        out += c;
      }
    }
    return out;
  }
  std::string out;
  for (unsigned char c : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "<%02X>", c);
    out += hex;
  }
  return out;
}

// A reply as the demo has it, and what has happened to it since.
struct Reply {
  Bytes name;  // in the demo
  Bytes original;
  int marks = 0;
  bool trashed = false;
};

class Soak {
 public:
  Soak(fs::path demo, long keys, std::uint64_t seed)
      : demo_(std::move(demo)), keysWanted_(keys), random_(seed) {
    std::ofstream(scratch_ / "EDIT.SH")
        << "#!/bin/sh\n"
           "# The soak's editor: appends one line, or none, and ends as SOAK.MODE says.\n"
           "mode=$(cat '"
        << (scratch_ / "SOAK.MODE").string()
        << "' 2>/dev/null)\n"
           "[ \"$mode\" = skip ] && exit 0\n"
           "if grep -q \"$(printf '\\r')\" \"$1\"; then printf 'SOAK EDIT\\r\\n' >>\"$1\"\n"
           "else printf 'SOAK EDIT\\n' >>\"$1\"; fi\n"
           "[ \"$mode\" = fail ] && exit 1\n"
           "exit 0\n";
    fs::permissions(scratch_ / "EDIT.SH", fs::perms::owner_all);
  }

  SoakFigures run() {
    while (figures_.keys < keysWanted_) runOnce();
    return figures_;
  }

 private:
  // The directories and the environment that the program's rig stands on.
  struct RigGround {
    TempDir copy;
    TempDir home;
    Environment environment = Environment::fromProcess();
  };
  struct Rig : RigGround, ProgramRig<SoakDevice> {
    explicit Rig(Soak& soak)
        : ProgramRig<SoakDevice>(environment, copy.path(), [&soak] { return soak.idle(); }) {
      environment.set("ZENTAB_DRIVE_A", copy.path().string());
      environment.set("TMP", "A:\\TMP\\");
      // The desktop's trash and the records of deletes, beside the copy on its file system.
      environment.set("XDG_DATA_HOME", (home.path() / "share").string());
      environment.set("XDG_STATE_HOME", (home.path() / "state").string());
    }
  };

  void layOut(const fs::path& into) {
    fs::copy(demo_, into, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(into / "TMP");
    Bytes config = readHostFile(into / "ZENTAB2.CFG");
    auto at = config.find("@EDITOR@");
    if (at != Bytes::npos) config.replace(at, 8, (scratch_ / "EDIT.SH").string());
    std::ofstream(into / "ZENTAB2.CFG", std::ios::binary | std::ios::trunc) << config;
    config_ = config;
    replies_.clear();
    names_.clear();
    for (const auto& entry : fs::directory_iterator(into / "REPLY")) {
      Reply reply{upper(entry.path().filename().string()), readHostFile(entry.path())};
      names_[reply.name] = replies_.size();
      replies_.push_back(reply);
    }
    historySeen_ = 0;
    padWritten_.reset();
  }

  void runOnce() {
    Rig rig(*this);
    rig_ = &rig;
    layOut(rig.copy.path());
    ++figures_.runs;
    // One run in four deletes eagerly and never quits, so that runs also end with the last
    // reply deleted.
    clearing_ = random_.below(4) == 0;
    int status = 0;
    try {
      status = runProgram(rig.program);
    } catch (const KeysDone&) {
      rig_ = nullptr;
      return;
    }
    if (status != 0) fail("the program ended with status " + std::to_string(status));
    check();
    if (rig.program.files.empty()) ++figures_.emptied;
    rig_ = nullptr;
  }

  // The program waits for a key: check what the last key did, then press the next one.
  Bytes idle() {
    check();
    if (figures_.keys >= keysWanted_) throw KeysDone{};
    static const char* const kModes[] = {"append", "append", "append", "append", "append",
                                         "append", "append", "append", "fail",   "skip"};
    std::ofstream(scratch_ / "SOAK.MODE", std::ios::trunc) << kModes[random_.below(10)];
    Bytes key = nextKey();
    ++figures_.keys;
    recent_.push_back(key);
    if (recent_.size() > 40) recent_.erase(recent_.begin());
    return key;
  }

  bool screenHolds(const Bytes& text) const {
    const ScreenModel& shown = rig_->device.script.shown();
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
      if (shown.rowText(row).find(text) != Bytes::npos) return true;
    }
    return false;
  }

  Bytes nextKey() {
    using namespace keys;
    static const std::vector<Bytes> kYes = {"Y", "y", kKanaY};
    static const std::vector<Bytes> kNo = {"N", "n", kKanaN};
    static const std::vector<Bytes> kMoves = {kUp,     kDown,     kLeft, kRight,
                                              kRollUp, kRollDown, kHome, kHelp};
    static const std::vector<Bytes> kCommands = {"W", "w", kKanaW, "K", "k", kKanaK,
                                                 "R", "r", kKanaR, "P", "p", kKanaP,
                                                 "Q", "q", kKanaQ, "U", "u", kKanaU};
    static const std::vector<Bytes> kOthers = {kInsert,     kDelete,          kBackspace,
                                               function(1), shiftFunction(3), "\x88\x9F" /* 亜 */,
                                               "\x83\x41" /* ア */};
    bool question = screenHolds("([y]/n)") || screenHolds("(y/[n])");
    if (question) {
      bool quit = screenHolds(sjis("終わりにしますか"));
      int roll = random_.below(100);
      // Quitting ends the run, so the quit question is mostly answered No.
      if (quit && clearing_) return random_.pick(kNo);
      if (roll < (quit ? 5 : 40)) return random_.pick(kYes);
      if (roll < 75) return random_.pick(kNo);
      if (roll < (quit ? 78 : 88)) return kReturn;
      if (roll < 92) return random_.pick(std::vector<Bytes>{kLeft, kRight});
      if (roll < 96) return kEscape;
    }
    int roll = random_.below(100);
    if (clearing_ && roll < 15) return random_.pick(std::vector<Bytes>{"K", "k", kKanaK});
    if (roll < 28) return random_.pick(kMoves);
    if (roll < 40) return kReturn;
    if (roll < 43) return kEscape;
    if (roll < 70) return random_.pick(kCommands);
    if (roll < 76) return random_.pick(random_.percent(50) ? kYes : kNo);
    if (roll < 86) return Bytes(1, static_cast<char>(0x20 + random_.below(0x5F)));
    if (roll < 93) return Bytes(1, static_cast<char>(0xA1 + random_.below(0x3F)));
    return random_.pick(kOthers);
  }

  // The reply whose first bytes these are, and how many editor lines follow them.
  std::optional<std::pair<size_t, int>> identify(Bytes bytes) const {
    int marks = 0;
    for (;;) {
      for (size_t i = 0; i < replies_.size(); ++i) {
        if (replies_[i].original == bytes) return std::make_pair(i, marks);
      }
      if (!bytes.ends_with(kEditMark)) return std::nullopt;
      bytes.resize(bytes.size() - kEditMark.size());
      ++marks;
    }
  }

  void check() {
    ++figures_.checks;
    const Program& program = rig_->program;
    const fs::path root = rig_->copy.path();

    // What the commands since the last check did.
    const auto& history = rig_->shell.history();
    for (; historySeen_ < history.size(); ++historySeen_) {
      const Bytes& line = history[historySeen_];
      if (line.starts_with("REN ")) {
        ++figures_.renames;
        if (line.find("\\*.") != Bytes::npos) ++figures_.rewrites;
      } else if (line.find("EDIT.SH") != Bytes::npos) {
        ++figures_.edits;
      }
    }

    // Every reply, once, with its bytes and the editor's lines, in the reply directory or in
    // the trash; nothing else in the directory.
    std::map<Bytes, size_t> names;
    std::set<size_t> seen;
    auto account = [&](const fs::path& file, const std::string& where) {
      ++figures_.filesChecked;
      auto reply = identify(readHostFile(file));
      if (!reply) fail(where + " holds bytes that no reply and no edit made");
      auto [index, marks] = *reply;
      if (!seen.insert(index).second) fail(where + " repeats another reply's text");
      if (marks < replies_[index].marks) fail(where + " lost an edit");
      replies_[index].marks = marks;
      return index;
    };
    for (const auto& entry : fs::directory_iterator(root / "REPLY")) {
      Bytes name = entry.path().filename().string();
      if (!entry.is_regular_file()) fail("REPLY holds " + name + ", which is no file");
      size_t index = account(entry.path(), "REPLY\\" + name);
      if (replies_[index].trashed) ++figures_.undos;
      replies_[index].trashed = false;
      names[upper(name)] = index;
    }
    for (const fs::path& file : trashedReplies()) {
      size_t index = account(file, "the trash's " + file.filename().string());
      if (!replies_[index].trashed) ++figures_.deletes;
      replies_[index].trashed = true;
    }
    for (size_t i = 0; i < replies_.size(); ++i) {
      if (!seen.count(i)) fail("the reply first named " + replies_[i].name + " is lost");
    }
    names_ = names;

    // The PAD directory (the demo's current directory) holds what it held and the PAD file.
    for (const auto& entry : fs::directory_iterator(root)) {
      Bytes name = entry.path().filename().string();
      ++figures_.filesChecked;
      if (name == "REPLY" || name == "TMP") {
        if (!entry.is_directory()) fail(name + " is no longer a directory");
      } else if (name == "ZENTAB2.CFG") {
        if (readHostFile(entry.path()) != config_) fail("ZENTAB2.CFG changed");
      } else if (name == "UPLOAD.PAD") {
        auto written = entry.last_write_time();
        if (padWritten_ != written) {
          padWritten_ = written;
          ++figures_.pads;
          checkPad(readHostFile(entry.path()));
        }
      } else {
        fail("the directory gained " + name);
      }
    }
    // TMP is the program's scratch: working copies and listings come and go there.
    for (const auto& entry : fs::directory_iterator(root / "TMP")) {
      if (!entry.is_regular_file()) fail("TMP holds " + entry.path().filename().string());
    }

    // The list shows the response files of the directory, each once. A notice inside a command
    // (what K did with the pending edit of a reply it deleted) waits for its key before that
    // command builds its list anew: the list is checked once the command is over.
    if (screenHolds(sjis("何かキーを押してください"))) return;
    std::set<Bytes> listed;
    for (const ListEntry& entry : program.files) {
      Bytes name = entry.fileName();
      if (!listed.insert(name).second) fail("the list shows " + name + " twice");
    }
    std::set<Bytes> responses;
    for (const auto& [name, index] : names) {
      if (name.ends_with(".TXT") || name.ends_with(".UP")) responses.insert(name);
    }
    if (listed != responses) {
      std::string both = "listed:";
      for (const Bytes& name : listed) both += " " + name;
      both += "\n  in REPLY:";
      for (const Bytes& name : responses) both += " " + name;
      fail("the list does not match the directory\n  " + both);
    }
  }

  // The files in the trash that came from the reply directory, by their info.
  std::vector<fs::path> trashedReplies() {
    const fs::path trash = rig_->home.path() / "share/Trash";
    const std::string replies = fs::canonical(rig_->copy.path() / "REPLY").string() + "/";
    std::vector<fs::path> files;
    std::error_code none;
    for (const auto& entry : fs::directory_iterator(trash / "files", none)) {
      Bytes info = readHostFile(trash / "info" / (entry.path().filename().string() + ".trashinfo"));
      auto start = info.find("\nPath=");
      if (start == Bytes::npos)
        fail("the trash's " + entry.path().filename().string() + " has no info");
      start += 6;
      auto path = percentDecoded(info.substr(start, info.find('\n', start) - start));
      if (path && path->starts_with(replies)) files.push_back(entry.path());
    }
    return files;
  }

  void checkPad(const Bytes& pad) {
    std::istringstream in(pad);
    bool open = false;
    for (std::string line; std::getline(in, line);) {
      if (!line.ends_with('\r')) fail("a PAD line does not end with CR LF");
      line.pop_back();
      if (!open) {
        if (line != "*WR") fail("a PAD record does not start with *WR");
        open = true;
      } else if (line == "..") {
        open = false;
      }
    }
    if (open) fail("the PAD file ends inside a record");
  }

  [[noreturn]] void fail(const std::string& what) {
    std::ostringstream report;
    report << "soak check failed in run " << figures_.runs << " after key " << figures_.keys << ": "
           << what << "\n  last keys:";
    for (const Bytes& key : recent_) report << " [" << printable(key) << "]";
    if (rig_) {
      report << "\n  last command lines:";
      const auto& history = rig_->shell.history();
      for (size_t i = history.size() > 8 ? history.size() - 8 : 0; i < history.size(); ++i) {
        report << "\n    " << printable(history[i]);
      }
      report << "\n  screen:";
      for (int row = 1; row <= ScreenModel::kRows; ++row) {
        report << "\n    |" << printable(rig_->device.script.shown().rowText(row));
      }
    }
    throw SoakFailure{report.str()};
  }

  fs::path demo_;
  long keysWanted_;
  Random random_;
  TempDir scratchDir_;
  fs::path scratch_ = scratchDir_.path();
  SoakFigures figures_;
  Rig* rig_ = nullptr;
  bool clearing_ = false;
  Bytes config_;
  std::vector<Reply> replies_;
  std::map<Bytes, size_t> names_;  // the host name at the last check, upper case
  size_t historySeen_ = 0;
  std::optional<fs::file_time_type> padWritten_;
  std::vector<Bytes> recent_;
};

}  // namespace

SoakFigures runSoak(const std::filesystem::path& demo, long keys, std::uint64_t seed) {
  Soak soak(demo, keys, seed);
  return soak.run();
}

}  // namespace zentab::soak
