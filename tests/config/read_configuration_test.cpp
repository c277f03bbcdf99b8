/*
 * Checks how the bytes of ZENTAB2.CFG become settings and a board table, and which failure is
 * raised when the text runs out. Every case reads into a fresh fixture and compares the records or
 * the failure afterwards. Settings and early-end cases are data tables run as parameterised tests,
 * while most menu tests assemble their text with a block builder. The text is read in order: key
 * lines with their values up to MENU:, then menu blocks until a header containing menuE or the
 * ninth block. A body that reaches neither end fails.
 */
#include "config/read_configuration.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <utility>
#include <vector>

#include "base/environment.h"
#include "base/failure.h"
#include "base/sjis.h"
#include "support/temp_dir.h"

namespace zentab {
namespace {

// A configuration file in its own current directory, read into fresh records.
struct ConfigFixture {
  test::TempDir dir;
  Environment environment;
  // Members are initialised in declaration order, so the directory and the environment must stay
  // above the file system built from them.
  DosFileSystem fs{environment, dir.path()};
  Settings settings;
  BoardTable boards;

  // A Failure from the reader passes through to the caller, which the early-end tests rely on.
  void read(const Bytes& body) {
    dir.write("ZENTAB2.CFG", body);
    readConfiguration(fs, settings, boards);
  }
};

// The shortest valid ending: MENU: closes the settings and menuE, as the first header, closes the
// table. Without it a settings case would run past the end of the file and fail.
constexpr const char* kEmptyMenu = "MENU:\r\nmenuE\r\n";

// Compares field by field with EXPECT, so one run reports every difference. A field added to
// Settings goes unchecked until it gets a line here.
void expectSettings(const Settings& actual, const Settings& expected) {
  EXPECT_EQ(actual.tmpDir, expected.tmpDir);
  EXPECT_EQ(actual.title, expected.title);
  EXPECT_EQ(actual.fepOnCommand, expected.fepOnCommand);
  EXPECT_EQ(actual.fepOffCommand, expected.fepOffCommand);
  EXPECT_EQ(actual.upDir, expected.upDir);
  EXPECT_EQ(actual.upExt, expected.upExt);
  EXPECT_EQ(actual.padDir, expected.padDir);
  EXPECT_EQ(actual.padName, expected.padName);
  EXPECT_EQ(actual.copyCommand, expected.copyCommand);
  EXPECT_EQ(actual.editorCommand, expected.editorCommand);
}

// The name also becomes part of the test's name through caseName, so two names must still differ
// once their punctuation has turned into underscores.
struct SettingsCase {
  const char* name;
  Bytes body;
  std::vector<std::pair<Bytes Settings::*, Bytes>> given;  // every other field stays empty

