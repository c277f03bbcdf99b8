/*
 * Moves files into a trash directory on their own file system and brings them back, both by a
 * rename that refuses to replace. A trash holds the file under files/ and a .trashinfo record of
 * its original path and deletion date under info/. trashDirectoryFor picks and prepares the
 * directory, reserveInTrash then claims a name by creating the record, and moveIntoTrash does the
 * rename. When that rename fails, the record stays until cancelReservation removes it. The disk is
 * the only shared state, so names are claimed by exclusive creation and not by a check alone.
 */
#include "dosfs/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "base/failure.h"
#include "base/sjis.h"
#include "dosfs/host_errors.h"
#include "dosfs/percent_encoding.h"
#include "dosfs/rename_no_replace.h"
#include "dosfs/write_all.h"

namespace zentab {
namespace fs = std::filesystem;
namespace {

constexpr int kMaxNumberedNames = 10000;

Bytes shown(const fs::path& path) {
  return utf8ToCp932(path.string()).value_or(path.string());
}

Bytes trashNote(const fs::path& directory) {
  return sjis("ゴミ箱 ") + shown(directory) + sjis(" を用意するとき");
}

// Makes a name just created, moved or removed in the directory durable, which syncing the file
// alone does not promise. Failures are ignored: the change itself has already been made.
void syncDirectory(const fs::path& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The device of the file system that holds `path`, or would hold it once made.
dev_t deviceOf(fs::path path) {
  struct stat status{};
  // Climbs to the nearest ancestor that exists: with only ~/.local present, ~/.local/share/Trash
  // yields the device of ~/.local.
  while (::stat(path.c_str(), &status) != 0) {
    if (!path.has_parent_path() || path.parent_path() == path) return 0;
    path = path.parent_path();
  }
  return status.st_dev;
}

// The top directory of the file system that holds the directory `directory`: the last one
// upwards on the same device.
fs::path topDirectoryOf(const fs::path& directory) {
  std::error_code error;
  // Links are resolved first, so that each parent_path step below is the real parent directory.
  fs::path top = fs::canonical(directory, error);
  if (error) throwHostError(error.value(), trashNote(directory));
  struct stat status{};
  if (::stat(top.c_str(), &status) != 0) throwHostError(errno, trashNote(top));
  // For /mnt/disk/a/b with a file system mounted at /mnt/disk, the climb stops there, because /mnt
  // has another device.
  while (top.has_parent_path() && top.parent_path() != top) {
    struct stat parent{};
    if (::stat(top.parent_path().c_str(), &parent) != 0 || parent.st_dev != status.st_dev) break;
    top = top.parent_path();
  }
  return top;
}

// mkdir -p with mode 0700 for what it makes; 0 or an errno.
int makeDirectories(const fs::path& directory) {
  if (::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST) return 0;
  if (errno != ENOENT || !directory.has_parent_path() || directory.parent_path() == directory) {
    return errno;
  }
  if (int error = makeDirectories(directory.parent_path()); error != 0) return error;
  // EEXIST is success here too, since another process may have made the directory meanwhile.
  return ::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

// A directory of this user's own, itself and not through a link: what a trash in a top
// directory must be, since others may write there.
bool isOwnDirectory(const fs::path& directory) {
  struct stat status{};
  return ::lstat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == ::getuid();
}

// Makes files/ and info/ in `trash`, which exists; 0 or an errno. In a top directory they
// must be real directories, not links.
int makeTrashParts(const fs::path& trash, bool strict) {
  for (const char* part : {"files", "info"}) {
    fs::path directory = trash / part;
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    struct stat status{};
    // lstat shows a link as a link, which then fails the S_ISDIR test; the home trash may have its
    // parts behind links.
    int checked = strict ? ::lstat(directory.c_str(), &status) : ::stat(directory.c_str(), &status);
    if (checked != 0) return errno;
    if (!S_ISDIR(status.st_mode)) return ENOTDIR;
  }
  return 0;
}

// The user's directory inside a shared .Trash, accepted only if .Trash is a real directory with
// the sticky bit, which keeps users from removing one another's entries. Problems give nothing
// instead of an exception, so that the caller can fall back to .Trash-UID.
std::optional<TrashDirectory> adminTrash(const fs::path& top) {
  struct stat status{};
  fs::path shared = top / ".Trash";
  if (::lstat(shared.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      (status.st_mode & S_ISVTX) == 0) {
    return std::nullopt;
  }
  fs::path own = shared / std::to_string(::getuid());
  if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!isOwnDirectory(own) || makeTrashParts(own, true) != 0) return std::nullopt;
  return TrashDirectory{own, top};
}

std::string deletionDate(const std::tm& when) {
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &when);
  return text;
}

// NAME.EXT, then NAME.2.EXT, NAME.3.EXT, ...
std::string candidateName(const std::string& name, int number) {
  if (number == 1) return name;
  size_t period = name.rfind('.');
  // A leading period starts a hidden name, not an extension: ".profile" becomes ".profile.2",
  // while "a.tar.gz" becomes "a.tar.2.gz".
  if (period == std::string::npos || period == 0) return name + "." + std::to_string(number);
  return name.substr(0, period) + "." + std::to_string(number) + name.substr(period);
}

}  // namespace

fs::path homeTrashPath(const Environment& environment) {
  return fs::path(xdgDirectory(environment, "XDG_DATA_HOME", ".local/share")) / "Trash";
}

// Chooses by device, because a rename cannot cross file systems: the home trash when it shares the
// file's device, else .Trash/UID and then .Trash-UID in the top directory. The file is examined
// with lstat, so a link is judged by where it lies itself, not by its target.
TrashDirectory trashDirectoryFor(const fs::path& file, const Environment& environment) {
  struct stat status{};
  if (::lstat(file.c_str(), &status) != 0) {
    throwHostError(errno, sjis("ファイル ") + shown(file) + sjis(" を調べるとき"));
  }
  fs::path home = homeTrashPath(environment);
  if (status.st_dev == deviceOf(home)) {
    int error = makeDirectories(home);
    if (error == 0) error = makeTrashParts(home, false);
    if (error != 0) throwHostError(error, trashNote(home), HostAct::kWrite);
    // The empty top directory marks the home trash, and reserveEntry then records an absolute
    // path.
    return {home, {}};
  }
  fs::path top = topDirectoryOf(file.parent_path());
  if (auto shared = adminTrash(top)) return *shared;
  fs::path own = top / (".Trash-" + std::to_string(::getuid()));
  if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
    throwHostError(errno, trashNote(own), HostAct::kWrite);
  }
  if (!isOwnDirectory(own)) {
    throw Failure(err::kAccessDenied, sjis("ゴミ箱 ") + shown(own) +
                                          sjis(" は自分のディレクトリではないので使えません"));
  }
  if (int error = makeTrashParts(own, true); error != 0) {
    throwHostError(error, trashNote(own), HostAct::kWrite);
  }
  return {own, top};
}

TrashEntry freeEntryInTrash(const TrashDirectory& trash, const fs::path& file,
                            const std::vector<TrashEntry>& planned) {
  std::error_code error;
  // Only the parent is resolved; resolving the whole path would name a link's target instead of
  // the link.
  fs::path directory = fs::canonical(file.parent_path(), error);
  if (error) throwHostError(error.value(), trashNote(trash.directory));
  const fs::path original = directory / file.filename();
  const std::string name = file.filename().string();
  for (int number = 1; number <= kMaxNumberedNames; ++number) {
    std::string candidate = candidateName(name, number);
    TrashEntry entry{original, trash.directory / "files" / candidate,
                     trash.directory / "info" / (candidate + ".trashinfo")};
    bool taken = false;
    // Planned entries may not be on disk yet, so the lstat calls below could not see them.
    for (const TrashEntry& other : planned) taken = taken || other.file == entry.file;
    struct stat status{};
    // Either half makes a name taken, so a record without its file, or a file without its record,
    // is passed over. The result is only a proposal until reserveEntry succeeds.
    if (taken || ::lstat(entry.info.c_str(), &status) == 0 ||
        ::lstat(entry.file.c_str(), &status) == 0) {
      continue;
    }
    return entry;
  }
  throw Failure(err::kAccessDenied, trashNote(trash.directory));
}

// Returns false when the name turns out to be taken, so that the caller can try another; other
// failures throw. On success the record is complete and synced before any file moves.
bool reserveEntry(const TrashDirectory& trash, const TrashEntry& entry, const std::tm& when) {
  // The home trash keeps absolute paths; a top directory's trash keeps them relative to the
  // top, so that the file system can be mounted elsewhere.
  std::string path = trash.topDirectory.empty()
                         ? entry.original.string()
                         : entry.original.lexically_relative(trash.topDirectory).string();
  std::string info =
      "[Trash Info]\nPath=" + percentEncoded(path) + "\nDeletionDate=" + deletionDate(when) + "\n";
  Bytes note = sjis("ゴミ箱の情報ファイル ") + shown(entry.info) + sjis(" を書くとき");
  // The info file is made first, and only where none is: that is what reserves the name.
  int fd = ::open(entry.info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    throwHostError(errno, note, HostAct::kWrite);
  }
  struct stat taken{};
  // A file lying here without a record would otherwise gain one describing a different file, so
  // the new record is withdrawn.
  if (::lstat(entry.file.c_str(), &taken) == 0) {
    ::close(fd);
    ::unlink(entry.info.c_str());
    return false;
  }
  int failed = writeAll(fd, info);
  if (failed == 0 && ::fsync(fd) != 0) failed = errno;
  ::close(fd);
  // A partial record must not stay behind, as it would keep the name occupied.
  if (failed != 0) {
    ::unlink(entry.info.c_str());
    throwHostError(failed, note, HostAct::kWrite);
  }
  syncDirectory(entry.info.parent_path());
  return true;
}

TrashEntry reserveInTrash(const TrashDirectory& trash, const fs::path& file, const std::tm& when) {
  // A lost race makes reserveEntry return false, and the next search sees the name as taken and
  // goes on to a later number.
  for (int tries = 0; tries < kMaxNumberedNames; ++tries) {
    TrashEntry entry = freeEntryInTrash(trash, file);
    if (reserveEntry(trash, entry, when)) return entry;
  }
  throw Failure(err::kAccessDenied, trashNote(trash.directory));
}

int moveIntoTrash(const TrashEntry& entry) {
  // Should a file have appeared at the reserved name, this gives EEXIST and leaves both files as
  // they were.
  int error = renameNoReplace(entry.original, entry.file);
  if (error != 0) return error;
  syncDirectory(entry.file.parent_path());
  syncDirectory(entry.original.parent_path());
  return 0;
}

void cancelReservation(const TrashEntry& entry) {
  struct stat status{};
  // Only ENOENT proves that no file lies in the trash under this name. In any other case the
  // record stays, since it may be all that tells where a trashed file came from.
  if (::lstat(entry.file.c_str(), &status) == 0 || errno != ENOENT) return;
  ::unlink(entry.info.c_str());
}

int restoreFromTrash(const TrashEntry& entry, const fs::path& to) {
  // The record goes only after the file is back, so a refused restore, such as EEXIST at `to`,
  // leaves the trash entry whole.
  int error = renameNoReplace(entry.file, to);
  if (error != 0) return error;
  syncDirectory(to.parent_path());
  ::unlink(entry.info.c_str());
  syncDirectory(entry.info.parent_path());
  return 0;
}

}  // namespace zentab
