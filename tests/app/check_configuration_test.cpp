/*
 * Runs checkConfiguration on files in a temporary directory and compares its report and status
 * with what is expected. Many of the bodies are kGood with one piece swapped by replaced(), so
 * that a finding can be traced to that one change. CheckFixture supplies the directories, the
 * command and the environment that make kGood sound; its check() writes the body, runs the check
 * and hands back the report, in which holds() looks for the expected text. In these tests the
 * status is 0 only when nothing was found: a single warning is enough for 1.
 */
#include "app/check_configuration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace zentab {
namespace {

// A sound configuration: every directory exists, both commands are found.
const std::string kGood =
    "UPDIR:\r\nREPLY\r\nUPEXT:\r\nTXT\r\nPADDIR:\r\n.\r\nPADNAME:\r\nUP.PAD\r\n"
    "CPCMD:\r\nCOPY\r\nEDITOR:\r\nmyedit\r\nMENU:\r\n"
    "menu1\r\n1\r\nTitle\r\nBOARD\r\nlabel,ABC FREE\r\nlabel,HOB HOBBY\r\n\r\nmenuE\r\n";

// The surroundings in which kGood has no findings. A test makes its own fixture for each body, or
// changes the environment between two calls of check(), so one case does not see the files of
// another.
struct CheckFixture {
  test::TempDir dir;
  Environment environment;

  // TMP ends in a slash because a TMP without a final separator is a finding of its own. PATH
  // names only the fixture's bin, so whether an editor is found depends on the scripts written
  // there and not on the machine. COPY has no script there and still has to pass.
  CheckFixture() {
    dir.makeDirectory("REPLY");
    dir.makeDirectory("TMP");
    test::writeScript(dir / "bin/myedit", "exit 0");
    environment.set("TMP", (dir / "TMP").string() + "/");
    environment.set("PATH", (dir / "bin").string());
  }

