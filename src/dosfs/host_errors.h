// How the host's errno values map to the program's error numbers.
#pragma once

#include "base/bytes.h"
#include "base/failure.h"

namespace zentab {

// What the program was doing when the host refused: a missing name means a missing file when
// it is read, and a missing directory when a file is created there. Renaming and removing
// change a name that is already there.
enum class HostAct { kRead, kWrite, kRename };

// The error number for a failed open, read, write, rename or removal.
int errorNumberFor(int errnoValue, HostAct act = HostAct::kRead);
[[noreturn]] void throwHostError(int errnoValue, Bytes where, HostAct act = HostAct::kRead);

}  // namespace zentab
