// The private directory: made 0700 where missing, refused where anyone else could change it.
#include "dosfs/private_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include "dosfs/dosfs_fixture.h"

namespace zentab::test {
namespace {

namespace fs = std::filesystem;

// Uses lstat so that a link is looked at itself and not its target. The mask drops the file type
// and keeps the permission bits with the set-id and sticky bits. If lstat fails, the check is
// recorded and the zeroed status gives 0.
mode_t modeOf(const fs::path& path) {
  struct stat status{};
  EXPECT_EQ(lstat(path.c_str(), &status), 0);
  return status.st_mode & 07777;
}

TEST(PrivateDirectory, IsMadeWithItsParentsForTheUserAlone) {
  TempDir dir;
  ensurePrivateDirectory(dir / "state/zentab");
  EXPECT_EQ(modeOf(dir / "state"), 0700u);
  EXPECT_EQ(modeOf(dir / "state/zentab"), 0700u);
  // A second call finds the directory in place; a throw here would fail the test.
  ensurePrivateDirectory(dir / "state/zentab");  // and is taken as it is the next time
}

TEST(PrivateDirectory, OneThatOthersCouldChangeIsRefusedAndLeftAsItIs) {
  // Each case builds one unacceptable path and names the text that the failure's note must
  // contain.
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* why;
  };
  const Case cases[] = {
      {"open to the group",
       [](const fs::path& p) { fs::create_directory(p), chmod(p.c_str(), 0750); },
       "他のユーザーにも開かれています"},
      {"a link",
       [](const fs::path& p) {
         // The link's target is a directory with mode 0700 made by the same user, which would be
         // accepted by itself, so the refusal can only be about the link.
         fs::create_directory(p.parent_path() / "elsewhere");
         chmod((p.parent_path() / "elsewhere").c_str(), 0700);
         fs::create_directory_symlink("elsewhere", p);
       },
       "シンボリックリンクです"},
      {"a file", [](const fs::path& p) { writeScript(p, ""); }, "ディレクトリではありません"},
      {"another user's",
       [](const fs::path& p) {
         // The mode is set by chmod because the umask takes part in the mode that create_directory
         // gives.
         fs::create_directory(p), chmod(p.c_str(), 0700);
         if (chown(p.c_str(), 65534, 65534) != 0) chmod(p.c_str(), 0700);
       },
       "他のユーザーのものです"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    TempDir dir;
    test.make(dir / "zentab");
    // Only root can give a directory away. For other users it stays their own with mode 0700,
    // which is acceptable, so the case would wrongly expect a refusal.
    if (std::string(test.what) == "another user's" && getuid() != 0) continue;
    // Taken before the call and compared after it: a refused path must not be quietly repaired by
    // changing its mode.
    mode_t before = modeOf(dir / "zentab");
    try {
      ensurePrivateDirectory(dir / "zentab");
      ADD_FAILURE() << "not refused";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number(), err::kAccessDenied);
      EXPECT_NE(failure.where().find(sjis(test.why)), std::string::npos);
    }
    EXPECT_EQ(modeOf(dir / "zentab"), before);
  }
}

}  // namespace
}  // namespace zentab::test
