// REN path pattern (RENAME): gives the files that the path names new names made from the
// pattern, in the same directory. A new name that exists already, in any case, is refused and
// the file keeps its name: a rename never replaces a file.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/sjis.h"
#include "dosfs/dos_path_parts.h"
#include "dosfs/host_errors.h"
#include "shell/builtins.h"
#include "shell/file_matches.h"
#include "shell/shell_messages.h"

namespace zentab {

namespace {

// Renames without ever replacing `to`. Where the file system lacks RENAME_NOREPLACE a hard
// link does the same; where it has no hard links either, the check made just before stands.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0 ? 0 : errno;
  if (errno != EPERM && errno != EOPNOTSUPP) return errno;
  std::error_code present;
  if (std::filesystem::exists(std::filesystem::symlink_status(to, present))) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

using namespace shell_text;

int runRen(BuiltinContext& context) {
  const Bytes& source = context.arguments[0];
  const Bytes& pattern = context.arguments[1];
  if (holdsPathSeparator(pattern) || startsWithDrive(pattern)) {
    context.message(about(kInvalidParameter, pattern));
    return 1;
  }
  auto matches = matchingFiles(context.fs, source);
  if (matches.empty()) {
    context.message(kFileNotFound);
    return 1;
  }
  Bytes directory = splitLastPart(source).directory;
  int status = 0;
  for (const FileMatch& match : matches) {
    Bytes newName = renameTarget(match.name, pattern);
    auto hostName = cp932ToUtf8(newName);
    if (!DosFileSystem::isDosName(newName) || !hostName) {
      context.message(about(kInvalidFileName, newName));
      status = 1;
      continue;
    }
    std::error_code ignored;
    auto existing = context.fs.hostPath(joinDosPath(directory, newName));
    int error = std::filesystem::exists(std::filesystem::symlink_status(existing, ignored))
                    ? EEXIST
                    : renameNoReplace(match.hostPath, match.hostPath.parent_path() / *hostName);
    if (error == EEXIST) {
      context.message(about(kDuplicateFileName, newName));
      status = 1;
    } else if (error != 0) {
      context.message(about(errorMessage(errorNumberFor(error, HostAct::kRename)), newName));
      status = 1;
    }
  }
  return status;
}

}  // namespace zentab
