// The run that is killed, in a process of its own: the program in-process on the fixture with
// the command's keys, the mark made just before the answer, the end mark made when the program
// waits for the user again, and then the end of the process.
#pragma once

#include "killpoint/file_commands.h"

namespace zentab::killpoint {

[[noreturn]] void runKilledCommand(const FileCommand& command, const Workspace& work);
// Shows whether a preloaded library answers for the probe path (see killpoint_shim.cpp).
int probe();

}  // namespace zentab::killpoint
