/*
 * Takes the reply directory's lock for a command, trying again while another holder has it, and
 * finishes a killed run's work once the lock is held. The start-up path tries once, does not wait
 * and says nothing when it fails.
 */
#include "commands/reply_directory_lock.h"

#include <cerrno>

#include "base/failure.h"
#include "base/sjis.h"
#include "commands/left_work.h"
#include "dosfs/host_errors.h"

namespace zentab {
namespace {

std::optional<FileLock> tryLock(const Program& program, int& error) {
  auto directory = program.fs.findHostPath(program.settings.upDir);
  if (!directory) {
    error = ENOENT;
    return std::nullopt;
  }
  return FileLock::tryLock(*directory, FileLock::Kind::kDirectory, error);
}

}  // namespace

ReplyDirectoryLock lockReplyDirectory(Program& program) {
  ReplyDirectoryLock result;
  Device& device = program.console.device();
  const LocalMs until = device.now() + kReplyDirectoryWaitMs;
  int error = 0;
  for (;;) {
    result.lock = tryLock(program, error);
    // Only EWOULDBLOCK is worth another try. The deadline is checked after a try, so at least one
    // is made.
    if (result.lock || error != EWOULDBLOCK || device.now() >= until) break;
    device.sleepUntil(device.now() + 100);
  }
  const Bytes& upDir = program.settings.upDir;
  if (!result.lock) {
    result.error = error;
    result.why = error == EWOULDBLOCK ? sjis("別の ZENTAB が ") + upDir +
                                            sjis(" で作業中なので、いまは何も変えません。")
                                      : sjis("レス・ファイルのディレクトリ ") + upDir +
                                            sjis(" をロックできないので、何も変えません: ") +
                                            errorMessage(errorNumberFor(error, HostAct::kRead));
    return result;
  }
  result.finishedLeftWork = finishLeftWork(program);
  return result;
}

void finishLeftWorkAtStart(Program& program) {
  int error = 0;
  // The lock lives until the if statement ends, so it covers the whole of finishLeftWork.
  if (auto lock = tryLock(program, error)) finishLeftWork(program);
}

}  // namespace zentab
