#include "app/pad_command.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "app/main_flow.h"
#include "app/text_shower.h"
#include "base/failure.h"
#include "base/sjis.h"
#include "browse/file_list.h"
#include "browse/reply_file.h"
#include "browse/viewer.h"
#include "commands/commands.h"
#include "commands/reply_directory_lock.h"
#include "commands/upload_pad.h"
#include "console/console.h"
#include "console/headless_device.h"
#include "dosfs/dos_file_system.h"
#include "program/list_entry.h"
#include "program/program_rig.h"
#include "shell/command_shell.h"

namespace zentab {
namespace {

// The program as the screens hold it, on a device without a terminal.
struct HeadlessProgram : ProgramRig<HeadlessDevice> {
  explicit HeadlessProgram(const CommandLineRun& run)
      : ProgramRig<HeadlessDevice>(run.environment, run.start) {
    console.takeConsole();
  }
};

std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

void readSettings(Program& program) {
  readEnvironmentSettings(program);
  readProgramConfiguration(program);
}

// False (with its line on stderr) when no reply is listed.
bool listReplies(Program& program, const CommandLineRun& run, const TextShower& show) {
  if (buildFileList(program)) return true;
  run.err << "zentab: no response files in " << show(program.settings.upDir) << "\n";
  return false;
}

// The lock as P takes it, finishing what a killed run left half done. The wait for the other
// ZENTAB is on the real clock: its work takes real time, which the headless device's waits
// otherwise skip.
ReplyDirectoryLock lockReplyDirectoryWaiting(HeadlessProgram& headless) {
  headless.device.sleepForReal(true);
  ReplyDirectoryLock lock = lockReplyDirectory(headless.program);
  headless.device.sleepForReal(false);
  return lock;
}

std::vector<Bytes> workingFiles(const Program& program) {
  std::vector<Bytes> names;
  for (const ListEntry& entry : program.files) {
    if (entry.isWorking(program.settings.upExt)) names.push_back(entry.fileName());
  }
  return names;
}

void printSummary(const Program& program, const PadSummary& summary, const TextShower& show,
                  std::ostream& out) {
  std::string where;
  if (auto host = program.fs.findHostPath(summary.padPath)) where = " (" + host->string() + ")";
  out << "Wrote " << show(summary.padPath) << where << ", "
      << counted(summary.size, "byte", "bytes") << "\n";
  for (const PadCount& count : summary.counts) {
    if (count.records == 0) continue;
    out << "  " << padded(show(count.address.boardName + "." + count.address.subBoard), 20)
        << counted(static_cast<std::size_t>(count.records), "record", "records") << "\n";
  }
  out << "  " << padded("total", 20)
      << counted(static_cast<std::size_t>(summary.total), "record", "records") << "\n";
  if (summary.leftOut.empty()) return;
  out << "Left out of the PAD: " << counted(summary.leftOut.size(), "ready reply", "ready replies")
      << "\n";
  for (const LeftOutReply& reply : summary.leftOut) {
    out << "  " << padded(show(reply.name), 13) << leftOutReasonEnglish(reply.reason) << "\n";
  }
}

int padSteps(HeadlessProgram& headless, const CommandLineRun& run, const TextShower& show,
             bool rewrite) {
  Program& program = headless.program;
  readSettings(program);
  const std::string upDir = show(program.settings.upDir);
  // The list is built, renamed and read into the PAD under the reply directory's lock: another
  // ZENTAB renumbering meanwhile would give the PAD a reply twice, or none.
  const ReplyDirectoryLock lock = lockReplyDirectoryWaiting(headless);
  if (!lock.lock && lock.error == EWOULDBLOCK) {
    run.err << "zentab: no PAD written: another ZENTAB is at work in " << upDir
            << "; nothing was changed, try again when it is done\n";
    return 1;
  }
  if (!lock.lock) {
    // A directory that is not there holds no reply, as the list says.
    if (!listReplies(program, run, show)) return 1;
    run.err << "zentab: no PAD written: the reply directory " << upDir << " cannot be locked ("
            << std::strerror(lock.error) << ")\n";
    return 1;
  }
  if (lock.finishedLeftWork) {
    run.err << "zentab: a run killed halfway had left a delete or a rewrite undone in " << upDir
            << "; what the files allowed was finished first\n";
  }
  if (!listReplies(program, run, show)) return 1;
  scanForUpExt(program);
  if (program.upExtPending && rewrite) {
    renameWorkingFiles(program);
    if (!listReplies(program, run, show)) return 1;
    scanForUpExt(program);
  }
  if (program.upExtPending) {
    std::string names;
    for (const Bytes& name : workingFiles(program))
      names += (names.empty() ? "" : ", ") + show(name);
    run.err << "zentab: no PAD written: working files are listed (" << names
            << "); R or --rewrite marks them ready\n";
    return 1;
  }
  const PadOutcome outcome = writeUploadPad(program);
  if (outcome.cut) {
    const ReplyFile reply = ReplyFile::listedAt(program, outcome.cut->index);
    run.err << "zentab: no PAD written: line " << outcome.cut->line << " of "
            << show(reply.dosPath()) << " is \"..\", which would cut the reply there\n";
    return 1;
  }
  printSummary(program, outcome.summary, show, run.out);
  return 0;
}

// A failure ends the command as the error report ends the screens: with its message.
template <typename Steps>
int reportingFailure(const CommandLineRun& run, const TextShower& show, const char* refused,
                     Steps steps) {
  try {
    return steps();
  } catch (const Failure& failure) {
    run.err << "zentab: " << refused << show(failure.message()) << " " << show(failure.where())
            << "\n";
  } catch (const std::bad_alloc&) {
    run.err << "zentab: " << refused << "out of memory\n";
  }
  return 1;
}

}  // namespace

int padCommand(const CommandLineRun& run, bool rewrite) {
  TextShower show(run.codeset);
  HeadlessProgram headless(run);
  return reportingFailure(
      run, show, "no PAD written: ", [&] { return padSteps(headless, run, show, rewrite); });
}

int listCommand(const CommandLineRun& run) {
  TextShower show(run.codeset);
  HeadlessProgram headless(run);
  return reportingFailure(run, show, "", [&] {
    Program& program = headless.program;
    readSettings(program);
    // No reply is an empty list, not a failure.
    if (!listReplies(program, run, show)) return 0;
    for (const ListEntry& entry : program.files) run.out << show(entry.line()) << "\n";
    if (!program.pastTheList.empty()) {
      run.err << "zentab: " << counted(program.pastTheList.size(), "more reply", "more replies")
              << " past the 100 the list holds\n";
    }
    return 0;
  });
}

}  // namespace zentab
