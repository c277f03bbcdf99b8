// ZENTAB: looks after the response files of one directory, on a real terminal.
#include <filesystem>

#include "app/main_flow.h"
#include "base/environment.h"
#include "console/console.h"
#include "dosfs/dos_file_system.h"
#include "shell/command_shell.h"
#include "terminal/terminal_device.h"

int main() {
  using namespace zentab;
  Environment environment = Environment::fromProcess();
  TerminalDevice device;
  Console console(device);
  DosFileSystem fs(environment, std::filesystem::current_path());
  CommandShell shell(console, fs, environment);
  Program program(console, fs, shell, environment);
  return runProgram(program);
}
