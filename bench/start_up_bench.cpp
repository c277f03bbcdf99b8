// Start-up with 100 replies among 10,000 other files in the response directory, up to the
// drawn list screen, against `ls -l | sort` of the same directory, in the same run and turn by
// turn. The goal is a ratio of at most 1.2.
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_flow.h"
#include "base/environment.h"
#include "bench_support.h"
#include "browse/list_screen.h"
#include "console/console.h"
#include "console/script_device.h"
#include "dosfs/dos_file_system.h"
#include "program/program.h"
#include "program/program_rig.h"
#include "shell/command_shell.h"

extern char** environ;

namespace zentab {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kReplies = 100;
constexpr int kOthers = 10000;
constexpr int kTurns = 11;

void writeFiles(const fs::path& root) {
  fs::create_directories(root / "UP");
  fs::create_directories(root / "TMP");
  fs::create_directories(root / "PAD");
  std::ofstream(root / "ZENTAB2.CFG", std::ios::binary)
      << "FEPON:\r\n\r\nFEPOFF:\r\n\r\nUPDIR:\r\nB:\\UP\r\nUPEXT:\r\nTXT\r\nPADDIR:\r\nB:\\PAD\r\n"
         "PADNAME:\r\nUPLOAD.PAD\r\nCPCMD:\r\nCOPY\r\nEDITOR:\r\nvi\r\nMENU:\r\nmenu1\r\n1\r\n"
         "News\r\nNEWS\r\nlabel,ABC 5\r\n\r\nmenuE\r\n";
  char name[16];
  for (int i = 1; i <= kReplies; ++i) {
    std::snprintf(name, sizeof name, "ABC%05d.UP", i);
    std::ofstream(root / "UP" / name, std::ios::binary) << "#" << i << " subject\r\ntext\r\n";
  }
  for (int i = 1; i <= kOthers; ++i) {
    std::snprintf(name, sizeof name, "OTH%05d.DAT", i);
    std::ofstream(root / "UP" / name, std::ios::binary) << "other file\r\n";
  }
}

double startUpOnce(const fs::path& root) {
  Environment environment;
  environment.set("ZENTAB_DRIVE_B", root.string());
  environment.set("TMP", "B:\\TMP\\");
  auto start = Clock::now();
  ProgramRig<ScriptDevice> rig(environment, root);
  rig.device.addKey("\x1B");  // leaves the list screen once it is drawn
  Program& program = rig.program;
  rig.console.takeConsole();
  if (startUp(program) != Step::EnterListScreen || program.files.size() != kReplies) {
    throw std::runtime_error("the replies are not listed");
  }
  enterListScreen(program);
  return msSince(start);
}

double listAndSort(const fs::path& root) {
  std::string line = "ls -l '" + (root / "UP").string() + "' | sort >/dev/null";
  char shell[] = "sh";
  char dashC[] = "-c";
  char* argv[] = {shell, dashC, line.data(), nullptr};
  auto start = Clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, "sh", nullptr, nullptr, argv, environ) != 0) {
    throw std::runtime_error("cannot start sh");
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("ls failed");
  return msSince(start);
}

int run() {
  ScratchDir dir;
  writeFiles(dir.path());
  std::vector<double> zentab;
  std::vector<double> peer;
  for (int turn = 0; turn < kTurns; ++turn) {
    zentab.push_back(startUpOnce(dir.path()));
    peer.push_back(listAndSort(dir.path()));
  }
  // The median is the figure; the best turns show what is left when the machine is busy.
  std::printf("%-34s %10s %10s %8s %12s\n", "benchmark", "zentab ms", "ls ms", "ratio",
              "best ratio");
  std::printf("%-34s %10.1f %10.1f %8.2f %12.2f\n", "start-up, 100 among 10,000 files",
              median(zentab), median(peer), median(zentab) / median(peer),
              best(zentab) / best(peer));
  return 0;
}

}  // namespace
}  // namespace zentab

int main() {
  return zentab::run();
}
