// ZENTAB2.CFG: a settings section of key lines, each followed by one value line per key it
// holds, up to the key line with "MENU:"; then up to nine menu blocks, up to a "menuE" header.
// Keys are found anywhere in a key line and their value lines come in the table's order.
// Nothing is validated; a file that ends early is the only way reading it can fail, and the
// failure's note names the line and what was being read there.
#include "config/read_configuration.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "base/failure.h"
#include "base/sjis.h"
#include "config/read_item.h"
#include "dosfs/dos_path_parts.h"
#include "dosfs/text_reader.h"

namespace zentab {
namespace {

constexpr const char* kFileName = "ZENTAB2.CFG";

struct Key {
  const char* text;
  Bytes Settings::* field;  // null: the value line is read and dropped
};

// The order in which a key line's value lines follow it.
constexpr Key kKeys[] = {
    {"FEPON:", &Settings::fepOnCommand},
    {"FEPOFF:", &Settings::fepOffCommand},
    {"UPDIR:", &Settings::upDir},
    {"UPEXT:", &Settings::upExt},
    {"PADDIR:", &Settings::padDir},
    {"PADNAME:", &Settings::padName},
    {"PADEXT:", nullptr},
    {"CPCMD:", &Settings::copyCommand},
    {"EDITOR:", &Settings::editorCommand},
};

constexpr const char* kMenuKey = "MENU:";
constexpr const char* kMenuHeader = "menu";
constexpr const char* kMenuEnd = "menuE";
constexpr int kBlocks = 9;
constexpr int kItems = 9;

// No configuration comes near this; a device or a pipe could be read for ever.
constexpr std::uintmax_t kMostConfigurationBytes = 1024 * 1024;

// The configuration is read only from a regular file of a sane size. Where the file is not
// there, the open says so.
std::filesystem::path requireConfigurationFile(const std::filesystem::path& host) {
  struct stat info{};
  if (::stat(host.c_str(), &info) != 0) return host;
  if (!S_ISREG(info.st_mode)) {
    throw Failure(err::kAccessDenied, sjis("ZENTAB2.CFG が普通のファイルではないので読めません"));
  }
  if (static_cast<std::uintmax_t>(info.st_size) > kMostConfigurationBytes) {
    throw Failure(err::kTextSpace, sjis("ZENTAB2.CFG が 1 MiB を超えているので読めません"));
  }
  return host;
}

Bytes requireConfigurationFile(const DosFileSystem& fs, const Bytes& name) {
  if (auto host = fs.findHostPath(name)) requireConfigurationFile(*host);
  return name;
}

// The configuration file with the number of the line the next read starts in.
class ConfigFile {
 public:
  explicit ConfigFile(const DosFileSystem& fs)
      : reader_(fs, requireConfigurationFile(fs, kFileName)) {}
  ConfigFile(const std::filesystem::path& file, ConfigurationTrace& trace)
      : reader_(requireConfigurationFile(file)), trace_(&trace) {}

  // Null unless the configuration check is reading.
  ConfigurationTrace* trace() const { return trace_; }
  int lineNumber() const { return lineNumber_; }
  // For the check: what the next reads are for, in its own words.
  void reading(std::string what) {
    if (trace_ != nullptr) trace_->reading = std::move(what);
  }

  Bytes line(const Bytes& what) {
    if (trace_ != nullptr) trace_->line = lineNumber_;
    if (reader_.atEnd()) throw Failure(err::kPastEnd, note(what));
    Bytes text = reader_.readLine();
    if (trace_ != nullptr && text.find('\n') != Bytes::npos) {
      trace_->lineFeedLines.push_back(lineNumber_);
    }
    ++lineNumber_;
    return text;
  }

  bool atEnd() { return reader_.atEnd(); }

  Bytes item(const Bytes& what) {
    if (trace_ != nullptr) trace_->line = lineNumber_;
    int lineEnds = 0;
    Bytes value = readItem(reader_, note(what), lineEnds);
    lineNumber_ += lineEnds;
    return value;
  }

 private:
  Bytes note(const Bytes& what) const {
    return sjis("ZENTAB2.CFG の ") + std::to_string(lineNumber_) + sjis(" 行目 (") + what +
           sjis(") を読んでいるところ");
  }

