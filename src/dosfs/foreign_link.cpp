#include "dosfs/foreign_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include "base/sjis.h"
#include "dosfs/file_trust.h"

namespace zentab {
namespace fs = std::filesystem;
namespace {

fs::path directoryOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

bool sameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// A link of the user's own, or of the owner of its file, holds nothing its owner could not
// have put there as a file.
bool trusted(const struct stat& link, const struct stat& file) {
  return link.st_uid == ::geteuid() || link.st_uid == file.st_uid;
}

Bytes reason(const struct stat& link, const struct stat& file) {
  return sjis(" は他のユーザー (") + userName(link.st_uid) + sjis(") が置いたリンクで、") +
         userName(file.st_uid) + sjis(" のファイルを指しています");
}

}  // namespace

std::optional<Bytes> foreignLink(const fs::path& path) {
  struct stat link{};
  struct stat file{};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return std::nullopt;
  // A link that leads nowhere is left to the open, which says so.
  if (::stat(path.c_str(), &file) != 0 || trusted(link, file)) return std::nullopt;
  if (!othersMayWrite(directoryOf(path))) return std::nullopt;
  return reason(link, file);
}

std::optional<Bytes> foreignLink(const DosFileSystem& fs, const Bytes& dosPath) {
  auto path = fs.findHostPath(dosPath);
  return path ? foreignLink(*path) : std::nullopt;
}

std::optional<Bytes> foreignLink(const fs::path& path, int opened) {
  struct stat file{};
  struct stat entry{};
  if (::fstat(opened, &file) != 0) return std::nullopt;
  const bool named = ::lstat(path.c_str(), &entry) == 0;
  // Nearly always: the name is the very file that was opened.
  if (named && !S_ISLNK(entry.st_mode) && sameFile(entry, file)) return std::nullopt;
  if (!othersMayWrite(directoryOf(path))) return std::nullopt;
  // Someone else may have put a link there for the open and their own thing back after it: the
  // name must still lead to the file that was read.
  struct stat now{};
  if (named && S_ISLNK(entry.st_mode) && ::stat(path.c_str(), &now) == 0 && sameFile(now, file)) {
    if (trusted(entry, file)) return std::nullopt;
    return reason(entry, file);
  }
  return sjis(" は開くあいだに別のものに変わりました");
}

}  // namespace zentab
