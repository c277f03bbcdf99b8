/*
 * Tries up to three ways of renaming, moving on to the next only when the errno says that the file
 * system or kernel cannot do the present one.
 */
#include "dosfs/rename_no_replace.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zentab {

int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0 ? 0 : errno;
  if (errno != EPERM && errno != EOPNOTSUPP) return errno;
  std::error_code present;
  // symlink_status does not follow links, so even a dangling link at `to` counts as taken.
  if (std::filesystem::exists(std::filesystem::symlink_status(to, present))) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace zentab
