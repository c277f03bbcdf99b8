// The reply directory's lock, held by every command that changes names or contents there (K,
// U, R, P and the edit's copy back), so that two ZENTABs on one directory take turns instead of
// acting on names the other has just changed. A second one waits a short while, then says that
// another ZENTAB is at work: it never goes on without the lock.
#pragma once

#include <optional>

#include "base/bytes.h"
#include "dosfs/file_lock.h"
#include "program/program.h"

namespace zentab {

// How long a command waits for the other ZENTAB to finish.
inline constexpr int kReplyDirectoryWaitMs = 3000;

struct ReplyDirectoryLock {
  std::optional<FileLock> lock;
  Bytes why;      // without the lock: why, for the screen
  int error = 0;  // without the lock: EWOULDBLOCK while another holds it, else why it failed
  // The lock found work that a killed run had left half done, and finished it (it said so and
  // waited for a key): the list is out of date, and the command must not act on it.
  bool finishedLeftWork = false;
};

ReplyDirectoryLock lockReplyDirectory(Program& program);

// At start-up, before the first list: finishes what a killed run left half done, when no other
// ZENTAB is at work on the directory (whose own work it might be).
void finishLeftWorkAtStart(Program& program);

}  // namespace zentab