  // Starts from empty settings and sets the listed fields through member pointers, so a value that
  // lands in the wrong field shows up as two differences.
  Settings expected() const {
    Settings settings;
    for (const auto& [field, value] : given) settings.*field = value;
    return settings;
  }
};

// Several keys on one line take their values from the following lines in a fixed order, whatever
// their order on the key line: FEPON, FEPOFF, UPDIR, UPEXT, PADDIR, PADNAME, PADEXT, CPCMD,
// EDITOR. With all nine given, v7 belongs to PADEXT: and is dropped, yet its line is still
// consumed, so CPCMD: gets v8. A value line is taken as it stands, even if it is empty or looks
// like a key.
const SettingsCase kSettingsCases[] = {
    {"value on the key line is ignored",
     Bytes("UPDIR: C:\\OTHER\r\nC:\\UP\r\n") + kEmptyMenu,
     {{&Settings::upDir, "C:\\UP"}}},
    {"a key line right after a key is its value",
     Bytes("UPDIR:\r\nUPEXT:\r\n") + kEmptyMenu,
     {{&Settings::upDir, "UPEXT:"}}},
    {"value lines follow the table order",
     Bytes("EDITOR: FEPON:\r\nfep\r\nedit\r\n") + kEmptyMenu,
     {{&Settings::fepOnCommand, "fep"}, {&Settings::editorCommand, "edit"}}},
    {"all keys in one line, PADEXT dropped",
     Bytes("EDITOR:CPCMD:PADEXT:PADNAME:PADDIR:UPEXT:UPDIR:FEPOFF:FEPON:\r\n"
           "v1\r\nv2\r\nv3\r\nv4\r\nv5\r\nv6\r\nv7\r\nv8\r\nv9\r\n") +
         kEmptyMenu,
     {{&Settings::fepOnCommand, "v1"},
      {&Settings::fepOffCommand, "v2"},
      {&Settings::upDir, "v3"},
      {&Settings::upExt, "v4"},
      {&Settings::padDir, "v5"},
      {&Settings::padName, "v6"},
      {&Settings::copyCommand, "v8"},
      {&Settings::editorCommand, "v9"}}},
    {"MENU: with UPEXT: reads the value, then closes",
     "MENU: UPEXT:\r\nTXT\r\nmenuE\r\n",
     {{&Settings::upExt, "TXT"}}},
    {"empty lines before a key line are skipped, after a key they are its value",
     Bytes("\r\n\r\nUPEXT:\r\n\r\n\r\nUPDIR:\r\nC:\\UP\r\n") + kEmptyMenu,
     {{&Settings::upDir, "C:\\UP"}}},
    {"a key given twice keeps the later value",
     Bytes("UPEXT:\r\nOLD\r\nxx UPEXT: xx\r\nNEW\r\n") + kEmptyMenu,
     {{&Settings::upExt, "NEW"}}},
    {"value lines are never searched for keys",
     "UPDIR:\r\nMENU:\r\nUPEXT:\r\nTXT\r\nMENU:\r\nmenuE\r\n",
     {{&Settings::upDir, "MENU:"}, {&Settings::upExt, "TXT"}}},
    {"keys are case sensitive", Bytes("updir:\r\nC:\\UP\r\n") + kEmptyMenu, {}},
    {"values keep their blanks",
     Bytes("CPCMD:\r\n  copy /b  \r\n") + kEmptyMenu,
     {{&Settings::copyCommand, "  copy /b  "}}},
    {"lines without keys are ignored",
     Bytes("; comment\r\n   \r\nPADNAME:\r\nUP.PAD\r\nnothing here\r\n") + kEmptyMenu,
     {{&Settings::padName, "UP.PAD"}}},
    {"only the directories are corrected",
     Bytes("UPEXT:\r\nTX\\\r\nPADNAME:\r\nA\\\r\n") + kEmptyMenu,
     {{&Settings::upExt, "TX\\"}, {&Settings::padName, "A\\"}}},
};

class SettingsTest : public testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsTest, ReadsTheSettingsSection) {
  ConfigFixture config;
  config.read(GetParam().body);
  expectSettings(config.settings, GetParam().expected());
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "keys are case
// sensitive" becomes "keys_are_case_sensitive".
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& param) {
  std::string name;
  for (char ch : std::string(param.param.name)) {
    // The cast matters because isalnum is undefined for negative values, which a signed char can
    // hold.
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsTest, testing::ValuesIn(kSettingsCases),
                         caseName<SettingsCase>);

// 表 is 0x95 0x5C: its second byte is part of the name, never the separator to remove.
TEST(ReadConfiguration, DirectoriesLoseOneTrailingBackslash) {
  // The backslash and the second byte of 表 are both 0x5C, so looking at the last byte alone is not
  // enough. In 95 5C 5C the final byte is a separator and goes; in 95 5C it belongs to the
  // character and stays. B1 is a whole character, so the 5C after it is a separator again.
  const std::pair<Bytes, Bytes> cases[] = {
      {"C:\\UP\\", "C:\\UP"},
      {"A:\\", "A:"},
      {"\\", ""},
      {"C:\\UP\\\\", "C:\\UP\\"},
      {"C:\\UP", "C:\\UP"},
      {"C:\\\x95\x5C", "C:\\\x95\x5C"},
      {"C:\\\x95\x5C\\", "C:\\\x95\x5C"},
      {"\x95\x5C", "\x95\x5C"},
      {"C:\\\xB1\\", "C:\\\xB1"},  // half-width katakana is one byte
  };
  for (const auto& [value, corrected] : cases) {
    ConfigFixture config;
    // Both keys share one line, so the reader takes two value lines; the same value is written
    // twice to check both directories at once.
    config.read("UPDIR:PADDIR:\r\n" + value + "\r\n" + value + "\r\n" + kEmptyMenu);
    EXPECT_EQ(config.settings.upDir, corrected) << value;
    EXPECT_EQ(config.settings.padDir, corrected) << value;
  }
}

// The body of one complete menu block with its header, title and board line.
Bytes block(const Bytes& header, const Bytes& board, const std::vector<Bytes>& items) {
  // Adds no closing line of its own: a caller with fewer than nine items must pass an empty string
  // last, or the reader takes the following text as items.
  Bytes body = header + "\r\n1\r\nTitle\r\n" + board + "\r\n";
  for (const auto& item : items) body += item + "\r\n";
  return body;
}

void expectItem(const BoardItem& item, const Bytes& code, const Bytes& subBoard) {
  EXPECT_EQ(item.itemCode, code);
  EXPECT_EQ(item.subBoard, subBoard);
}

// The state of a block that was never filled; it also catches items stored without a board name.
void expectEmpty(const MenuBlock& menu) {
  EXPECT_EQ(menu.boardName, "");
  for (const auto& item : menu.items) expectItem(item, "", "");
}

TEST(ReadConfiguration, ItemLinesSplitAtTheFirstComma) {
  ConfigFixture config;
  config.read("MENU:\r\n" +
              block("menu1", "Board",
                    {"label,FSH FREE", "label,FS", "label,FSHX", "no comma", "x,ABC-SUB,2",
                     "label,", ",AB", ""}) +
              "menuE\r\n");
  const MenuBlock& menu = config.boards.blocks[0];
  EXPECT_EQ(menu.boardName, "Board");
  // Up to three bytes after the comma form the code, the fourth is skipped whatever it is, and the
  // rest is the sub-board. "ABC-SUB,2" gives ABC and "SUB,2", the later comma staying in the text;
  // "FSHX" loses its X.
  expectItem(menu.items[0], "FSH", "FREE");
  expectItem(menu.items[1], "FS", "");
  expectItem(menu.items[2], "FSH", "");
  // A line without a comma fills its slot with an empty item but does not end the block, so the
  // next line still lands in slot 4.
  expectItem(menu.items[3], "", "");
  expectItem(menu.items[4], "ABC", "SUB,2");
  expectItem(menu.items[5], "", "");
  expectItem(menu.items[6], "AB", "");
  expectItem(menu.items[7], "", "");
  expectItem(menu.items[8], "", "");
  for (int m = 1; m < 9; ++m) expectEmpty(config.boards.blocks[m]);
}

TEST(ReadConfiguration, FirstHeaderWithMenuEndLeavesTheTableEmpty) {
  // menuE counts anywhere in a line that starts with menu, as "menu menuE" shows. The complete
  // block behind it proves that reading stops there.
  for (const char* header : {"menuE", "menuEnd", "menu menuE"}) {
    ConfigFixture config;
    config.read(Bytes("MENU:\r\n") + header + "\r\n" + block("menu1", "B", {"l,ABC D", ""}));
    for (const auto& menu : config.boards.blocks) expectEmpty(menu);
  }
}

TEST(ReadConfiguration, HeadersNeedMenuAtTheStart) {
  ConfigFixture config;
  // None of the five lines after MENU: is a header: they start with another character, a blank or
  // capitals, or are empty. "menu End" is one, and does not close the table because the blank
  // breaks up menuE. Blocks fill the table in the order read, so no number in the header is
  // needed.
  config.read("MENU:\r\nskipped\r\n\r\n menu2\r\nxmenu\r\nMENU3\r\n" +
              block("menu End", "First", {"l,AAA 1", ""}) + "junk,BBB 2\r\n" +
              block("menu2", "Second", {"l,CCC 3", ""}) + "menuEnd\r\n" +
              block("menu3", "Never", {"l,DDD 4", ""}));
  EXPECT_EQ(config.boards.blocks[0].boardName, "First");
  expectItem(config.boards.blocks[0].items[0], "AAA", "1");
  expectItem(config.boards.blocks[0].items[1], "", "");
  EXPECT_EQ(config.boards.blocks[1].boardName, "Second");
  expectItem(config.boards.blocks[1].items[0], "CCC", "3");
  for (int m = 2; m < 9; ++m) expectEmpty(config.boards.blocks[m]);
}

TEST(ReadConfiguration, CommasInTheItemReadsMoveTextToTheNextLineRead) {
  ConfigFixture config;
  // The comma after the header's item puts the rest into the title; the one in the board
  // line makes its rest the first item line.
  config.read("MENU:\r\nmenu1\r\n1,Title\r\nBoard,x,FSH FREE\r\nl,ABC D\r\n\r\nmenuE\r\n");
  // The board name stops at its first comma, leaving "x,FSH FREE" as an item line, which then
  // splits at its own comma into FSH and FREE.
  const MenuBlock& menu = config.boards.blocks[0];
  EXPECT_EQ(menu.boardName, "Board");
  expectItem(menu.items[0], "FSH", "FREE");
  expectItem(menu.items[1], "ABC", "D");
}

TEST(ReadConfiguration, BoardNames) {
  // Quotes preserve blanks and commas. Without them, ASCII and full-width blanks (81 40) are
  // stripped from both ends in any mixture, while the blank inside "Board Name" stays. A blank
  // line gives an empty name, and the items after it are still read.
  const std::pair<Bytes, Bytes> cases[] = {
      {"\"  My, Board \"", "  My, Board "},
      {"  \x81\x40 Board Name \x81\x40  ", "Board Name"},
      {"\x8C\x66\x8E\xA6\x94\xC2\x81\x40",
       "\x8C\x66\x8E\xA6\x94\xC2"},  // 掲示板 + full-width blank
      {"   ", ""},
  };
  for (const auto& [line, name] : cases) {
    ConfigFixture config;
    config.read("MENU:\r\n" + block("menu1", line, {"l,ABC D", ""}) + "menuE\r\n");
    EXPECT_EQ(config.boards.blocks[0].boardName, name) << line;
    expectItem(config.boards.blocks[0].items[0], "ABC", "D");
  }
}

TEST(ReadConfiguration, QuotedBoardNameSpansALineEnd) {
  ConfigFixture config;
  // The blanks and the line end after the closing quote must be consumed too, otherwise they would
  // be taken for the first item line.
  config.read("MENU:\r\nmenu1\r\n1\r\nTitle\r\n\"Long, \r\nname\"  \r\nl,ABC D\r\n\r\nmenuE\r\n");
  EXPECT_EQ(config.boards.blocks[0].boardName, "Long, \r\nname");
  expectItem(config.boards.blocks[0].items[0], "ABC", "D");
}

TEST(ReadConfiguration, NineBlocksNeedNoMenuEnd) {
  Bytes body = "MENU:\r\n";
  for (int m = 1; m <= 9; ++m) {
    std::vector<Bytes> items;
    for (int j = 1; j <= 10; ++j) {
      // For m = 2 and j = 3 this gives "l,B3X 2-3", read back as code B3X and sub-board "2-3". The
      // X fills the code to three bytes, and the different values reveal an item stored in the
      // wrong slot.
      items.push_back("l," + std::string(1, static_cast<char>('A' + m - 1)) + std::to_string(j) +
                      "X " + std::to_string(m) + "-" + std::to_string(j));
    }
    body += block("menu" + std::to_string(m), "Board " + std::to_string(m), items);
  }
  // Never read: neither this block nor the missing end of the file.
  body += "menu10\r\n";
  // Nine items fill a block without an empty line to close it, and the ninth block ends the table
  // without menuE.
  ConfigFixture config;
  config.read(body);
  for (int m = 1; m <= 9; ++m) {
    const MenuBlock& menu = config.boards.blocks[m - 1];
    EXPECT_EQ(menu.boardName, "Board " + std::to_string(m));
    for (int j = 1; j <= 9; ++j) {
      std::string code = std::string(1, static_cast<char>('A' + m - 1)) + std::to_string(j) + "X";
      // The tenth line of each block (j == 10) has been skipped by the next header search.
      expectItem(menu.items[j - 1], code, std::to_string(m) + "-" + std::to_string(j));
    }
  }
}

struct FailureCase {
  const char* name;
  Bytes body;
  const char* where;  // UTF-8
};

const FailureCase kFailureCases[] = {
    {"lines ending in line feeds are one line", "UPDIR:\nC:\\UP\nMENU:\nmenuE\n",
     "ZENTAB2.CFG の 2 行目 (UPDIR: の値) を読んでいるところ"},
    {"line feeds without any key", "\n\nabc\n",
     "ZENTAB2.CFG の 2 行目 (キーの行) を読んでいるところ"},
    {"no MENU: line", "UPDIR:\r\nC:\\UP\r\n\r\n",
     "ZENTAB2.CFG の 4 行目 (キーの行) を読んでいるところ"},
    {"key in the last line",
     "UPEXT:\r\nTXT\r\nCPCMD:", "ZENTAB2.CFG の 4 行目 (CPCMD: の値) を読んでいるところ"},
    {"MENU: key with a value in the last line", "MENU: UPEXT:\r\n",
     "ZENTAB2.CFG の 2 行目 (UPEXT: の値) を読んでいるところ"},
    {"empty file", "", "ZENTAB2.CFG の 1 行目 (キーの行) を読んでいるところ"},
    {"ctrl-z ends the text", "MENU:\r\n\x1amenuE\r\n",
     "ZENTAB2.CFG の 2 行目 (メニュー 1 の見出し) を読んでいるところ"},
    {"fewer than nine blocks without menuE", "MENU:\r\nmenu1\r\n1\r\nT\r\nB\r\nl,ABC D\r\n\r\n",
     "ZENTAB2.CFG の 8 行目 (メニュー 2 の見出し) を読んでいるところ"},
    {"end after the header", "MENU:\r\nmenu1\r\n",
     "ZENTAB2.CFG の 3 行目 (メニュー 1 の見出しの次の項目) を読んでいるところ"},
    {"end before the title", "MENU:\r\nmenu1\r\n1\r\n",
     "ZENTAB2.CFG の 4 行目 (メニュー 1 の題名) を読んでいるところ"},
    {"end before the board name", "MENU:\r\nmenu1\r\n1\r\nTitle\r\n  ",
     "ZENTAB2.CFG の 5 行目 (メニュー 1 の板名) を読んでいるところ"},
    {"item lines reach the end", "MENU:\r\nmenu1\r\n1\r\nT\r\n\"B\r\noard\"\r\nl,ABC D\r\n",
     "ZENTAB2.CFG の 8 行目 (メニュー 1 の項目 2) を読んでいるところ"},
};

class FailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, EndOfFileTooEarly) {
  ConfigFixture config;
  // Caught by hand because both the number and the place are checked; EXPECT_THROW would check
  // only the type.
  try {
    config.read(GetParam().body);
    ADD_FAILURE() << "the configuration was read";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), err::kPastEnd);
    // The place is reported in Shift_JIS, so the table's UTF-8 text is converted before comparing.
    EXPECT_EQ(failure.where(), sjis(GetParam().where));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FailureTest, testing::ValuesIn(kFailureCases),
                         caseName<FailureCase>);

// Missing, or a link to itself that no open can follow: either way DOS could not find it.
TEST(ReadConfiguration, MissingFileIsNotFound) {
  for (bool selfLink : {false, true}) {
    ConfigFixture config;
    // The relative target is resolved in the link's own directory, so the link points to itself.
    if (selfLink) std::filesystem::create_symlink("ZENTAB2.CFG", config.dir / "ZENTAB2.CFG");
    try {
      // Calls the reader directly, since the fixture's read would first write the file that has to
      // be missing.
      readConfiguration(config.fs, config.settings, config.boards);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number(), err::kFileNotFound) << selfLink;
      EXPECT_NE(failure.where().find("ZENTAB2.CFG"), Bytes::npos);
    }
  }
}

TEST(ReadConfiguration, FileIsFoundWhateverTheCaseOfItsName) {
  ConfigFixture config;
  // Written here under a lower-case name because the fixture's read always uses the upper-case
  // one.
  config.dir.write("zentab2.cfg", Bytes("UPEXT:\r\nTXT\r\n") + kEmptyMenu);
  readConfiguration(config.fs, config.settings, config.boards);
  EXPECT_EQ(config.settings.upExt, "TXT");
}

}  // namespace
}  // namespace zentab