  // Writes `body` over any earlier ZENTAB2.CFG and returns the status of the check. `output` is
  // replaced, not appended to, so after several calls it holds the last report alone.
  int check(const std::string& body, std::string& output) {
    dir.write("ZENTAB2.CFG", body);
    LocaleChoice locale{"C.UTF-8", "UTF-8", false, ""};
    std::ostringstream out;
    int status = checkConfiguration(environment, locale, (dir / "ZENTAB2.CFG").string(), out);
    output = out.str();
    return status;
  }
};

// Swaps the first occurrence of `from` only. A `from` that is not in the text fails the test,
// since the case would otherwise run on an unchanged body; the expectation does not stop the
// function, so the text is then returned as it was.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Looks for a plain substring. An expected text that ends in \n therefore also proves that nothing
// follows on that line.
bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(CheckConfiguration, ASoundFileShowsItsSettingsAndBoardsAndPasses) {
  CheckFixture f;
  std::string out;
  EXPECT_EQ(f.check(kGood, out), 0) << out;
  std::string root = f.dir.path().string();
  // The relative REPLY is expected to be shown with the full path below the fixture's directory,
  // where the configuration file lies too.
  EXPECT_TRUE(holds(out, "  UPDIR:    line 2      \"REPLY\" -> " + root + "/REPLY (exists)\n"))
      << out;
  EXPECT_TRUE(holds(out, "  PADEXT:   not given\n")) << out;
  EXPECT_TRUE(
      holds(out, "  TMP       environment \"" + root + "/TMP/\" -> " + root + "/TMP (exists)\n"))
      << out;
  EXPECT_TRUE(holds(out,
                    "  menu block 1 (line 14): board \"BOARD\"\n"
                    "    line 18   ABC    \"FREE\"\n"
                    "    line 19   HOB    \"HOBBY\"\n"
                    "  menuE (line 21)\n"))
      << out;
  // Tied to the end of the report, so the summary has to be its last line.
  EXPECT_TRUE(out.ends_with("\n0 errors, 0 warnings\n")) << out;
}

TEST(CheckConfiguration, LineFeedsAloneNameTheFix) {
  CheckFixture f;
  std::string lf;
  for (char c : kGood) {
    if (c != '\r') lf += c;
  }
  std::string out;
  EXPECT_EQ(f.check(lf, out), 1);
  EXPECT_TRUE(holds(out,
                    "warning: line 1: lines end in LF alone; ZENTAB reads only CR LF as a "
                    "line end: convert the file with sed -i 's/\\r*$/\\r/' ZENTAB2.CFG\n"))
      << out;
  EXPECT_TRUE(holds(out, "error: line 2: the file ends where ZENTAB reads the value of UPDIR:"))
      << out;
}

TEST(CheckConfiguration, Findings) {
  // `finding` is a part of the report that has to appear. `summary` is the whole summary line
  // without its line ends; left empty, the counts are not checked.
  struct Case {
    const char* name;
    std::string body;
    std::string finding;
    std::string summary;
  };
  const std::string withoutCopy = replaced(kGood, "CPCMD:\r\nCOPY\r\n", "");
  const Case cases[] = {
      {"value on the key line", replaced(kGood, "UPDIR:\r\n", "UPDIR: C:\\UP\r\n"),
       "warning: line 1: text after UPDIR: on its key line is ignored; the value is the next line",
       "0 errors, 1 warning"},
      {"a key line taken as a value", replaced(kGood, "UPDIR:\r\nREPLY\r\n", "UPDIR:\r\n"),
       "warning: line 2: the value of UPDIR: is \"UPEXT:\", a key line", ""},
      {"key given twice", replaced(kGood, "MENU:", "UPEXT:\r\nUP\r\nMENU:"),
       "warning: line 13: UPEXT: is given again (first on line 3); the later value is used",
       "0 errors, 1 warning"},
      {"no UPDIR", replaced(kGood, "UPDIR:\r\nREPLY\r\n", ""), "warning: UPDIR: is not given",
       "0 errors, 1 warning"},
      {"no PADDIR", replaced(kGood, "PADDIR:\r\n.\r\n", ""), "warning: PADDIR: is not given",
       "0 errors, 1 warning"},
      {"a directory that is not there", replaced(kGood, "\r\n.\r\n", "\r\nNOPE\r\n"),
       "warning: line 6: PADDIR: names \"NOPE\", which is not a directory", "0 errors, 1 warning"},
      {"a drive without its variable", replaced(kGood, "\r\nREPLY\r\n", "\r\nq:\\REPLY\r\n"),
       "warning: line 2: UPDIR: names \"q:\\REPLY\", which is not a directory; the drive Q: stands "
       "for the directory in ZENTAB_DRIVE_Q, which is not set\n",
       "0 errors, 1 warning"},
      {"a drive whose directory lacks the path",
       replaced(kGood, "\r\nREPLY\r\n", "\r\nR:\\GONE\r\n"),
       "warning: line 2: UPDIR: names \"R:\\GONE\", which is not a directory\n",
       "0 errors, 1 warning"},
      {"an editor that is not found", replaced(kGood, "myedit", "noedit -x"),
       "warning: line 12: EDITOR: \"noedit -x\": its program is not found", "0 errors, 1 warning"},
      {"a copy command that is not found", replaced(kGood, "COPY", "XCOPY"),
       "warning: line 10: CPCMD: \"XCOPY\": its program is not found", "0 errors, 1 warning"},
      {"an empty copy command", replaced(kGood, "COPY", ""),
       "warning: line 10: CPCMD: is empty or blank", "0 errors, 1 warning"},
      {"a blank copy command", replaced(kGood, "COPY", "   "),
       "warning: line 10: CPCMD: is empty or blank", "0 errors, 1 warning"},
      {"no copy command at all", withoutCopy, "warning: CPCMD: is empty or blank",
       "0 errors, 1 warning"},
      {"an item line without a comma", replaced(kGood, "label,ABC", "labelABC"),
       "warning: line 18: an item line of menu block 1 has no comma: its code is empty, so the "
       "PAD file never reaches the items after it",
       "0 errors, 1 warning"},
      {"an item code used twice", replaced(kGood, "label,HOB", "label,ABC"),
       "warning: line 19: the item code ABC is used again (first on line 18): its replies go into "
       "the PAD file once for each",
       "0 errors, 1 warning"},
      {"an empty board name", replaced(kGood, "BOARD\r\n", "\r\n"),
       "warning: line 17: menu block 1 has an empty board name: the PAD file ends the board table "
       "there, so its items are never used",
       "0 errors, 1 warning"},
      {"a board name of blanks", replaced(kGood, "BOARD\r\n", "  \r\n"),
       "menu block 1 has an empty board name", "0 errors, 1 warning"},
      {"no MENU: line", kGood.substr(0, kGood.find("MENU:")),
       "error: line 13: the file ends where ZENTAB reads a key line: no line holds MENU:, which "
       "ends the settings (ERR=62)",
       "1 error, 0 warnings"},
      {"no menuE line", replaced(kGood, "menuE\r\n", ""),
       "error: line 21: the file ends where ZENTAB reads the header of menu block 2", ""},
  };
  for (const Case& c : cases) {
    CheckFixture f;
    // Set for all the cases, while ZENTAB_DRIVE_Q is left unset. The R: case can then show that a
    // known drive with a missing path gets no hint about a variable: its expected text ends in \n
    // right after "not a directory". The q: case shows the hint, with the letter in upper case.
    f.environment.set("ZENTAB_DRIVE_R", f.dir.path().string());
    std::string out;
    // The status is 1 for warnings and errors alike; only the summary line tells them apart.
    EXPECT_EQ(f.check(c.body, out), 1) << c.name << "\n" << out;
    EXPECT_TRUE(holds(out, c.finding)) << c.name << "\n" << out;
    if (!c.summary.empty()) {
      // The line ends on both sides make it a whole line, so that "1 warning" cannot match the
      // start of "1 warnings" or the tail of a longer count.
      EXPECT_TRUE(holds(out, "\n" + c.summary + "\n")) << c.name << "\n" << out;
    }
  }
}

// The reader takes nine item lines and nine blocks and passes over the rest without a word.
TEST(CheckConfiguration, ItemLinesAndBlocksTheReaderDropsAreNamed) {
  CheckFixture f;
  std::string items;
  // i % 10 keeps the codes at three characters: C1X to C9X, then C0X for the tenth item. They all
  // differ, so no warning about a repeated code adds to the count.
  for (int i = 1; i <= 10; ++i) items += "label,C" + std::to_string(i % 10) + "X SUB\r\n";
  std::string blocks;
  // Blocks 2 to 10 join the menu1 of kGood, which makes ten. Each has one item with a code of its
  // own, Z2Z to Z9Z and then Z0Z, again to keep repeated codes out of the report.
  for (int b = 2; b <= 10; ++b)
    blocks += "menu" + std::to_string(b) + "\r\n1\r\nT\r\nB\r\nl,Z" + std::to_string(b % 10) +
              "Z S\r\n\r\n";
  const std::string body = replaced(kGood, "label,ABC FREE\r\nlabel,HOB HOBBY\r\n\r\nmenuE\r\n",
                                    items + "\r\n" + blocks + "menuE\r\n");
  std::string out;
  EXPECT_EQ(f.check(body, out), 1) << out;
  // The tenth item line stands on line 27, the tenth block's header on line 30 + 8 * 6.
  EXPECT_TRUE(holds(out,
                    "warning: line 27: item line 10 of menu block 1 (code C0X) is dropped: a "
                    "block holds nine items\n"))
      << out;
  EXPECT_TRUE(holds(out,
                    "warning: line 77: menu block 10 is dropped with its items: the table "
                    "holds nine blocks\n"))
      << out;
  // Exactly two warnings: the nine items and nine blocks that fit must not be reported.
  EXPECT_TRUE(out.ends_with("\n0 errors, 2 warnings\n")) << out;
}

// Each reply the list would hold is checked against the board table, and what the PAD file
// would get is counted; UPFILE.TMP is not written.
TEST(CheckConfiguration, RepliesWhoseCodeNoItemNamesAreWarnedOf) {
  CheckFixture f;
  // Three files end in .UP and count as ready, one ends in .TXT and counts as working, and
  // NOTES.DOC is not counted, which gives the 4 expected below.
  f.dir.write("REPLY/ABC00001.UP", "#1\r\n");
  f.dir.write("REPLY/ABC00002.UP", "#2\r\n");
  f.dir.write("REPLY/ABC00003.TXT", "#3\r\n");
  f.dir.write("REPLY/XYZ00001.UP", "#4\r\n");
  f.dir.write("REPLY/NOTES.DOC", "not a reply\r\n");
  std::string out;
  EXPECT_EQ(f.check(kGood, out), 1) << out;
  // Of the three replies with the code ABC only the two ready ones become records; the working
  // ABC00003.TXT is in the list but adds nothing to BOARD.FREE.
  EXPECT_TRUE(holds(out,
                    "Replies in UPDIR, as the list would hold them: 4 (3 ready, 1 working)\n"
                    "  BOARD.FREE          2 records in the PAD file\n"))
      << out;
  // This reply is among the 3 ready ones above, yet no board line counts it, because kGood has
  // items for ABC and HOB only.
  EXPECT_TRUE(holds(out,
                    "warning: the reply XYZ00001.UP: no item of the board table has its code "
                    "XYZ, so it never goes into the PAD file\n"))
      << out;
  EXPECT_TRUE(out.ends_with("\n0 errors, 1 warning\n")) << out;
  EXPECT_FALSE(f.dir.exists("TMP/UPFILE.TMP"));
}

// Only a regular file of a sane size is read: /dev/zero would be read for ever.
TEST(CheckConfiguration, ADeviceOrAHugeFileIsOneErrorAtOnce) {
  CheckFixture f;
  // The tests below call checkConfiguration directly where the path is not a regular file, since
  // check() would write ZENTAB2.CFG itself.
  LocaleChoice locale{"C.UTF-8", "UTF-8", false, ""};
  std::ostringstream out;
  EXPECT_EQ(checkConfiguration(f.environment, locale, "/dev/zero", out), 1);
  EXPECT_TRUE(holds(out.str(),
                    "error: cannot read /dev/zero: ZENTAB2.CFG が普通のファイルではない"
                    "ので読めません (ERR=75)\n"))
      << out.str();

  // A pipe without a writer would block the open.
  const std::string fifo = (f.dir / "FIFO.CFG").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ostringstream piped;
  EXPECT_EQ(checkConfiguration(f.environment, locale, fifo, piped), 1);
  EXPECT_TRUE(holds(piped.str(), "が普通のファイルではないので読めません (ERR=75)\n"))
      << piped.str();

  std::string big;
  // The 1 MiB of filler comes on top of kGood, so the file is over the limit by the length of
  // kGood. It is a regular file, hence another error number than for the device and the pipe.
  EXPECT_EQ(f.check(kGood + std::string(1024 * 1024, 'x'), big), 1);
  EXPECT_TRUE(holds(big, "ZENTAB2.CFG が 1 MiB を超えているので読めません (ERR=14)\n")) << big;
}

TEST(CheckConfiguration, BoardsHiddenBehindAnEmptyName) {
  CheckFixture f;
  // Block 1 loses its board name, and blocks 2 and 3, which are sound in themselves, are put in
  // before menuE. The warning has to name them as well, because the board table already ends at
  // block 1.
  std::string body = replaced(kGood, "BOARD\r\n", "\r\n");
  body = replaced(body, "menuE\r\n",
                  "menu2\r\n2\r\nT\r\nSECOND\r\nl,XYZ S\r\n\r\nmenu3\r\n3\r\nT\r\nTHIRD\r\n\r\n"
                  "menuE\r\n");
  std::string out;
  EXPECT_EQ(f.check(body, out), 1);
  EXPECT_TRUE(holds(out, "so its items, and blocks 2 to 3 after it, are never used")) << out;
}

TEST(CheckConfiguration, TheTmpDirectory) {
  struct Case {
    const char* name;
    const char* tmp;  // below the fixture's directory; null: TMP is not set
    std::string finding;
  };
  const Case cases[] = {
      {"not set", nullptr,
       "warning: TMP is not set: UPFILE.TMP and the working copies go into the current "
       "directory"},
      {"without its final separator", "TMP", "does not end in \\ or /: names are joined to it"},
      {"not there", "GONE/", "names no directory that exists\n"},
      {"on a drive without its variable", "T:\\",
       "warning: TMP \"T:\\\" names no directory that exists; the drive T: stands for the "
       "directory in ZENTAB_DRIVE_T, which is not set\n"},
  };
  for (const Case& c : cases) {
    CheckFixture f;
    // The null test must come first, as the next one reads tmp[1]. A colon there marks a drive
    // path, which goes into TMP as it stands; anything else is joined to the fixture's directory,
    // and a final slash, as in "GONE/", is kept by the join.
    if (c.tmp == nullptr) {
      f.environment.unset("TMP");
    } else if (c.tmp[1] == ':') {
      f.environment.set("TMP", c.tmp);
    } else {
      f.environment.set("TMP", (f.dir / c.tmp).string());
    }
    std::string out;
    EXPECT_EQ(f.check(kGood, out), 1) << c.name;
    EXPECT_TRUE(holds(out, c.finding)) << c.name << "\n" << out;
  }
}

// The command lines would cut such a path in two, and the start refuses it: so does the check.
TEST(CheckConfiguration, ABlankInTheReplyDirectoryOrTmpIsAnErrorThatNamesTheFix) {
  {
    CheckFixture f;
    f.dir.makeDirectory("my replies");
    std::string out;
    EXPECT_EQ(f.check(replaced(kGood, "UPDIR:\r\nREPLY", "UPDIR:\r\nmy replies"), out), 1);
    EXPECT_TRUE(holds(out,
                      "error: line 2: UPDIR: \"my replies\" holds a blank, which cuts "
                      "ZENTAB's command lines in two, so ZENTAB does not start: set "
                      "ZENTAB_DRIVE_R to the directory and UPDIR: to R:\\\n"))
        << out;
  }
  {
    CheckFixture f;
    f.dir.makeDirectory("my tmp");
    // Ends in a slash and exists, which leaves the blank as the only finding about TMP.
    f.environment.set("TMP", (f.dir / "my tmp").string() + "/");
    std::string out;
    EXPECT_EQ(f.check(kGood, out), 1);
    EXPECT_TRUE(holds(out,
                      "holds a blank, which cuts ZENTAB's command lines in two, so ZENTAB "
                      "does not start: set ZENTAB_DRIVE_T to the directory and TMP=T:\\\n"))
        << out;
  }
}

// A TMP that others may write: the directory ZENTAB works in is shown, and one that the start
// would refuse is an error.
TEST(CheckConfiguration, ASharedTmpShowsTheDirectoryOfZentabsOwn) {
  // `make` prepares the directory of ZENTAB's own before the check runs, and `state` is the text
  // expected for it in brackets.
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    std::string state;
    int status;
  };
  // The umask takes bits away from the mode given to mkdir, so the last case sets 0777 once more
  // with chmod; otherwise the directory might not be open to others at all.
  const Case cases[] = {
      {"missing", [](const std::filesystem::path&) {}, "made at the start, mode 0700", 0},
      {"the user's", [](const std::filesystem::path& p) { mkdir(p.c_str(), 0700); },
       "the user's alone", 0},
      {"open to others",
       [](const std::filesystem::path& p) { mkdir(p.c_str(), 0777), chmod(p.c_str(), 0777); },
       "open to others", 1},
  };
  for (const Case& c : cases) {
    CheckFixture f;
    // Mode 01777, as /tmp usually has: anyone may write, which is what makes the check look at the
    // directory inside. A shared TMP is no finding by itself, as the first two cases pass with 0.
    ASSERT_EQ(chmod((f.dir / "TMP").c_str(), 01777), 0);
    // The name carries the effective user id, so each user gets a different directory in the same
    // TMP.
    const std::filesystem::path own = f.dir / "TMP" / ("zentab-" + std::to_string(geteuid()));
    c.make(own);
    std::string out;
    EXPECT_EQ(f.check(kGood, out), c.status) << c.name << "\n" << out;
    EXPECT_TRUE(
        holds(out, "others may write it: ZENTAB works in " + own.string() + " (" + c.state + ")\n"))
        << c.name << "\n"
        << out;
    if (c.status != 0) {
      EXPECT_TRUE(holds(out, "error: others may write TMP")) << out;
      EXPECT_TRUE(holds(out, "set TMP to a directory of your own")) << out;
    }
  }
}

