// R on the list or in the viewer: renames every working file of the response directory to the
// upload extension in one command line, after a question. The scan that decides whether there
// is anything to rename also serves the PAD command and steers the list build's message.
//
// The command holds the reply directory's lock while it renames, and a journal of the renames
// it expects is in place before the line runs, so that a run killed halfway leaves the rest
// to the next run.
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "browse/file_list.h"
#include "browse/reply_file.h"
#include "browse/viewer.h"
#include "commands/commands.h"
#include "commands/edit/edit_failure.h"
#include "commands/edit/edit_screen.h"
#include "commands/edit/pending_edits.h"
#include "commands/notice.h"
#include "commands/reply_directory_lock.h"
#include "commands/reply_journal.h"
#include "program/list_entry.h"

namespace zentab {
namespace {

Step back(const Program& program) {
  return program.state.onListScreen() ? Step::EnterListScreen : Step::OpenCurrentFile;
}

// Why each working file kept its name: the interpreter's word went with the list build.
std::vector<Bytes> keptLines(const Program& program, const std::vector<Bytes>& kept) {
  constexpr std::size_t kMostNamed = 14;
  std::vector<Bytes> lines = {sjis("次のファイルはアップ用拡張子に書き換えられませんでした:")};
  const auto directory = ReplyFile(program, kept.front()).directoryHost();
  const bool writable = directory && ::access(directory->c_str(), W_OK) == 0;
  for (std::size_t i = 0; i < kept.size() && i < kMostNamed; ++i) {
    const Bytes& name = kept[i];
    const Bytes upName = name.substr(0, name.find('.')) + ".UP";
    Bytes why = ReplyFile(program, upName).exists() ? upName + sjis(" がすでにあります")
                : writable
                    ? sjis("名前を変えられませんでした")
                    : sjis("ディレクトリ ") + program.settings.upDir + sjis(" に書き込めません");
    lines.push_back("  " + name + "  " + why);
  }
  if (kept.size() > kMostNamed) {
    lines.push_back(sjis("  ほか ") + std::to_string(kept.size() - kMostNamed) + sjis(" 件"));
  }
  return lines;
}

}  // namespace

void scanForUpExt(Program& program) {
  program.upExtPending = false;
  for (const ListEntry& entry : program.files) {
    if (entry.isWorking(program.settings.upExt)) {
      program.upExtPending = true;
      return;
    }
  }
}

std::vector<Bytes> renameWorkingFiles(Program& program, std::vector<Bytes>* notes) {
  // The listed working files, so that their pending edits can follow the ones that were renamed.
  ReplyJournal journal;
  journal.command = ReplyJournal::Command::kRewrite;
  for (const ListEntry& entry : program.files) {
    if (!entry.isWorking(program.settings.upExt)) continue;
    const ReplyFile reply = ReplyFile(program, entry.fileName());
    auto host = reply.host();
    auto identity = host ? identityOf(*host) : std::nullopt;
    journal.steps.push_back({JournalStep::Act::kRename, reply.name(),
                             reply.name().substr(0, reply.name().find('.')) + ".UP",
                             identity.value_or(FileIdentity{})});
  }
  const auto upDirectory = program.fs.hostPath(program.settings.upDir);
  writeJournal(upDirectory, journal);
  program.shell.runCommand("REN " + program.settings.upDir + "\\*." + program.settings.upExt +
                           " *.UP");
  const PendingEdits pending(program);
  std::vector<Bytes> kept;
  for (const JournalStep& step : journal.steps) {
    // A name whose upload form was taken keeps its extension, and its edit stays with it.
    if (!ReplyFile(program, step.name).exists() && ReplyFile(program, step.newName).exists()) {
      for (Bytes& note : pending.replyChanged(ReplyChange::renamed(step.name, step.newName))) {
        if (notes != nullptr) notes->push_back(std::move(note));
      }
    } else if (ReplyFile(program, step.name).exists()) {
      kept.push_back(step.name);
    }
  }
  removeJournal(upDirectory);
  return kept;
}

Step upExtRewrite(Program& program) {
  scanForUpExt(program);
  if (!program.upExtPending) return back(program);
  if (!askQuestion(program.console, program.prompt, program.lastKey,
                   sjis("アップ用拡張子に書き換えますか？"))) {
    return back(program);
  }

  std::vector<Bytes> kept;
  std::vector<Bytes> notes;
  {
    ReplyDirectoryLock lock = lockReplyDirectory(program);
    if (!lock.lock) {
      sayWhyNot(program, lock.why);
      return back(program);
    }
    if (lock.finishedLeftWork) return showRebuiltList(program);
    // Only the journal's write fails before the first rename.
    if (auto failed = failureOf([&] { kept = renameWorkingFiles(program, &notes); })) {
      sayWhyNot(program, sjis("作業の記録を書けないので、書き換えません: ") + failed->message());
      return back(program);
    }
  }
  if (!notes.empty()) {
    for (const Bytes& note : notes) sayLine(program.console, note);
    pressAnyKey(program);
  }
  if (!buildFileList(program)) return Step::EndProgram;
  if (!kept.empty()) showNotice(program, keptLines(program, kept));
  return Step::AskQuit;
}

}  // namespace zentab
