// killpoint: kills a file command of ZENTAB at each of its file calls in turn, starts the
// program again on what the kill left, and checks that no reply text and no pending edit has
// become unreachable and that nothing is left half done unreported.
//
//   killpoint [--method auto|strace|preload] [--command W,K,...] [--short N] [--verbose]
//             [--keep DIR] [--point N]
//
// --short N tries at most N points of each command, spread over it (the first and the last
// always); without it every point is tried. --point N tries that point alone and keeps what
// the kill left in DIR/killed (with --keep DIR). Exit status 0 when every command passed, 1 when a
// point failed, 2 when the sweep could not run (no way of killing here: it never passes then).
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <sstream>

#include "killpoint/file_commands.h"
#include "killpoint/kill_method.h"
#include "killpoint/killed_run.h"
#include "killpoint/sweep.h"
#include "support/temp_dir.h"

using namespace zentab::killpoint;

namespace {

const FileCommand* commandNamed(const std::string& name) {
  for (const FileCommand& command : fileCommands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

int usage() {
  std::cerr << "usage: killpoint [--method auto|strace|preload] [--command NAME,...] "
               "[--short N] [--verbose] [--keep DIR]\ncommands:";
  for (const FileCommand& command : fileCommands()) std::cerr << " " << command.name;
  std::cerr << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--probe") return probe();
  if (args.size() == 3 && args[0] == "--child") {
    const FileCommand* command = commandNamed(args[1]);
    if (command == nullptr) return 2;
    runKilledCommand(*command, Workspace{args[2]});
  }

  std::string method = "auto";
  std::vector<std::string> names;
  SweepOptions options;
  std::filesystem::path keep;
  for (size_t index = 0; index < args.size(); ++index) {
    const std::string& arg = args[index];
    bool hasValue = index + 1 < args.size();
    if (arg == "--method" && hasValue) {
      method = args[++index];
    } else if (arg == "--command" && hasValue) {
      names = split(args[++index]);
    } else if (arg == "--short" && hasValue) {
      options.maxPoints = std::atoi(args[++index].c_str());
      if (options.maxPoints < 2) return usage();
    } else if (arg == "--point" && hasValue) {
      options.onlyPoint = std::atoi(args[++index].c_str());
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--keep" && hasValue) {
      keep = args[++index];
    } else {
      return usage();
    }
  }
  if (names.empty()) {
    for (const FileCommand& command : fileCommands()) names.push_back(command.name);
  }
  for (const std::string& name : names) {
    if (commandNamed(name) == nullptr) return usage();
  }

  prctl(PR_SET_CHILD_SUBREAPER, 1);
  zentab::test::TempDir scratch;
  Workspace work{keep.empty() ? scratch.path() : keep};
  std::filesystem::create_directories(work.root);
  std::string why;
  auto killer = chooseKillMethod(method, std::filesystem::read_symlink("/proc/self/exe"),
                                 ZENTAB_KILLPOINT_SHIM, work.root, why);
  if (!killer) {
    std::cerr << "killpoint: no way to kill a run at a file call here: " << why << "\n";
    return 2;
  }
  std::cout << "killpoint: killing with " << killer->name() << "\n" << std::flush;

  bool passed = true;
  for (const std::string& name : names) {
    const FileCommand& command = *commandNamed(name);
    auto start = std::chrono::steady_clock::now();
    SweepFigures figures = sweep(command, *killer, std::filesystem::read_symlink("/proc/self/exe"),
                                 work, options, std::cout);
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << command.name << ": " << command.what << "\n  ";
    if (!figures.why.empty()) {
      std::cout << "could not sweep: " << figures.why << "\n";
    } else {
      std::cout << figures.tried << " of " << figures.points << " kill points tried, "
                << figures.states << " states, " << figures.lost << " lost, " << figures.halfDone
                << " half done unreported, " << figures.unreached << " not reached, "
                << figures.failedRuns << " next runs failed (" << static_cast<int>(seconds)
                << " s)\n";
    }
    std::cout << std::flush;
    passed = passed && figures.passed();
  }
  return passed ? 0 : 1;
}
