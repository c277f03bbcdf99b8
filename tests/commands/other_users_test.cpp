// What another user of the machine can put where ZENTAB looks: a shared reply directory. The
// other user is real (useradd) and acts in a process of their own.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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

// Whether the screen holds the text, also where it wraps onto the next row.
bool shows(const ProgramHarness& h, const std::string& utf8) {
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += h.text(row);
  return screen.find(utf8) != std::string::npos;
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
  bool screenShows(const std::string& utf8) const { return shows(h, utf8); }

  OtherUser other{h.dir};
};

TEST_F(LinkInSharedReplies, PLeavesTheLinkOutAndNamesItAndReadsTheOtherUsersOwnReply) {
  h.keys({kEnter, key("p"), kEnter, key("y")});
  ASSERT_EQ(h.run(), 0);
  EXPECT_EQ(h.dir.read("PAD/UPLOAD.PAD"),
            crlfLines({"*WR", "NEWS.5,1", "#1 ours", "..", "*WR", "NEWS.5,3", "#3 theirs", ".."}));
  const int row =
      rowWith("A:\\UP\\ABC00002.UP は他のユーザー (" + other.user().name() + ") が置いたリンク");
  EXPECT_NE(row, 0);
  EXPECT_EQ(h.text(row - 1), "アップ用ＰＡＤに入れなかったレス・ファイル:");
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
  EXPECT_TRUE(screenShows(GetParam().shown));
  EXPECT_FALSE(screenShows("root's secret"));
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

}  // namespace
}  // namespace zentab::test
