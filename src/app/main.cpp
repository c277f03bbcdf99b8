// ZENTAB: looks after the response files of one directory, on a real terminal.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/check_configuration.h"
#include "app/check_terminal.h"
#include "app/demo_copy.h"
#include "app/locale_choice.h"
#include "app/main_flow.h"
#include "app/pad_command.h"
#include "app/program_options.h"
#include "base/environment.h"
#include "console/console.h"
#include "dosfs/dos_file_system.h"
#include "program/program_rig.h"
#include "terminal/terminal_device.h"

namespace zentab {
namespace {

// A full disk or a closed pipe must not pass for success.
int printed(std::ostream& out, int status) {
  // Buffered text may fail only when it reaches the file, so the flush comes before the stream is
  // tested. A status of 0 on a full disk becomes 1; a good stream passes the status through
  // unchanged.
  out.flush();
  return out ? status : 1;
}

// Why the screens cannot start on this terminal; empty when they can. Checked before
// anything is written, so that a redirected run leaves no half screen in a file.
std::string terminalProblem() {
  if (isatty(STDIN_FILENO) == 0) return "standard input is not a terminal";
  if (isatty(STDOUT_FILENO) == 0) return "standard output is not a terminal";
  return "";
}

// Why the screens cannot start here; empty when they can.
std::string screensProblem(const LocaleChoice& locale) {
  // The locale comes first, so a run with both a bad locale and redirected input hears of the
  // locale alone.
  if (!locale.problem.empty()) return locale.problem;
  if (std::string problem = terminalProblem(); !problem.empty()) {
    return problem + "; ZENTAB's screens need one (see zentab --help)";
  }
  return "";
}

// Lays a fresh demo, says where, and moves into it with a TMP of its own, given as a drive so
// that no blank in its path can split a command line.
int enterDemo(const std::string& named, Environment& environment) {
  namespace fs = std::filesystem;
  // An empty `named` is --demo without a value. The default is empty in its turn when there is no
  // HOME, which the next test catches.
  fs::path target = named.empty() ? defaultDemoDirectory(environment) : fs::path(named);
  if (target.empty()) {
    std::cerr << "zentab: HOME is not set; name the demo's directory: zentab --demo DIR\n";
    return 1;
  }
  std::error_code error;
  // Made absolute before the chdir below: a relative path would afterwards point somewhere else,
  // both in messages and in the drive set at the end.
  target = fs::absolute(target, error).lexically_normal();
  if (error) {
    std::cerr << "zentab: the current directory cannot be read (" << error.message() << ")\n";
    return 1;
  }
  // Normalising keeps a trailing slash, which leaves the file name empty: "/a/demo/" becomes
  // "/a/demo" here. For "/" the parent is "/" again, so the root stays as it is.
  if (target.has_parent_path() && !target.has_filename()) target = target.parent_path();
  OwnDemo own = findOwnDemo();
  if (!own.directory) {
    std::cerr << "zentab: the demo that comes with ZENTAB is missing (share/zentab/demo beside "
              << own.program.string() << ")\n";
    return 1;
  }
  DemoLaid laid = layDemo(*own.directory, target);
  if (!laid.error.empty()) {
    std::cerr << "zentab: " << laid.error << "\n";
    return 1;
  }
  std::cerr << "zentab: the demo is in " << target.string()
            << (laid.afresh ? ", laid afresh: what was changed in the earlier copy is gone\n"
                            : ", a fresh copy\n");
  // runScreens takes its start directory from the current one, so this move is what makes the
  // screens open on the demo.
  if (chdir(target.c_str()) != 0) {
    std::cerr << "zentab: cannot change to the directory " << target.string() << ": "
              << std::strerror(errno) << "\n";
    return 1;
  }
  // TMP is joined straight to file names, hence the closing backslash: UPFILE.TMP becomes
  // T:\UPFILE.TMP, in the TMP directory that layDemo made.
  environment.set("TMP", "T:\\");
  environment.set("ZENTAB_DRIVE_T", (target / "TMP").string());
  return 0;
}

int runScreens(Environment& environment, const LocaleChoice& locale) {
  if (std::string problem = screensProblem(locale); !problem.empty()) {
    std::cerr << "zentab: " << problem << "\n";
    return 1;
  }
  // With an error code, a current directory that has been removed gives a message and status 1
  // instead of an exception.
  std::error_code gone;
  std::filesystem::path start = std::filesystem::current_path(gone);
  if (gone) {
    std::cerr << "zentab: the current directory cannot be read (" << gone.message()
              << "); start ZENTAB in the directory that holds ZENTAB2.CFG\n";
    return 1;
  }
  // The locale must be in force before the rig is built on the terminal device, as ncurses goes by
  // the process's character type.
  applyLocale(locale, environment);
  ProgramRig<TerminalDevice> rig(environment, start);
  return runProgram(rig.program);
}

}  // namespace
}  // namespace zentab

