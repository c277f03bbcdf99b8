// The reply directory's lock, held by every command that changes names or contents there (K,
// R, P and the edit's copy back), so that two ZENTABs on one directory take turns instead of
// acting on names the other has just changed. A second one waits a short while, then says that
// another ZENTAB is at work: it never goes on without the lock.
#pragma once

#include <optional>

#include "dosfs/file_lock.h"
#include "program/program.h"

namespace zentab {

// How long a command waits for the other ZENTAB to finish.
inline constexpr int kReplyDirectoryWaitMs = 3000;

// The lock, or nothing after saying on the screen why the command does not go on.
std::optional<FileLock> lockReplyDirectory(Program& program);

}  // namespace zentab
