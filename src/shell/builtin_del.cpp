// DEL path (ERASE): removes the files the path names, wildcards allowed in its last part.
// A directory is never removed, whatever the pattern; a symbolic link is removed itself,
// not the file it names.
#include <unistd.h>

#include <cerrno>

#include "dosfs/host_errors.h"
#include "shell/builtins.h"
#include "shell/file_matches.h"
#include "shell/shell_messages.h"

namespace zentab {

int runDel(BuiltinContext& context) {
  auto matches = matchingFiles(context.fs, context.arguments[0]);
  if (matches.empty()) {
    context.message(shell_text::kFileNotFound);
    return 1;
  }
  int status = 0;
  for (const FileMatch& match : matches) {
    if (unlink(match.hostPath.c_str()) != 0) {
      context.message(shell_text::about(errorMessage(errorNumberFor(errno, HostAct::kRename)),
                                        dosNameOf(match.hostPath)));
      status = 1;
    }
  }
  return status;
}

}  // namespace zentab
