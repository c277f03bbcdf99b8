// The program's objects, built in the one order they need: the device, the console on it, the
// file system (whose current directory is `start`), the command interpreter and the Program.
// main runs the program on the terminal's device; the tests, the soak, the fuzz targets and
// the benchmarks on devices of their own. The environment is the caller's and outlives the
// rig.
#pragma once

#include <filesystem>
#include <utility>

#include "base/environment.h"
#include "console/console.h"
#include "dosfs/dos_file_system.h"
#include "program/program.h"
#include "shell/command_shell.h"

namespace zentab {

template <class DeviceType>
struct ProgramRig {
  template <class... DeviceArguments>
  ProgramRig(const Environment& environment, std::filesystem::path start,
             DeviceArguments&&... deviceArguments)
      : device(std::forward<DeviceArguments>(deviceArguments)...),
        console(device),
        fs(environment, std::move(start)),
        shell(console, fs, environment),
        program(console, fs, shell, environment) {}
  ProgramRig(const ProgramRig&) = delete;
  ProgramRig& operator=(const ProgramRig&) = delete;

  DeviceType device;
  Console console;
  DosFileSystem fs;
  CommandShell shell;
  Program program;
};

}  // namespace zentab
