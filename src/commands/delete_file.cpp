// K in the viewer: moves the shown response file into the desktop's trash after a question
// and renames the later files of its series so that their running numbers close the gap. The
// renames work from the list as it was before the deletion; the list is rebuilt only after all
// of them, so that it shows what the interpreter really did. Nothing is ever unlinked: where no
// trash can take the reply, nothing changes and the screen says why.
#include <span>
#include <vector>

#include "base/failure.h"
#include "base/sjis.h"
#include "browse/compact_name.h"
#include "browse/file_list.h"
#include "browse/reply_file.h"
#include "commands/commands.h"
#include "commands/edit/pending_edits.h"
#include "commands/notice.h"
#include "commands/renumber.h"
#include "commands/trash_reply.h"
#include "dosfs/host_errors.h"
#include "process/ending_signals_held.h"

namespace zentab {

Step deleteFile(Program& program) {
  BrowseState& state = program.state;
  const Bytes& entry = program.files[static_cast<size_t>(state.current)];
  Bytes shownName = leftText(entry, 12);
  program.prompt.promptYesText = shownName + sjis("を削除しますか？ ([y]/n)");
  program.prompt.promptNoText = shownName + sjis("を削除しますか？ (y/[n])");
  askYesNo(program.console, program.prompt, program.lastKey);
  if (program.prompt.answer != "Yes") return Step::ShowViewerPage;

  const Bytes deletedName = compactName(entry);
  std::vector<Bytes> renameLines;
  std::span<const Bytes> listed(program.files.data(), static_cast<size_t>(program.fileCount));
  const std::vector<Rename> renames =
      renumberAfterDelete(listed, static_cast<size_t>(state.current));
  for (const Rename& rename : renames) {
    renameLines.push_back("REN " + ReplyFile(program, rename.oldName).dosPath() + " " +
                          rename.newName);
  }
  // A rename line too long to run would stop the program with the gap open, so every line
  // must fit before the file goes.
  for (const Bytes& line : renameLines) program.shell.refuseOverlong(line);

  std::optional<PreparedDelete> prepared;
  try {
    prepared.emplace(program, deletedName, renames);
  } catch (const Failure& failure) {
    // No trash, or no record for U: then nothing is deleted at all.
    showNotice(program,
               {shownName + sjis(" を削除できません（何も削除せず、番号もそのままです）。"),
                failure.message(), failure.where()});
    return Step::ShowViewerPage;
  }

  int notMoved = 0;
  Bytes trash;
  {
    // A signal between the delete and the last rename would leave a gap in the series.
    EndingSignalsHeld held;
    notMoved = prepared->moveReply();
    const PendingEdits pending(program);
    if (notMoved != 0) {
      const auto trashDirectory = prepared->record().trash.file.parent_path().parent_path();
      trash = utf8ToCp932(trashDirectory.string()).value_or(trashDirectory.string());
      prepared.reset();
    } else {
      // The pending edit went into the trash with the reply; whatever could not is given up.
      pending.replyChanged(ReplyChange::deleted(deletedName));
      program.console.locate(5, 1);
      program.console.setColor(7);
      program.console.printLine(sjis("ファイル番号を付け替えています。 "));
      // A pending edit in TMP is renamed with its reply.
      for (size_t index = 0; index < renameLines.size(); ++index) {
        if (program.shell.runCommand(renameLines[index]) == 0) {
          pending.replyChanged(
              ReplyChange::renamed(renames[index].oldName, renames[index].newName));
        }
      }
    }
  }
  if (notMoved != 0) {
    showNotice(program, {shownName + sjis(" を削除できません。ゴミ箱 ") + trash +
                             sjis(" に移せないからです。"),
                         errorMessage(errorNumberFor(notMoved, HostAct::kRename))});
    return Step::ShowViewerPage;
  }

  if (!buildFileList(program)) {
    // The program ends without a reply to show, so U cannot be pressed: say where it went and
    // how it comes back (the next start offers U).
    program.console.printLine(shownName +
                              sjis(" はゴミ箱にあります（次に起動すると元に戻せます）。"));
    return Step::EndProgram;
  }
  if (program.fileCount < kFileSlots) program.files[static_cast<size_t>(program.fileCount)].clear();
  // Normally the list is one shorter and only a deleted last file moves the cursor back; files
  // that vanished behind the program's back may have shortened it further.
  if (state.current >= program.fileCount) {
    state.current = static_cast<std::int16_t>(program.fileCount - 1);
  }
  state.savedPage = static_cast<std::int16_t>(state.current / 20);
  state.savedRow = static_cast<std::int16_t>(state.current % 20);
  return Step::EnterListScreen;
}

}  // namespace zentab