  TextReader reader_;
  ConfigurationTrace* trace_ = nullptr;
  int lineNumber_ = 1;
};

void readSettings(ConfigFile& file, Settings& settings) {
  ConfigurationTrace* trace = file.trace();
  for (;;) {
    Bytes keyLine;
    file.reading("a key line: no line holds MENU:, which ends the settings");
    while (keyLine.empty()) keyLine = file.line(sjis("キーの行"));
    const TracedLine tracedKeyLine{file.lineNumber() - 1, keyLine};
    for (const Key& key : kKeys) {
      if (!containsText(keyLine, key.text)) continue;
      file.reading(std::string("the value of ") + key.text + " on the line after its key line " +
                   std::to_string(tracedKeyLine.number));
      const int valueLine = file.lineNumber();
      Bytes value = file.line(Bytes(key.text) + sjis(" の値"));
      if (trace != nullptr)
        trace->settings.push_back({key.text, tracedKeyLine, {valueLine, value}});
      if (key.field != nullptr) settings.*key.field = std::move(value);
    }
    if (containsText(keyLine, kMenuKey)) {
      if (trace != nullptr) trace->menuLine = tracedKeyLine;
      return;
    }
  }
}

// One final separator goes, so that "\" and a name can follow; the second byte of a
// double-byte character such as 表 (0x95 0x5C) is part of the name and stays.
void dropTrailingBackslash(Bytes& directory) {
  if (endsWithBackslash(directory)) directory.pop_back();
}

BoardItem itemFromLine(const Bytes& line) {
  int comma = findText(line, ",");
  if (comma == 0) return {};
  return {midText(line, comma + 1, 3), midText(line, comma + 5)};
}

// False when the header line ended the menu section.
bool readBlock(ConfigFile& file, int number, MenuBlock& block) {
  Bytes menu = sjis("メニュー ") + std::to_string(number) + " ";
  const std::string blockName = "menu block " + std::to_string(number);
  ConfigurationTrace* trace = file.trace();
  Bytes header;
  file.reading("the header of " + blockName + ": no line starts with menu, or with menuE");
  while (leftText(header, 4) != kMenuHeader) {
    header = file.line(menu + sjis("の見出し"));
    if (trace != nullptr && leftText(header, 4) != kMenuHeader) {
      trace->skippedLines.push_back({file.lineNumber() - 1, header});
    }
  }
  const TracedLine tracedHeader{file.lineNumber() - 1, header};
  if (containsText(header, kMenuEnd)) {
    if (trace != nullptr) trace->menuEnd = tracedHeader;
    return false;
  }
  if (trace != nullptr) trace->blocks.push_back({number, tracedHeader, 0, {}, {}});
  file.reading("the line after the header of " + blockName);
  file.item(menu + sjis("の見出しの次の項目"));
  file.reading("the title of " + blockName);
  file.line(menu + sjis("の題名"));
  file.reading("the board name of " + blockName);
  const int boardLine = file.lineNumber();
  block.boardName = file.item(menu + sjis("の板名"));
  if (trace != nullptr) {
    trace->blocks.back().boardLine = boardLine;
    trace->blocks.back().boardName = block.boardName;
  }
  for (int j = 0; j < kItems; ++j) {
    file.reading("item line " + std::to_string(j + 1) + " of " + blockName +
                 ": no empty line ends the block");
    Bytes line = file.line(menu + sjis("の項目 ") + std::to_string(j + 1));
    if (line.empty()) break;
    if (trace != nullptr) trace->blocks.back().items.push_back({file.lineNumber() - 1, line});
    block.items[j] = itemFromLine(line);
  }
  return true;
}

void readFile(ConfigFile& file, Settings& settings, BoardTable& boards) {
  readSettings(file, settings);
  dropTrailingBackslash(settings.upDir);
  dropTrailingBackslash(settings.padDir);
  for (int m = 0; m < kBlocks; ++m) {
    if (!readBlock(file, m + 1, boards.blocks[m])) return;
  }
  // Nothing after the ninth block is read; the check is shown what it would drop.
  ConfigurationTrace* trace = file.trace();
  while (trace != nullptr && !file.atEnd()) {
    Bytes line = file.line(Bytes());
    trace->unreadLines.push_back({file.lineNumber() - 1, std::move(line)});
  }
}

}  // namespace

void readConfiguration(const DosFileSystem& fs, Settings& settings, BoardTable& boards) {
  ConfigFile file(fs);
  readFile(file, settings, boards);
}

void readConfiguration(const std::filesystem::path& path, Settings& settings, BoardTable& boards,
                       ConfigurationTrace& trace) {
  ConfigFile file(path, trace);
  readFile(file, settings, boards);
}

}  // namespace zentab
