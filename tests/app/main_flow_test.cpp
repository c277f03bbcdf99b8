/*
 * Runs the whole program in ProgramHarness with scripted keys and looks at the screen, the exit
 * status and the command lines that were run. The StartUp tests stop the start with a missing,
 * refused or incomplete configuration and check that no command ran before the error. The AskQuit
 * tests reach the list screen and answer the question whether to quit. A status of -1 from run()
 * means that the program was still waiting when the scripted keys ran out.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/main_flow.h"
#include "base/sjis.h"
#include "support/program_harness.h"

namespace zentab {
namespace {

using test::crlfLines;
using test::ProgramHarness;

// The least that gets to the list: no PADDIR:, CPCMD: or EDITOR:, and menuE right after MENU:, so
// the board table is empty.
constexpr const char* kMinimalConfig = "UPDIR:\r\nA:\\UP\r\nUPEXT:\r\nTXT\r\nMENU:\r\nmenuE\r\n";

TEST(StartUp, MissingConfigurationIsReportedBelowTheHeader) {
  ProgramHarness h;
  // Five seconds late, because the error report discards keys typed before and shortly after it
  // appears; this one has to end it.
  h.device.addKey("x", h.device.now() + 5000);
  EXPECT_EQ(h.run(), 1);
  EXPECT_EQ(h.text(2).find(kTitle), 7u);
  EXPECT_EQ(h.text(3), "ファイルが見つかりません(ERR=53)");
  EXPECT_THAT(h.screen(), test::ShowsOnRow(4, "ZENTAB2.CFG"));
  EXPECT_EQ(h.text(5), "");
  EXPECT_EQ(h.text(6), "何かキーを押してください");
  EXPECT_EQ(h.device.keysLeft(), 0u);
  EXPECT_EQ(h.device.events().back(), "stop");
  EXPECT_TRUE(h.shell.history().empty());
}

// The interpreter splits words at blanks: such a path is refused before any command line runs,
// never listed as "no replies".
TEST(StartUp, ABlankInTheReplyDirectoryOrTmpIsRefusedWithTheFix) {
  struct Case {
    const char* upDir;
    const char* tmp;
    std::string said;
  };
  // Each case has a blank in one of the two paths only, so the message shows which of them was
  // refused.
  for (const Case& c : {Case{"A:\\my replies", "A:\\TMP\\", "UPDIR: の「A:\\my replies」には空白"},
                        Case{"A:\\UP", "A:\\my tmp\\", "TMP の「A:\\my tmp\\」には空白"}}) {
    ProgramHarness h;
    h.environment.set("TMP", c.tmp);
    h.dir.write("ZENTAB2.CFG", crlfLines({"UPDIR:", c.upDir, "UPEXT:", "TXT", "MENU:", "menuE"}));
    // All the directories exist and both reply directories hold a file, so neither a missing path
    // nor an empty list can be the reason for the stop.
    h.dir.makeDirectory("my replies");
    h.dir.makeDirectory("my tmp");
    h.dir.makeDirectory("UP");
    h.dir.write("my replies/ABC00001.TXT", "x\r\n");
    h.dir.write("UP/ABC00001.TXT", "x\r\n");
    h.device.addKey("x", h.device.now() + 5000);
    EXPECT_EQ(h.run(), 1) << c.upDir;
    EXPECT_THAT(h.screen(), test::ShowsWrapped(c.said));
    EXPECT_THAT(h.screen(), test::ShowsWrapped("ZENTAB_DRIVE_"));
    EXPECT_THAT(h.screen(), test::Shows("(ERR=5)"));
    EXPECT_TRUE(h.shell.history().empty());
  }
}

TEST(StartUp, TmpAndTitleAreSetBeforeTheConfiguration) {
  for (bool tmpSet : {true, false}) {
    ProgramHarness h;
    if (!tmpSet) h.environment.unset("TMP");
    // There is no configuration, so the run ends in the error report; without a keyboard it does
    // not wait there. The settings checked below must have been filled in before that.
    h.device.setInteractive(false);
    EXPECT_EQ(h.run(), 1);
    EXPECT_EQ(h.program.settings.tmpDir, tmpSet ? "A:\\TMP\\" : "");
    EXPECT_EQ(h.program.settings.title, kTitle);
  }
}

TEST(StartUp, ConfigurationEndingTooEarlyStopsBeforeAnyList) {
  // The second body has no CR LF, so it is one long line and the value of UPDIR: is already past
  // the end. The third ends where menuE or a second block should begin.
  const char* bodies[] = {
      "UPDIR:\r\nA:\\UP\r\nUPEXT:\r\nTXT\r\n",                      // no MENU: line
      "UPDIR:\nA:\\UP\nUPEXT:\nTXT\nMENU:\nmenuE\n",                // lines end in LF alone
      "UPDIR:\r\nA:\\UP\r\nMENU:\r\nmenu1\r\n1\r\nT\r\nB\r\n\r\n",  // no menuE, one block
  };
  for (const char* body : bodies) {
    ProgramHarness h;
    h.dir.write("ZENTAB2.CFG", body);
    h.dir.write("UP/ABC00001.TXT", "text\r\n");
    h.device.addKey("x", h.device.now() + 5000);
    EXPECT_EQ(h.run(), 1) << body;
    EXPECT_EQ(h.text(3), "ファイルの終わりに達しました(ERR=62)") << body;
    EXPECT_THAT(h.screen(), test::ShowsOnRow(4, "ZENTAB2.CFG"));
    EXPECT_TRUE(h.shell.history().empty()) << body;
  }
}

// A response directory with one file, on the list screen.
struct ListedProgram : ProgramHarness {
  // The harness must have its directory first; as the base class it is built before this body
  // runs.
  ListedProgram() {
    dir.write("ZENTAB2.CFG", kMinimalConfig);
    dir.write("UP/ABC00001.TXT", "text\r\n");
  }
};

TEST(AskQuit, YesEndsWithTheQuestionLeftOnScreen) {
  ListedProgram h;
  // Escape brings up the question, and Enter alone takes the default in brackets, y.
  h.keys({"\x1b", "\r"});
  EXPECT_EQ(h.run(), 0);
  EXPECT_EQ(h.text(24), "    終わりにしますか？ ([y]/n)");
  EXPECT_THAT(h.screen(), test::ShowsOnRow(4, "ABC00001"));
  EXPECT_EQ(h.text(2).find(kTitle), 7u);
  EXPECT_EQ(h.program.prompt.answer, "Yes");
  EXPECT_EQ(h.device.events().back(), "stop");
}

TEST(AskQuit, NoDrawsTheListScreenAgain) {
  ListedProgram h;
  h.keys({"\x1b", "n"});
  EXPECT_EQ(h.run(), -1);  // back on the list screen, waiting for the next key
  EXPECT_EQ(h.program.prompt.answer, "No");
  EXPECT_EQ(h.text(24), "");
  EXPECT_EQ(h.text(2).find(kTitle), 7u);
  EXPECT_THAT(h.screen(), test::ShowsOnRow(4, "ABC00001"));
  // Answering No leaves -1 here, besides drawing the header and the list again.
  EXPECT_EQ(h.program.state.lastViewPage, -1);
}

TEST(AskQuit, TheQuestionCanBeAskedAgain) {
  ListedProgram h;
  // After N the list screen has to take Escape again. The answers count in upper and lower case: N
  // here, n in the test above.
  h.keys({"\x1b", "N", "\x1b", "y"});
  EXPECT_EQ(h.run(), 0);
  EXPECT_EQ(h.program.prompt.answer, "Yes");
}

}  // namespace
}  // namespace zentab
