#include "dosfs/file_trust.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/sjis.h"

namespace zentab {
namespace {

// A group of the owner's alone, as a umask of 002 with a group per user gives every file: no
// other user has it as theirs or is a member of it. (Where the system lists no one, nobody
// vouches for it.) ssh takes such a group for the user's own, and so does the program.
bool groupOfOwnerAlone(gid_t group, uid_t owner) {
  std::vector<char> buffer(16384);
  struct group entry{};
  struct group* found = nullptr;
  if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return false;
  }
  std::vector<char> userBuffer(4096);
  passwd user{};
  passwd* owning = nullptr;
  if (::getpwuid_r(owner, &user, userBuffer.data(), userBuffer.size(), &owning) != 0 ||
      owning == nullptr) {
    return false;
  }
  for (char** member = found->gr_mem; *member != nullptr; ++member) {
    if (std::strcmp(*member, owning->pw_name) != 0) return false;
  }
  const bool theOwners = owning->pw_gid == group || found->gr_mem[0] != nullptr;
  bool anotherHasIt = false;
  ::setpwent();
  while (passwd* other = ::getpwent()) {
    if (other->pw_gid == group && other->pw_uid != owner) {
      anotherHasIt = true;
      break;
    }
  }
  ::endpwent();
  return theOwners && !anotherHasIt;
}

bool writableByOthers(const struct stat& status) {
  if ((status.st_mode & S_IWOTH) != 0) return true;
  return (status.st_mode & S_IWGRP) != 0 && !groupOfOwnerAlone(status.st_gid, status.st_uid);
}

}  // namespace

bool othersMayWrite(const struct stat& directory) {
  const uid_t owner = directory.st_uid;
  return writableByOthers(directory) || (owner != ::geteuid() && owner != 0);
}

bool othersMayWrite(const std::filesystem::path& directory) {
  struct stat status{};
  return ::stat(directory.c_str(), &status) == 0 && othersMayWrite(status);
}

std::optional<Bytes> whyNotOurs(const std::filesystem::path& path, EntryType type) {
  struct stat status{};
  if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
  if (S_ISLNK(status.st_mode)) return sjis(" はシンボリックリンクです");
  if (type == EntryType::kRegularFile && !S_ISREG(status.st_mode))
    return sjis(" は通常のファイルではありません");
  if (status.st_uid != ::geteuid()) {
    return sjis(" は他のユーザー (") + userName(status.st_uid) + sjis(") のものです");
  }
  if (writableByOthers(status)) return sjis(" は他のユーザーも書き込めます");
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