int main(int argc, char** argv) {
  using namespace zentab;
  ProgramOptions options = parseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
  // Help, version and a usage error end here, before any directory is entered or the locale is
  // looked at, so they work wherever the program is started.
  switch (options.action) {
    case ProgramOptions::Action::Help:
      std::cout << usageText();
      return printed(std::cout, 0);
    case ProgramOptions::Action::Version:
      std::cout << versionText();
      return printed(std::cout, 0);
    case ProgramOptions::Action::UsageError:
      std::cerr << "zentab: " << options.error << "\n\n" << usageText();
      return 2;
    case ProgramOptions::Action::Run:
    case ProgramOptions::Action::Demo:
    case ProgramOptions::Action::CheckConfig:
    case ProgramOptions::Action::CheckTerminal:
    case ProgramOptions::Action::Pad:
    case ProgramOptions::Action::List:
      break;
  }
  // Each move starts from the one before: -C a -C b ends in a/b. A relative --demo directory is
  // resolved after these moves, so -C /a --demo b lays /a/b.
  for (const std::string& directory : options.directories) {
    if (chdir(directory.c_str()) != 0) {
      std::cerr << "zentab: cannot change to the directory " << directory << ": "
                << std::strerror(errno) << "\n";
      return 1;
    }
  }
  // One object serves the whole run: enterDemo and applyLocale change it by reference, and the rig
  // is then built from it.
  Environment environment = Environment::fromProcess();
  LocaleChoice locale = chooseLocale(environment);
  if (options.action == ProgramOptions::Action::CheckTerminal) {
    int status = checkTerminal(environment, locale, std::cout);
    return printed(std::cout, status);
  }
  if (options.action == ProgramOptions::Action::CheckConfig) {
    int status = checkConfiguration(environment, locale, options.configFile, std::cout);
    return printed(std::cout, status);
  }
  if (options.action == ProgramOptions::Action::Pad ||
      options.action == ProgramOptions::Action::List) {
    std::error_code gone;
    std::filesystem::path start = std::filesystem::current_path(gone);
    if (gone) {
      std::cerr << "zentab: the current directory cannot be read (" << gone.message() << ")\n";
      return 1;
    }
    // The start directory and codeset are passed on without a terminal check, so --pad and --list
    // also run with their output in a pipe.
    const CommandLineRun run{environment, start, locale.codeset, std::cout, std::cerr};
    int status = options.action == ProgramOptions::Action::Pad ? padCommand(run, options.rewrite)
                                                               : listCommand(run);
    return printed(std::cout, status);
  }
  if (options.action == ProgramOptions::Action::Demo) {
    // Asked before the demo is laid, because laying removes an earlier copy: a start that would be
    // refused anyway must not cost the user that copy.
    if (std::string problem = screensProblem(locale); !problem.empty()) {
      std::cerr << "zentab: " << problem << "\n";
      return 1;
    }
    if (int status = enterDemo(options.demoDirectory, environment); status != 0) return status;
  }
  return runScreens(environment, locale);
}
