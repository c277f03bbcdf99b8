// Writing the upload PAD of 100 replies of 1 MiB each, against `cat` of the same files into one
// file followed by an fsync, in the same run and turn by turn, so that the ratio holds on a
// shared, noisy machine. The goal is a ratio of at most 1.3.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/environment.h"
#include "bench_support.h"
#include "browse/file_list.h"
#include "commands/commands.h"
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
constexpr std::size_t kReplyBytes = 1024 * 1024;
constexpr int kTurns = 11;

// A reply of everyday lines: a first line with its number, then text lines ended by CR LF.
std::vector<fs::path> writeReplies(const fs::path& directory) {
  std::vector<fs::path> paths;
  for (int i = 1; i <= kReplies; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "ABC%05d.UP", i);
    std::string body = "#" + std::to_string(1000 + i) + " subject line\r\n";
    for (int line = 0; body.size() < kReplyBytes; ++line) {
      body += "line " + std::to_string(line) + " of an ordinary reply, in plain text" +
              std::string(static_cast<std::size_t>(line % 40), 'x') + "\r\n";
    }
    body.resize(kReplyBytes - 2);
    body += "\r\n";
    paths.push_back(directory / name);
    std::ofstream(paths.back(), std::ios::binary) << body;
  }
  return paths;
}

double catAndSync(const std::vector<fs::path>& replies, const fs::path& target) {
  auto start = Clock::now();
  int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) throw std::runtime_error("cannot open the cat output");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  std::vector<std::string> words = {"cat"};
  for (const fs::path& reply : replies) words.push_back(reply.string());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, "cat", &actions, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start cat");
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(child, &status, 0);
  if (::fsync(out) != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("cat failed");
  }
  ::close(out);
  return msSince(start);
}

int run() {
  ScratchDir dir;
  for (const char* folder : {"UP", "PAD", "TMP", "CAT"})
    fs::create_directories(dir.path() / folder);
  std::vector<fs::path> replies = writeReplies(dir.path() / "UP");
  Environment environment;
  environment.set("ZENTAB_DRIVE_B", dir.path().string());
  ProgramRig<ScriptDevice> rig(environment, dir.path());
  Program& program = rig.program;
  program.settings.upDir = "B:\\UP";
  program.settings.upExt = "TXT";
  program.settings.padDir = "B:\\PAD";
  program.settings.padName = "UPLOAD.PAD";
  program.settings.tmpDir = "B:\\TMP\\";
  program.boards.blocks[0].boardName = "NEWS";
  program.boards.blocks[0].items[0] = {"ABC", "5"};
  if (!buildFileList(program) || program.files.size() != kReplies) {
    std::fprintf(stderr, "the replies are not listed\n");
    return 1;
  }

  std::vector<double> pad;
  std::vector<double> cat;
  for (int turn = 0; turn < kTurns; ++turn) {
    rig.device.addKey("\r");  // Yes to the question
    auto start = Clock::now();
    if (uploadPad(program) != Step::AskQuit) {
      std::fprintf(stderr, "the PAD was not written\n");
      return 1;
    }
    pad.push_back(msSince(start));
    cat.push_back(catAndSync(replies, dir.path() / "CAT" / "ALL.TXT"));
  }
  // The median is the figure; the best turns show what is left when the machine is busy.
  std::printf("%-34s %10s %10s %8s %12s\n", "benchmark", "zentab ms", "cat ms", "ratio",
              "best ratio");
  std::printf("%-34s %10.1f %10.1f %8.2f %12.2f\n", "PAD of 100 replies of 1 MiB", median(pad),
              median(cat), median(pad) / median(cat), best(pad) / best(cat));
  return 0;
}

}  // namespace
}  // namespace zentab

int main() {
  return zentab::run();
}
