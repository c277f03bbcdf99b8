// REN path pattern (RENAME): gives the files that the path names new names made from the
// pattern, in the same directory. A new name that exists already, in any case, is refused and
// the file keeps its name: a rename never replaces a file.
#include <cerrno>
#include <system_error>

#include "base/sjis.h"
#include "dosfs/dos_path_parts.h"
#include "dosfs/host_errors.h"
#include "dosfs/rename_no_replace.h"
#include "shell/builtins.h"
#include "shell/file_matches.h"
#include "shell/shell_messages.h"

namespace zentab {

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
