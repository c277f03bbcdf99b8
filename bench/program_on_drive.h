// The whole program on the script device, with drive B: and its response directory in one
// host directory: what the in-process benchmarks drive.
#pragma once

#include <filesystem>

#include "base/environment.h"
#include "console/console.h"
#include "console/script_device.h"
#include "dosfs/dos_file_system.h"
#include "program/program.h"
#include "shell/command_shell.h"

namespace zentab {

struct ProgramOnDrive {
  explicit ProgramOnDrive(const std::filesystem::path& directory)
      : environment(withDrive(directory)),
        console(device),
        fs(environment, directory),
        shell(console, fs, environment),
        program(console, fs, shell, environment) {
    program.settings.upDir = "B:";
  }

  static Environment withDrive(const std::filesystem::path& directory) {
    Environment environment;
    environment.set("ZENTAB_DRIVE_B", directory.string());
    return environment;
  }

  Environment environment;
  ScriptDevice device;
  Console console;
  DosFileSystem fs;
  CommandShell shell;
  Program program;
};

}  // namespace zentab
