// K in the viewer: moves the shown response file into the desktop's trash after a question
// and renames the later files of its series so that their running numbers close the gap. The
// renames work from the list as it was before the deletion; the list is rebuilt only after all
// of them, so that it shows what the interpreter really did. Nothing is ever unlinked: where no
// trash can take the reply, nothing changes and the screen says why.
//
// Another ZENTAB may be at work on the same directory: the command holds the directory's lock
// from the answer to the last rename, and deletes only when the name still gives the very file
// that was shown. A journal of the steps is in place before the first, so that a run killed
// halfway leaves the rest to the next run.
#include <filesystem>
#include <span>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/sjis.h"
#include "browse/file_list.h"
#include "browse/reply_file.h"
#include "commands/commands.h"
#include "commands/edit/edit_failure.h"
#include "commands/edit/edit_screen.h"
#include "commands/edit/pending_edits.h"
#include "commands/notice.h"
#include "commands/renumber.h"
#include "commands/reply_directory_lock.h"
#include "commands/reply_journal.h"
#include "commands/trash_reply.h"
#include "console/screen_layout.h"
#include "dosfs/host_errors.h"
#include "process/ending_signals_held.h"
#include "program/list_entry.h"

namespace zentab {
namespace {

// The file a reply's name gives now; an empty identity where it gives none.
FileIdentity identityNow(const Program& program, const Bytes& name) {
  auto host = ReplyFile(program, name).host();
  return host ? identityOf(*host).value_or(FileIdentity{}) : FileIdentity{};
}

// Renames the later files of the series by the journal's rename lines, the pending edits of
// the deleted reply and of each renamed one with them; the notes on the edits that did not
// follow.
std::vector<Bytes> renumberSeries(Program& program, const ReplyJournal& journal,
                                  const PendingEdits& pending, const Bytes& deletedName) {
  std::vector<Bytes> notes = pending.replyChanged(ReplyChange::deleted(deletedName));
  program.console.locate(kTextTop + 1, 1);
  program.console.setColor(palette::kText);
  program.console.printLine(sjis("ファイル番号を付け替えています。 "));
  for (size_t index = 1; index < journal.steps.size(); ++index) {
    const JournalStep& step = journal.steps[index];
    if (program.shell.runCommand(renameLine(step, program.settings.upDir)) != 0) continue;
    for (Bytes& note : pending.replyChanged(ReplyChange::renamed(step.name, step.newName))) {
      notes.push_back(std::move(note));
    }
  }
  return notes;
}

}  // namespace

Step deleteFile(Program& program) {
  BrowseState& state = program.state;
  const ListEntry entry = program.files.at(state.current);
  Bytes shownName = leftText(entry.line(), 12);
  if (!askQuestion(program.console, program.prompt, program.lastKey,
                   shownName + sjis("を削除しますか？"))) {
    return Step::ShowViewerPage;
  }

  const ReplyFile deleted(program, entry.compactName());
  ReplyJournal journal;
  journal.steps.push_back({JournalStep::Act::kDelete, deleted.name(), {}, {}});
  const std::vector<Rename> renames =
      renumberAfterDelete(program.files.entries(), static_cast<size_t>(state.current));
  for (const Rename& rename : renames) {
    journal.steps.push_back({JournalStep::Act::kRename, rename.oldName, rename.newName, {}});
  }
  // A rename line too long to run would stop the program with the gap open, so every line
  // must fit before the file goes.
  for (size_t index = 1; index < journal.steps.size(); ++index) {
    program.shell.refuseOverlong(renameLine(journal.steps[index], program.settings.upDir));
  }

  ReplyDirectoryLock lock = lockReplyDirectory(program);
  if (!lock.lock) {
    sayWhyNot(program, lock.why);
    return Step::ShowViewerPage;
  }
  if (lock.finishedLeftWork) return showRebuiltList(program);
  // Another ZENTAB may have renamed or replaced it since: its name would give another reply.
  const FileIdentity shown = program.messageLines.identity.value_or(FileIdentity{});
  if (identityNow(program, deleted.name()) != shown || shown == FileIdentity{}) {
    sayWhyNot(program, deleted.dosPath() +
                           sjis(" は表示したときのファイルではなくなっているので、削除しません。"));
    return showRebuiltList(program);
  }

  std::optional<PreparedDelete> prepared;
  try {
    prepared.emplace(program, deleted.name(), renames);
  } catch (const Failure& failure) {
    // No trash, or no record for U: then nothing is deleted at all.
    showNotice(program,
               {shownName + sjis(" を削除できません（何も削除せず、番号もそのままです）。"),
                failure.message(), failure.where()});
    return Step::ShowViewerPage;
  }
  PreparedDelete& ready = *prepared;
  for (JournalStep& step : journal.steps) step.identity = identityNow(program, step.name);
  // A reply directory gone meanwhile is a journal that cannot be written.
  std::filesystem::path upDirectory;
  if (auto failed = failureOf([&] {
        upDirectory = program.fs.hostPath(program.settings.upDir);
        writeJournal(upDirectory, journal);
      })) {
    sayWhyNot(program, sjis("作業の記録を書けないので、削除しません: ") + failed->message());
    return Step::ShowViewerPage;
  }

  int notMoved = 0;
  Bytes trash;
  std::vector<Bytes> notes;
  {
    // A signal between the delete and the last rename would leave a gap in the series.
    EndingSignalsHeld held;
    notMoved = ready.moveReply();
    // A pending edit in TMP goes with its reply: into the trash with it (or set aside where it
    // could not follow), renamed with it.
    const PendingEdits pending(program);
    if (notMoved != 0) {
      const auto trashDirectory = ready.record().trash.file.parent_path().parent_path();
      trash = utf8ToCp932(trashDirectory.string()).value_or(trashDirectory.string());
      prepared.reset();
    } else {
      notes = renumberSeries(program, journal, pending, deleted.name());
    }
    removeJournal(upDirectory);
  }
  lock.lock.reset();
  if (notMoved != 0) {
    showNotice(program, {shownName + sjis(" を削除できません。ゴミ箱 ") + trash +
                             sjis(" に移せないからです。"),
                         errorMessage(errorNumberFor(notMoved, HostAct::kRename))});
    return Step::ShowViewerPage;
  }
  if (!notes.empty()) {
    for (const Bytes& note : notes) sayLine(program.console, note);
    pressAnyKey(program);
  }
  if (!buildFileList(program)) {
    // The program ends without a reply to show, so U cannot be pressed: say where it went and
    // how it comes back (the next start offers U).
    program.console.printLine(shownName +
                              sjis(" はゴミ箱にあります（次に起動すると元に戻せます）。"));
    return Step::EndProgram;
  }
  // Normally the list is one shorter and only a deleted last file moves the cursor back; files
  // that vanished behind the program's back may have shortened it further.
  state.returnToListAt(program.files.size());
  return Step::EnterListScreen;
}

}  // namespace zentab
