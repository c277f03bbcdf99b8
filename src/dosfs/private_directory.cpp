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
  if (::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST) return;
  if (errno != ENOENT || !directory.has_parent_path() || directory.parent_path() == directory) {
    throwHostError(errno, sjis("ディレクトリ ") + shown(directory) + sjis(" を作るとき"),
                   HostAct::kWrite);
  }
  makeWithParents(directory.parent_path());
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    throwHostError(errno, sjis("ディレクトリ ") + shown(directory) + sjis(" を作るとき"),
                   HostAct::kWrite);
  }
}

}  // namespace

void ensurePrivateDirectory(const fs::path& directory) {
  makeWithParents(directory);
  struct stat status{};
  if (::lstat(directory.c_str(), &status) != 0) {
    throwHostError(errno, sjis("ディレクトリ ") + shown(directory) + sjis(" を調べるとき"));
  }
  if (S_ISLNK(status.st_mode)) refuse(directory, " はシンボリックリンクです");
  if (!S_ISDIR(status.st_mode)) refuse(directory, " はディレクトリではありません");
  if (status.st_uid != ::geteuid()) refuse(directory, " は他のユーザーのものです");
  if ((status.st_mode & 077) != 0) refuse(directory, " は他のユーザーにも開かれています");
}

}  // namespace zentab
