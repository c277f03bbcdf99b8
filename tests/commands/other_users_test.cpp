// What another user of the machine can put where ZENTAB looks: a shared reply directory and a
// shared TMP. The other user is real (useradd) and acts in a process of their own.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "commands/commands_fixture.h"
#include "support/second_user.h"

namespace zentab::test {
namespace {

namespace fs = std::filesystem;

bool writeFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool link(const fs::path& target, const fs::path& link) {
  std::error_code error;
  fs::create_symlink(target, link, error);
  return !error;
}

// The other user, who may enter the test's directory as anyone may enter /tmp.
class OtherUser {
 public:
  explicit OtherUser(const TempDir& dir) {
    if (whyNot().empty()) chmod(dir.path().c_str(), 0755);
  }
  const std::string& whyNot() const { return user_.whyNot(); }
  const SecondUser& user() const { return user_; }
  // A directory of theirs that anyone may write, as a shared sticky one is.
  void share(const fs::path& directory) const {
    fs::create_directories(directory);
    ASSERT_EQ(chown(directory.c_str(), user_.uid(), user_.gid()), 0);
    ASSERT_EQ(chmod(directory.c_str(), 01777), 0);
  }

 private:
  SecondUser user_;
};

// A file only root may read, and the link to it that the other user plants among the ready
// replies of a shared sticky UPDIR, beside a reply of their own and one of ours.
class LinkInSharedReplies : public CommandsTest {
 protected:
  void SetUp() override {
    if (!other.whyNot().empty()) GTEST_SKIP() << other.whyNot();
    writeConfig();
    other.share(h.dir / "UP");
    h.dir.write("secret", "root's secret\r\n");
    ASSERT_EQ(chmod((h.dir / "secret").c_str(), 0600), 0);
    writeResponse("ABC00001.UP", crlfLines({"#1 ours"}));
    const fs::path up = h.dir / "UP";
    const fs::path secret = h.dir / "secret";
    ASSERT_TRUE(other.user().run([&] {
      return link(secret, up / "ABC00002.UP") &&
             writeFile(up / "ABC00003.UP", crlfLines({"#3 theirs"}));
    }));
  }

