// The whole program's records on the script device, over a scratch directory of the fuzzer's
// own that is drive A: (UP\ for the replies, TMP\ for the listing), kept for the whole run.
#pragma once

#include <filesystem>
#include <string>

#include "base/environment.h"
#include "console/console.h"
#include "console/script_device.h"
#include "dosfs/dos_file_system.h"
#include "fuzz_check.h"
#include "program/program.h"
#include "program/program_rig.h"
#include "shell/command_shell.h"

namespace zentab::fuzz {

// What the program's rig stands on: the scratch directory and the environment that names it
// drive A:.
struct ScratchGround {
  explicit ScratchGround(const char* name)
      : scratch(name), root(scratch.path()), environment({{"ZENTAB_DRIVE_A", root.string()}}) {}
  ScratchDirectory scratch;
  std::filesystem::path root;
  Environment environment;
};

struct ProgramRig : ScratchGround, zentab::ProgramRig<ScriptDevice> {
  explicit ProgramRig(const char* name)
      : ScratchGround(name), zentab::ProgramRig<ScriptDevice>(environment, root) {
    std::filesystem::create_directories(root / "UP");
    std::filesystem::create_directories(root / "TMP");
    program.settings.upDir = "A:\\UP";
    program.settings.tmpDir = "A:\\TMP\\";
    program.settings.upExt = "TXT";
  }

  // Empties UP\ and TMP\ for the next input.
  void clear() {
    for (const char* folder : {"UP", "TMP"}) {
      std::filesystem::remove_all(root / folder);
      std::filesystem::create_directories(root / folder);
    }
  }
};

}  // namespace zentab::fuzz
