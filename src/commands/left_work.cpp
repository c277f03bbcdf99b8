#include "commands/left_work.h"

#include <filesystem>
#include <vector>

#include "base/sjis.h"
#include "browse/reply_file.h"
#include "browse/text_area.h"
#include "commands/edit/edit_screen.h"
#include "commands/edit/pending_edits.h"
#include "commands/reply_journal.h"
#include "commands/trash_reply.h"
#include "commands/undo_delete.h"
#include "console/screen_frame.h"
#include "console/screen_layout.h"
#include "dosfs/dos_name.h"
#include "process/ending_signals_held.h"

namespace zentab {
namespace {

enum class StepState { kToDo, kDone, kChanged };

std::optional<FileIdentity> replyIdentity(const Program& program, const Bytes& name) {
  auto host = ReplyFile(program, name).host();
  return host ? identityOf(*host) : std::nullopt;
}

// A step is to do while its file is still there under its old name as the journal knew it, and
// done when that file bears its new name. A delete is done once its name gives another file:
// a later rename may have put one there, and no other file is ever deleted in its stead.
// Anything else was changed behind the run's back.
StepState stateOf(const Program& program, const JournalStep& step) {
  const bool known = step.identity != FileIdentity{};
  auto source = replyIdentity(program, step.name);
  const bool sourceAsKnown = source && (!known || *source == step.identity);
  if (step.act == JournalStep::Act::kDelete) {
    return sourceAsKnown && known ? StepState::kToDo : StepState::kDone;
  }
  auto target = replyIdentity(program, step.newName);
  if (known && target && *target == step.identity) return StepState::kDone;
  if (sourceAsKnown) return StepState::kToDo;
  return known ? StepState::kChanged : StepState::kDone;
}

// Where no key can come (zentab --pad has no keyboard), what was said is not waited for.
void heardOut(Program& program) {
  if (!program.console.device().keysEnded()) pressAnyKey(program);
}

ReplyChange changeOf(const JournalStep& step) {
  return step.act == JournalStep::Act::kDelete ? ReplyChange::deleted(step.name)
                                               : ReplyChange::renamed(step.name, step.newName);
}

// Carries out the journal's steps left to do, its replies' pending edits with them, and
// removes the journal, all under held signals; the replies changed behind the run's back,
// which it leaves as they are.
std::vector<Bytes> finishSteps(Program& program, const ReplyJournal& journal,
                               const std::filesystem::path& directory) {
  std::vector<Bytes> left;
  EndingSignalsHeld held;
  const PendingEdits pending(program);
  for (const JournalStep& step : journal.steps) {
    StepState state = stateOf(program, step);
    if (state == StepState::kChanged) {
      left.push_back(step.name);
      continue;
    }
    // Only the trash takes a reply: a delete left to do is never done here. One done (the
    // reply in the trash) may still have its pending edit to send after it.
    if (step.act == JournalStep::Act::kDelete) {
      if (state != StepState::kDone) continue;
      finishMovedDelete(program, step.name);
    } else if (state == StepState::kToDo &&
               program.shell.runCommand(renameLine(step, program.settings.upDir)) != 0) {
      continue;
    }
    // A step done already still has its pending edit to take along, if the kill came first.
    for (const Bytes& note : pending.replyChanged(changeOf(step))) sayLine(program.console, note);
  }
  removeJournal(directory);
  return left;
}

void sayWhatWasFinished(Console& console, const ReplyJournal& journal,
                        const std::vector<Bytes>& left) {
  const char* what = journal.command == ReplyJournal::Command::kDelete
                         ? "削除とファイル番号の付け替え"
                         : "アップ用拡張子への書き換え";
  if (left.empty()) {
    sayLine(console,
            sjis("前回の") + sjis(what) + sjis("が途中で終わっていたので、残りを済ませました。"));
    return;
  }
  sayLine(console, sjis("前回の") + sjis(what) +
                       sjis("が途中で終わっていました。残りのうち、記録と違う次のファイルはその"
                            "ままにしました:"));
  for (const Bytes& name : left) sayLine(console, "  " + name);
}

}  // namespace

bool finishLeftWork(Program& program) {
  auto directory = program.fs.findHostPath(program.settings.upDir);
  if (!directory || !journalExists(*directory)) return false;
  Console& console = program.console;
  startTextArea(console);
  auto journal = readJournal(*directory);
  if (!journal) {
    sayLine(console, sjis("前回の作業が途中で終わっていたかもしれませんが、その記録 ") +
                         utf8ToCp932(journalPath(*directory).string()).value_or("") +
                         sjis(" が読めません。ファイルを確かめてください。"));
  } else {
    if (journal->command == ReplyJournal::Command::kUndo) {
      LeftUndo undo = finishLeftUndo(program, *journal);
      removeJournal(*directory);
      sayLine(console,
              undo.finished
                  ? sjis("前回の削除の取り消しが途中で終わっていたので、残りを済ませました。")
                  : sjis("前回の削除の取り消しが途中で終わっていました。"));
      for (const Bytes& line : undo.notice) sayLine(console, line);
      pressAnyKey(program);
      return true;
    }
    // A reply still there as it was never went into the trash, and no rename came before it:
    // the delete changed nothing, and only its reservation in the trash is given up.
    const bool deleteNotBegun = journal->command == ReplyJournal::Command::kDelete &&
                                !journal->steps.empty() &&
                                stateOf(program, journal->steps.front()) == StepState::kToDo;
    if (deleteNotBegun) {
      giveUpUnmovedDelete(program, journal->steps.front().name);
      removeJournal(*directory);
      sayLine(console, sjis("前回の削除は ") + trimDosPart(journal->steps.front().name) +
                           sjis(" をゴミ箱に移す前に止まっていたので、何も変えていません。"));
      heardOut(program);
      return true;
    }
    sayWhatWasFinished(console, *journal, finishSteps(program, *journal, *directory));
  }
  removeJournal(*directory);
  heardOut(program);
  return true;
}

}  // namespace zentab
