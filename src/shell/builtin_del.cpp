// DEL path (ERASE): removes the files the path names, wildcards allowed in its last part.
// A directory is never removed, whatever the pattern; a symbolic link is removed itself,
// not the file it names.
#include <unistd.h>

#include <cerrno>

#include "dosfs/host_errors.h"
#include "shell/builtins.h"
#include "shell/file_matches.h"

namespace zentab {

int runDel(BuiltinContext& context) {
  if (context.arguments.empty()) {
    context.message("Required parameter missing");
    return 1;
  }
  // A blank inside a directory name splits it into words; the first alone would name another
  // file, so more words than the command takes stop it, as DOS does.
  if (context.arguments.size() > 1) {
    context.message("Too many parameters - " + context.arguments[1]);
    return 1;
  }
  auto matches = matchingFiles(context.fs, context.arguments[0]);
  if (matches.empty()) {
    context.message("File not found");
    return 1;
  }
  int status = 0;
  for (const FileMatch& match : matches) {
    if (unlink(match.hostPath.c_str()) != 0) {
      context.message(errorMessage(errorNumberFor(errno, HostAct::kRename)) + " - " +
                      dosNameOf(match.hostPath));
      status = 1;
    }
  }
  return status;
}

}  // namespace zentab
