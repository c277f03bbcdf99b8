#include "killpoint/killed_run.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "killpoint/kill_method.h"
#include "killpoint/program_rig.h"

namespace zentab::killpoint {

void runKilledCommand(const FileCommand& command, const Workspace& work) {
  auto environment = command.environment;
  environment.push_back({"TZ", "UTC"});
  ProgramRig rig(work.fixture(), environment);
  std::vector<Bytes> keys = command.keysToAnswer;
  keys.insert(keys.end(), command.keysFromAnswer.begin(), command.keysFromAnswer.end());
  rig.device.script.addKeys(keys);
  bool armed = false;
  rig.device.markBeforeKey = static_cast<long>(command.keysToAnswer.size());
  rig.device.onMark = [&armed] {
    armed = true;
    access(kArmPath, F_OK);
  };
  rig.device.nextKey = [&armed]() -> Bytes {
    // The command waits for the user: what it does from here on is not its own work.
    if (armed) {
      access(kDonePath, F_OK);
      _exit(0);
    }
    _exit(3);
  };
  rig.run();
  // The program ended without waiting for the user again.
  _exit(armed ? 4 : 5);
}

int probe() {
  int result = access(kProbePath, F_OK);
  const char* expect = std::getenv("ZENTAB_KILLPOINT_PROBE_EXPECT");
  if (expect != nullptr && std::strcmp(expect, "pass") == 0) return result == 0 ? 0 : 1;
  return 0;
}

}  // namespace zentab::killpoint