TEST(CheckConfiguration, AnEmptyEditorIsLookedUpAsTheEditWouldChooseIt) {
  CheckFixture f;
  const std::string body = replaced(kGood, "myedit", "");
  std::string out;
  EXPECT_EQ(f.check(body, out), 1);
  // Holds even where the machine has a vi, because PATH names only the fixture's bin.
  EXPECT_TRUE(holds(out, "EDITOR: is empty, and the fallback vi: its program is not found")) << out;
  // Only the first word is looked up as the program; --wait is an argument. The same body passes
  // now, so VISUAL is tried before the fallback.
  f.environment.set("VISUAL", "myedit --wait");
  EXPECT_EQ(f.check(body, out), 0) << out;
  // Blanks alone are no editor either.
  f.environment.unset("VISUAL");
  EXPECT_EQ(f.check(replaced(kGood, "myedit", "  "), out), 1);
  EXPECT_TRUE(holds(out, "EDITOR: is empty, and the fallback vi: its program is not found")) << out;
  // Debian's editor alternative comes before vi.
  test::writeScript(f.dir / "bin/editor", "exit 0");
  EXPECT_EQ(f.check(body, out), 0) << out;
}

TEST(CheckConfiguration, AMissingFileIsOneError) {
  CheckFixture f;
  LocaleChoice locale{"C.UTF-8", "UTF-8", false, ""};
  std::ostringstream out;
  std::string missing = (f.dir / "NONE.CFG").string();
  EXPECT_EQ(checkConfiguration(f.environment, locale, missing, out), 1);
  // The whole report is compared: after a missing file no setting, TMP or reply may be reported.
  EXPECT_EQ(out.str(),
            missing + "\nerror: there is no file " + missing + " (ERR=53)\n1 error, 0 warnings\n");
}

TEST(CheckConfiguration, TextsAreShownInTheLocalesEncoding) {
  CheckFixture f;
  // ＣＨＡＴ in CP932, and a byte that is not CP932 at all.
  std::string body = replaced(kGood, "BOARD", "\x82\x62\x82\x67\x82\x60\x82\x73\xA0");
  LocaleChoice locale{"C.UTF-8", "UTF-8", false, ""};
  f.dir.write("ZENTAB2.CFG", body);
  std::ostringstream out;
  checkConfiguration(f.environment, locale, (f.dir / "ZENTAB2.CFG").string(), out);
  // The byte that cannot be decoded appears as the four characters \xA0, so it stays visible and
  // the text around it is still converted.
  EXPECT_TRUE(holds(out.str(), "board \"ＣＨＡＴ\\xA0\"")) << out.str();
}

}  // namespace
}  // namespace zentab
