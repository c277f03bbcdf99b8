// The whole program on the script device, with drive B: and its response directory in one
// host directory: what the in-process benchmarks drive.
#pragma once

#include <filesystem>

#include "base/environment.h"
#include "console/console.h"
#include "console/script_device.h"
#include "dosfs/dos_file_system.h"
#include "program/program.h"
#include "program/program_rig.h"
#include "shell/command_shell.h"

namespace zentab {

// The environment that names the directory drive B:, which the rig stands on.
struct DriveGround {
  explicit DriveGround(const std::filesystem::path& directory) {
    environment.set("ZENTAB_DRIVE_B", directory.string());
  }
  Environment environment;
};

struct ProgramOnDrive : DriveGround, ProgramRig<ScriptDevice> {
  explicit ProgramOnDrive(const std::filesystem::path& directory)
      : DriveGround(directory), ProgramRig<ScriptDevice>(environment, directory) {
    program.settings.upDir = "B:";
  }
};

}  // namespace zentab
