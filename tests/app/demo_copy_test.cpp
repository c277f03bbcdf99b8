/*
 * Tests the three steps that lead to a demo: defaultDemoDirectory chooses where the copy goes,
 * findDemo looks for the installed files from the program's own path, and layDemo copies them. The
 * DemoLay tests share a small installed demo and check what the target holds after a first copy,
 * after a second one over it, and when the target is not free or cannot be made.
 */
#include "app/demo_copy.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zentab {
namespace {

namespace fs = std::filesystem;

TEST(DemoCopy, DefaultDirectoryFollowsTheCacheRules) {
  struct Case {
    std::map<std::string, std::string> variables;
    std::string expected;
  };
  const Case cases[] = {
      {{{"XDG_CACHE_HOME", "/var/cache/u"}, {"HOME", "/home/u"}}, "/var/cache/u/zentab/demo"},
      // A relative or empty one is to be ignored.
      {{{"XDG_CACHE_HOME", "cache"}, {"HOME", "/home/u"}}, "/home/u/.cache/zentab/demo"},
      {{{"XDG_CACHE_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.cache/zentab/demo"},
      {{{"HOME", "/home/u"}}, "/home/u/.cache/zentab/demo"},
      {{{"HOME", ""}}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(defaultDemoDirectory(Environment(c.variables)).string(), c.expected)
        << ::testing::PrintToString(c.variables);
  }
}

TEST(DemoCopy, FoundWhereTheProgramIsInstalledOrBuilt) {
  test::TempDir dir;
  dir.write("usr/share/zentab/demo/ZENTAB2.CFG", "");
  dir.write("build/share/zentab/demo/ZENTAB2.CFG", "");
  dir.write("usr/bin/zentab", "");
  EXPECT_EQ(findDemo(dir / "usr/bin/zentab", "../share"), dir / "usr/share/zentab/demo");
  // From build, ../share would be a share at the top of the temporary directory, which does not
  // exist; the demo is found in the share beside the program. No file build/zentab is written, so
  // the path of the program is only a starting point.
  EXPECT_EQ(findDemo(dir / "build/zentab", "../share"), dir / "build/share/zentab/demo");
  EXPECT_EQ(findDemo(dir / "elsewhere/zentab", "../share"), std::nullopt);
  // A directory without the configuration is no demo.
  dir.makeDirectory("opt/share/zentab/demo");
  EXPECT_EQ(findDemo(dir / "opt/bin/zentab", "../share"), std::nullopt);
}

struct DemoLay : ::testing::Test {
  test::TempDir dir;
  // Uses `dir`, so it has to be declared after it: members are initialised in the order of their
  // declaration.
  fs::path source = dir / "installed";

  DemoLay() {
    dir.write("installed/ZENTAB2.CFG", "UPDIR:\r\nREPLY\r\n");
    dir.write("installed/REPLY/ABC00001.TXT", "reply\r\n");
    // Installed files are often read-only: the copies must not be.
    fs::permissions(source / "REPLY/ABC00001.TXT", fs::perms::owner_read | fs::perms::group_read);
  }
};

TEST_F(DemoLay, FreshCopyWithItsOwnTmpInMissingParents) {
  fs::path target = dir / "home/.cache/zentab/demo";
  DemoLaid laid = layDemo(source, target);
  ASSERT_EQ(laid.error, "");
  EXPECT_FALSE(laid.afresh);
  // The source holds only ZENTAB2.CFG and REPLY; layDemo adds the mark and TMP itself.
  EXPECT_EQ(test::namesIn(target),
            (std::vector<std::string>{kDemoMark, "REPLY", "TMP", "ZENTAB2.CFG"}));
  EXPECT_TRUE(test::namesIn(target / "TMP").empty());
  EXPECT_EQ(test::readHostFile(target / "REPLY/ABC00001.TXT"), "reply\r\n");
  fs::perms perms = fs::status(target / "REPLY/ABC00001.TXT").permissions();
  EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none);
}

TEST_F(DemoLay, SecondLayIsAfreshAndDropsWhatChanged) {
  fs::path target = dir / "demo";
  ASSERT_EQ(layDemo(source, target).error, "");
  // One copied file edited, one file added and one left in TMP: the second lay has to undo all
  // three.
  dir.write("demo/REPLY/ABC00001.TXT", "edited\r\n");
  dir.write("demo/UPLOAD.PAD", "*WR\r\n");
  dir.write("demo/TMP/UPFILE.TMP", "listing\r\n");
  DemoLaid laid = layDemo(source, target);
  ASSERT_EQ(laid.error, "");
  EXPECT_TRUE(laid.afresh);
  EXPECT_EQ(test::readHostFile(target / "REPLY/ABC00001.TXT"), "reply\r\n");
  EXPECT_FALSE(dir.exists("demo/UPLOAD.PAD"));
  EXPECT_TRUE(test::namesIn(target / "TMP").empty());
}

TEST_F(DemoLay, AnEmptyDirectoryIsTakenAndAnyOtherLeftAlone) {
  dir.makeDirectory("empty");
  DemoLaid laid = layDemo(source, dir / "empty");
  EXPECT_EQ(laid.error, "");
  // `afresh` is for replacing an earlier demo; an empty directory had none.
  EXPECT_FALSE(laid.afresh);

  // The user's own files are never removed to make room.
  dir.write("mine/notes.txt", "mine");
  laid = layDemo(source, dir / "mine");
  EXPECT_NE(laid.error.find("holds files of its own"), std::string::npos) << laid.error;
  EXPECT_EQ(test::namesIn(dir / "mine"), std::vector<std::string>{"notes.txt"});

  dir.write("file", "x");
  EXPECT_NE(layDemo(source, dir / "file").error.find("is not a directory"), std::string::npos);
  EXPECT_EQ(test::readHostFile(dir / "file"), "x");
}

TEST_F(DemoLay, AFailureSaysWhere) {
  dir.write("plain", "x");
  DemoLaid laid = layDemo(source, dir / "plain/demo");
  // rfind with position 0 can match only at the start, so the message must begin with this text.
  // The demo cannot be made because its parent, plain, is a file.
  EXPECT_EQ(laid.error.rfind("the demo cannot be laid in " + (dir / "plain/demo").string(), 0), 0u)
      << laid.error;
}

}  // namespace
}  // namespace zentab
