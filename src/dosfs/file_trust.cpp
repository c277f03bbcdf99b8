#include "dosfs/file_trust.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "base/sjis.h"

namespace zentab {

bool othersMayWrite(const struct stat& directory) {
  const uid_t owner = directory.st_uid;
  return (directory.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (owner != ::geteuid() && owner != 0);
}

bool othersMayWrite(const std::filesystem::path& directory) {
  struct stat status{};
  return ::stat(directory.c_str(), &status) == 0 && othersMayWrite(status);
}

std::optional<Bytes> whyNotOurs(const std::filesystem::path& path) {
  struct stat status{};
  if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
  if (S_ISLNK(status.st_mode)) return sjis(" はシンボリックリンクです");
  if (!S_ISREG(status.st_mode)) return sjis(" は通常のファイルではありません");
  if (status.st_uid != ::geteuid()) {
    return sjis(" は他のユーザー (") + userName(status.st_uid) + sjis(") のものです");
  }
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return sjis(" は他のユーザーも書き込めます");
  return std::nullopt;
}

Bytes userName(uid_t user) {
  std::vector<char> buffer(4096);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    // A name the screen cannot show is as good as none.
    if (auto shown = utf8ToCp932(found->pw_name)) return *shown;
  }
  return "uid " + std::to_string(user);
}

}  // namespace zentab