  OtherUser other{h.dir};
};

TEST_F(LinkInSharedReplies, PLeavesTheLinkOutAndNamesItAndReadsTheOtherUsersOwnReply) {
  h.keys({kEnter, key("p"), kEnter, key("y")});
  ASSERT_EQ(h.run(), 0);
  EXPECT_EQ(h.dir.read("PAD/UPLOAD.PAD"),
            crlfLines({"*WR", "NEWS.5,1", "#1 ours", "..", "*WR", "NEWS.5,3", "#3 theirs", ".."}));
  const std::string link =
      "A:\\UP\\ABC00002.UP は他のユーザー (" + other.user().name() + ") が置いたリンク";
  const ScreenText screen = h.screen();
  ASSERT_THAT(screen, Shows(link));
  EXPECT_THAT(screen,
              RowIs(screen.rowWith(link) - 1, "アップ用ＰＡＤに入れなかったレス・ファイル:"));
}

struct NotReadCase {
  const char* name;
  std::vector<Bytes> keys;
  const char* shown;
};

class LinkNotRead : public LinkInSharedReplies, public testing::WithParamInterface<NotReadCase> {};

TEST_P(LinkNotRead, NeverShowsItsText) {
  h.keys(GetParam().keys);
  EXPECT_EQ(h.run(), -1);
  EXPECT_THAT(h.screen(), ShowsWrapped(GetParam().shown));
  EXPECT_THAT(h.screen(), Not(ShowsWrapped("root's secret")));
  EXPECT_TRUE(commandLines().empty());  // nothing copied for an editor
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkNotRead,
    testing::Values(
        NotReadCase{"Viewer",
                    {kEnter, kRight},
                    "このレス・ファイルは読まず、アップ用ＰＡＤにも入れません。"},
        NotReadCase{"Search",
                    {kEnter, Bytes("/"), Bytes("s"), Bytes("e"), Bytes("c"), kEnter},
                    "「sec」は見つかりません"},
        NotReadCase{"Edit", {kEnter, kRight, Bytes("w")}, "このレス・ファイルは編集しません。"}),
    [](const testing::TestParamInfo<NotReadCase>& param) { return std::string(param.param.name); });

const Bytes kOld = crlfLines({"#1 first", "old text"});

// TMP's directory as the machine may give it, and where ZENTAB then works.
class SharedTmp : public CommandsTest {
 protected:
  void SetUp() override {
    writeResponse("ABC00001.TXT", kOld);
    // Each run of the test editor adds one line to what it is given.
    script("ED.SH", "printf 'added\\r\\n' >> \"$1\"");
  }
  void shareTmp(mode_t mode = 01777) const { ASSERT_EQ(chmod((h.dir / "TMP").c_str(), mode), 0); }
  // A first run whose copy back fails: the edit stays in TMP with its record.
  void leaveAPendingEdit() {
    Config config;
    config.copyCommand = "A:\\CP.SH";
    script("CP.SH", "case \"$2\" in */UP) exit 1;; esac; cp \"$1\" \"$2\"");
    writeConfig(config);
    h.keys({kEnter, key("w")});
    ASSERT_EQ(h.run(), -1);
    ASSERT_TRUE(h.dir.exists("TMP/ABC00001.TXT.zentab-edit"));
    script("CP.SH", "cp \"$1\" \"$2\"");
  }
  int runAgain(const std::vector<Bytes>& keys) {
    h.program.state = BrowseState{};
    h.keys(keys);
    return h.run();
  }
  std::string privateName() const { return "zentab-" + std::to_string(geteuid()); }
  std::string inPrivate(const std::string& name) const {
    return "TMP/" + privateName() + "/" + name;
  }
  mode_t modeOf(const std::string& name) const {
    struct stat status{};
    EXPECT_EQ(lstat((h.dir / name).c_str(), &status), 0) << name;
    return status.st_mode & 07777;
  }
};

struct TmpModeCase {
  const char* name;
  mode_t mode;
  gid_t group;  // the user's own where it is 0
  bool shared;
};

class TmpModes : public SharedTmp, public testing::WithParamInterface<TmpModeCase> {};

// Only a TMP that others may write moves the work into a directory of the user's own; the
// user's own TMP is used as before, also where only the user's own group may write it.
TEST_P(TmpModes, TheEditsFilesGoWhereOnlyTheUserMayWrite) {
  writeConfig();
  shareTmp(GetParam().mode);
  const gid_t group = GetParam().group != 0 ? GetParam().group : getegid();
  if (chown((h.dir / "TMP").c_str(), -1, group) != 0)
    GTEST_SKIP() << "only root can give TMP to nogroup";
  h.keys({kEnter, key("w"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);
  EXPECT_EQ(response("ABC00001.TXT"), kOld + "added\r\n");
  if (GetParam().shared) {
    EXPECT_EQ(namesIn(h.dir / "TMP"), std::vector<std::string>{privateName()});
    EXPECT_EQ(modeOf("TMP/" + privateName()), 0700u);
    EXPECT_TRUE(h.dir.exists(inPrivate("UPFILE.TMP")));
    EXPECT_EQ(h.dir.read(inPrivate("ABC00001.TXT")), kOld + "added\r\n");
  } else {
    EXPECT_FALSE(h.dir.exists("TMP/" + privateName()));
    EXPECT_TRUE(h.dir.exists("TMP/UPFILE.TMP"));
    EXPECT_EQ(h.dir.read("TMP/ABC00001.TXT"), kOld + "added\r\n");
  }
}

// nogroup (65534) is the group of nobody, another user.
INSTANTIATE_TEST_SUITE_P(Modes, TmpModes,
                         testing::Values(TmpModeCase{"Own0755", 0755, 0, false},
                                         TmpModeCase{"OwnGroup0775", 0775, 0, false},
                                         TmpModeCase{"SharedGroup0775", 0775, 65534, true},
                                         TmpModeCase{"Sticky1777", 01777, 0, true}),
                         [](const testing::TestParamInfo<TmpModeCase>& param) {
                           return std::string(param.param.name);
                         });

// An earlier ZENTAB left its pending edit in TMP itself: it moves into the private directory
// and is offered as before.
TEST_F(SharedTmp, AnEditLeftInTmpItselfIsMovedAndOfferedAsBefore) {
  leaveAPendingEdit();
  h.dir.write("TMP/ABC00001.TXT.kept", "set aside\r\n");
  shareTmp();
  ASSERT_EQ(runAgain({kEnter, key("w"), kEnter, key("q"), key("y")}), 0);
  EXPECT_EQ(response("ABC00001.TXT"), kOld + "added\r\nadded\r\n");
  EXPECT_EQ(h.dir.read(inPrivate("ABC00001.TXT.kept")), "set aside\r\n");
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT"));
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT.zentab-edit"));
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT.kept"));
}

class OtherUserInTmp : public SharedTmp {
 protected:
  void SetUp() override {
    if (!other.whyNot().empty()) GTEST_SKIP() << other.whyNot();
    SharedTmp::SetUp();
  }
  OtherUser other{h.dir};
};

// The other user copies the readable reply, adds a line and writes a matching record beside it:
// the owner's W must neither offer that copy nor move it, and their line never reaches the reply.
TEST_F(OtherUserInTmp, AForgedRecordAndCopyAreNeverOfferedNorMoved) {
  leaveAPendingEdit();
  const Bytes record = h.dir.read("TMP/ABC00001.TXT.zentab-edit");
  fs::remove(h.dir / "TMP/ABC00001.TXT");
  fs::remove(h.dir / "TMP/ABC00001.TXT.zentab-edit");
  shareTmp();
  const fs::path tmp = h.dir / "TMP";
  ASSERT_TRUE(other.user().run([&] {
    return writeFile(tmp / "ABC00001.TXT", kOld + "planted\r\n") &&
           writeFile(tmp / "ABC00001.TXT.zentab-edit", record);
  }));
  // Not offered: no question comes between W and the next file.
  ASSERT_EQ(runAgain({kEnter, key("w"), key("q"), key("y")}), 0);
  EXPECT_EQ(response("ABC00001.TXT"), kOld + "added\r\n");
  EXPECT_EQ(h.dir.read("TMP/ABC00001.TXT"), kOld + "planted\r\n");
  EXPECT_EQ(h.dir.read("TMP/ABC00001.TXT.zentab-edit"), record);
  EXPECT_FALSE(h.dir.exists(inPrivate("ABC00001.TXT.zentab-edit")) &&
               h.dir.read(inPrivate("ABC00001.TXT")) == kOld + "planted\r\n");
}

// Under the working copy's name in TMP itself, the other user's link to a file of ours: W edits
// in the private directory, and the link and its file stay as they were.
TEST_F(OtherUserInTmp, APlantedLinkUnderTheWorkingCopysNameChangesNothing) {
  writeConfig();
  shareTmp();
  h.dir.write("precious", "ours\r\n");
  const fs::path tmp = h.dir / "TMP";
  const fs::path precious = h.dir / "precious";
  ASSERT_TRUE(other.user().run([&] { return link(precious, tmp / "ABC00001.TXT"); }));
  h.keys({kEnter, key("w"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);
  EXPECT_EQ(response("ABC00001.TXT"), kOld + "added\r\n");
  EXPECT_EQ(h.dir.read("precious"), "ours\r\n");
  EXPECT_TRUE(fs::is_symlink(tmp / "ABC00001.TXT"));
}

// In a TMP that only the user may write, files of another owner under the edit's names (left
// there by root, or from when TMP was shared), a link there, or a record others may write: W
// reads, copies over and moves none of them, names the one in the way and says to remove it.
TEST_F(OtherUserInTmp, WhatIsNotTheUsersOwnUnderTheEditsNamesIsNamedAndLeftAlone) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* named;
  };
  const uid_t them = other.user().uid();
  const Case cases[] = {
      {"another's record and copy",
       [this, them] {
         leaveAPendingEdit();
         const fs::path tmp = h.dir / "TMP";
         h.dir.write("TMP/ABC00001.TXT", kOld + "planted\r\n");
         ASSERT_EQ(chown((tmp / "ABC00001.TXT").c_str(), them, them), 0);
         ASSERT_EQ(chown((tmp / "ABC00001.TXT.zentab-edit").c_str(), them, them), 0);
       },
       "ABC00001.TXT は他のユーザー ("},
      {"another's link under the copy's name",
       [this, them] {
         writeConfig();
         h.dir.write("precious", "ours\r\n");
         ASSERT_TRUE(link(h.dir / "precious", h.dir / "TMP/ABC00001.TXT"));
         ASSERT_EQ(lchown((h.dir / "TMP/ABC00001.TXT").c_str(), them, them), 0);
       },
       "ABC00001.TXT はシンボリックリンクです"},
      {"a record that others may write",
       [this] {
         leaveAPendingEdit();
         ASSERT_EQ(chmod((h.dir / "TMP/ABC00001.TXT.zentab-edit").c_str(), 0666), 0);
       },
       "ABC00001.TXT.zentab-edit は他のユーザーも書き込めます"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    for (const auto& entry : fs::directory_iterator(h.dir / "TMP")) fs::remove_all(entry.path());
    writeResponse("ABC00001.TXT", kOld);
    test.make();
    const std::vector<std::string> before = namesIn(h.dir / "TMP");
    const std::size_t linesBefore = commandLines().size();
    EXPECT_EQ(runAgain({kEnter, key("w")}), -1);
    EXPECT_THAT(h.screen(), ShowsWrapped(test.named));
    EXPECT_THAT(h.screen(), ShowsWrapped("消してから編集してください"));
    EXPECT_EQ(commandLines().size(), linesBefore);  // no copy, no editor
    EXPECT_EQ(response("ABC00001.TXT"), kOld);
    for (const std::string& name : before) EXPECT_TRUE(h.dir.exists("TMP/" + name)) << name;
  }
}

// A directory that the other user made under the private directory's name, or a link there, is
// never worked in: the start stops, names it and says what to do.
TEST_F(OtherUserInTmp, APrivateDirectoryMadeByAnotherUserStopsTheStart) {
  writeConfig();
  shareTmp();
  const fs::path mine = h.dir / "TMP" / privateName();
  const fs::path elsewhere = h.dir / "TMP/elsewhere";
  for (bool asLink : {false, true}) {
    SCOPED_TRACE(asLink ? "a link" : "a directory");
    ASSERT_TRUE(other.user().run([&] {
      std::error_code error;
      fs::remove_all(mine, error);
      if (!asLink) return fs::create_directory(mine, error) && chmod(mine.c_str(), 0700) == 0;
      return fs::create_directory(elsewhere, error) && link(elsewhere, mine);
    }));
    h.program.state = BrowseState{};
    keyAfterTheErrorReportsPause();
    EXPECT_EQ(h.run(), 1);
    EXPECT_THAT(h.screen(),
                ShowsWrapped(asLink ? "はシンボリックリンクです" : "は他のユーザーのものです"));
    EXPECT_THAT(h.screen(), ShowsWrapped("自分だけのディレクトリを指定してください"));
    EXPECT_FALSE(h.dir.exists("TMP/" + privateName() + "/UPFILE.TMP"));
  }
}

}  // namespace
}  // namespace zentab::test
