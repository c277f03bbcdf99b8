/*
 * Creates a chain of directories and judges the last one from a single lstat.
 * ensurePrivateDirectory creates first and checks afterwards, so a directory that was already
 * there meets the same test as a new one. privateDirectoryFault runs that test alone and returns
 * the answer instead of throwing.
 */
#include "dosfs/private_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/failure.h"
#include "base/sjis.h"
#include "dosfs/host_errors.h"

namespace zentab {
namespace fs = std::filesystem;
namespace {

Bytes shown(const fs::path& path) {
  return utf8ToCp932(path.string()).value_or(path.string());
}

[[noreturn]] void refuse(const fs::path& directory, const char* why) {
  throw Failure(err::kAccessDenied, sjis("ディレクトリ ") + shown(directory) + sjis(why));
}

// mkdir -p, each new directory 0700.
void makeWithParents(const fs::path& directory) {
  // EEXIST passes whatever holds the name, even a file or a link; for the last directory the
  // caller's lstat sorts that out.
  if (::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST) return;
  // Only a missing parent is worth another try, and the recursion ends where no further parent is
  // left, as at the root.
  if (errno != ENOENT || !directory.has_parent_path() || directory.parent_path() == directory) {
    throwHostError(errno, sjis("ディレクトリ ") + shown(directory) + sjis(" を作るとき"),
                   HostAct::kWrite);
  }
  makeWithParents(directory.parent_path());
  // Another process may have made it since the first try.
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    throwHostError(errno, sjis("ディレクトリ ") + shown(directory) + sjis(" を作るとき"),
                   HostAct::kWrite);
  }
}

// The status must come from lstat: stat would follow a link, and kLink could never result.
PrivateDirectoryFault faultOf(const struct stat& status) {
  if (S_ISLNK(status.st_mode)) return PrivateDirectoryFault::kLink;
  if (!S_ISDIR(status.st_mode)) return PrivateDirectoryFault::kNotDirectory;
  if (status.st_uid != ::geteuid()) return PrivateDirectoryFault::kOtherOwner;
  // 0750 & 077 leaves 050, so access for the group alone fails; 0700 leaves 0.
  if ((status.st_mode & 077) != 0) return PrivateDirectoryFault::kOpen;
  return PrivateDirectoryFault::kNone;
}

}  // namespace

void ensurePrivateDirectory(const fs::path& directory) {
  makeWithParents(directory);
  struct stat status{};
  if (::lstat(directory.c_str(), &status) != 0) {
    throwHostError(errno, sjis("ディレクトリ ") + shown(directory) + sjis(" を調べるとき"));
  }
  switch (faultOf(status)) {
    case PrivateDirectoryFault::kLink:
      refuse(directory, " はシンボリックリンクです");
    case PrivateDirectoryFault::kNotDirectory:
      refuse(directory, " はディレクトリではありません");
    case PrivateDirectoryFault::kOtherOwner:
      refuse(directory, " は他のユーザーのものです");
    case PrivateDirectoryFault::kOpen:
      refuse(directory, " は他のユーザーにも開かれています");
    default:
      return;
  }
}

PrivateDirectoryFault privateDirectoryFault(const fs::path& directory) {
  struct stat status{};
  if (::lstat(directory.c_str(), &status) != 0) return PrivateDirectoryFault::kMissing;
  return faultOf(status);
}

}  // namespace zentab
