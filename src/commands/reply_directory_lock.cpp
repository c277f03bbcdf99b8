#include "commands/reply_directory_lock.h"

#include <cerrno>

#include "base/failure.h"
#include "base/sjis.h"
#include "commands/edit/edit_screen.h"
#include "dosfs/host_errors.h"

namespace zentab {

std::optional<FileLock> lockReplyDirectory(Program& program) {
  const Bytes& upDir = program.settings.upDir;
  auto directory = program.fs.findHostPath(upDir);
  int error = ENOENT;
  Device& device = program.console.device();
  const LocalMs until = device.now() + kReplyDirectoryWaitMs;
  while (directory) {
    if (auto lock = FileLock::tryLock(*directory, FileLock::Kind::kDirectory, error)) return lock;
    if (error != EWOULDBLOCK || device.now() >= until) break;
    device.sleepUntil(device.now() + 100);
  }
  if (error == EWOULDBLOCK) {
    sayLine(program.console,
            sjis("別の ZENTAB が ") + upDir + sjis(" で作業中なので、いまは何も変えません。"));
  } else {
    sayLine(program.console, sjis("レス・ファイルのディレクトリ ") + upDir +
                                 sjis(" をロックできないので、何も変えません: ") +
                                 errorMessage(errorNumberFor(error, HostAct::kRead)));
  }
  return std::nullopt;
}

}  // namespace zentab
