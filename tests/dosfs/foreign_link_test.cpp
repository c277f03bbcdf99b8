// Another user's link to a file of another owner, where others may write, is refused as a reply;
// every other link and every plain file of another owner is read as before.
#include "dosfs/foreign_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dosfs/text_reader.h"
#include "dosfs_fixture.h"

namespace zentab::test {
namespace {

namespace fs = std::filesystem;
using ForeignLinkTest = DosFsTest;

constexpr uid_t kOther = 65534;

TEST_F(ForeignLinkTest, WhichLinksAndFilesAreRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make links and files of another owner";
  struct Case {
    const char* what;
    mode_t directoryMode;
    bool link;
    uid_t linkOwner;
    uid_t fileOwner;
    bool refused;
  };
  const uid_t us = geteuid();
  const Case cases[] = {
      {"another's link to our file, sticky and shared", 01777, true, kOther, us, true},
      {"another's link to our file, open to a shared group", 0775, true, kOther, us, true},
      {"another's link to their own file", 01777, true, kOther, kOther, false},
      {"our link to another's file", 01777, true, us, kOther, false},
      {"another's link where only we may write", 0755, true, kOther, us, false},
      {"another's plain file, mode 0777 (vfat)", 0777, false, kOther, kOther, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    TempDir place;
    const std::string name = test.link ? "secret" : "up/ABC.UP";
    place.write(name, "secret\r\n");
    place.makeDirectory("up");
    ASSERT_EQ(chmod((place / "up").c_str(), test.directoryMode), 0);
    // nogroup is nobody's: a group that others have (a user's own group is no one else's).
    ASSERT_EQ(chown((place / "up").c_str(), -1, kOther), 0);
    const fs::path file = place / name;
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    ASSERT_EQ(chown(file.c_str(), test.fileOwner, test.fileOwner), 0);
    if (test.link) {
      fs::create_symlink(file, place / "up/ABC.UP");
      ASSERT_EQ(lchown((place / "up/ABC.UP").c_str(), test.linkOwner, test.linkOwner), 0);
    }
    Environment drives({{"ZENTAB_DRIVE_A", place.path().string()}});
    DosFileSystem placeFs(drives, place.path());

    auto why = foreignLink(placeFs, "A:\\UP\\ABC.UP");
    EXPECT_EQ(why.has_value(), test.refused);
    // The reader refuses by the file it opened, whatever was asked before.
    int number = failureNumber(
        [&] { TextReader reader(placeFs, "A:\\UP\\ABC.UP", TextReader::ReadAs::kReply); });
    EXPECT_EQ(number, test.refused ? err::kAccessDenied : 0);
    if (test.refused) {
      EXPECT_NE(why->find(sjis("が置いたリンク")), Bytes::npos);
      // Any other reading is left alone.
      EXPECT_EQ(failureNumber([&] { TextReader reader(placeFs, "A:\\UP\\ABC.UP"); }), 0);
    }
  }
}

TEST_F(ForeignLinkTest, ANameThatLeadsElsewhereThanTheOpenedFileIsRefusedWhereOthersMayWrite) {
  // What a swap around the open leaves: the name no longer leads to the file that was read.
  dir.write("shared/ABC.UP", "mine\r\n");
  dir.write("shared/OTHER.UP", "other\r\n");
  int opened = open((dir / "shared/OTHER.UP").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(opened, 0);
  ASSERT_EQ(chmod((dir / "shared").c_str(), 0755), 0);
  EXPECT_FALSE(foreignLink(dir / "shared/ABC.UP", opened).has_value());
  ASSERT_EQ(chmod((dir / "shared").c_str(), 01777), 0);
  auto why = foreignLink(dir / "shared/ABC.UP", opened);
  ASSERT_TRUE(why.has_value());
  EXPECT_NE(why->find(sjis("変わりました")), Bytes::npos);
  close(opened);
}

}  // namespace
}  // namespace zentab::test
