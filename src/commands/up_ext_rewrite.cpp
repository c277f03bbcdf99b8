// R on the list or in the viewer: renames every working file of the response directory to the
// upload extension in one command line, after a question. The scan that decides whether there
// is anything to rename also serves the PAD command and steers the list build's message.
#include <vector>

#include "base/sjis.h"
#include "browse/file_list.h"
#include "browse/list_entry.h"
#include "browse/reply_file.h"
#include "browse/viewer.h"
#include "commands/commands.h"
#include "commands/edit/pending_edits.h"

namespace zentab {
namespace {

Step back(const Program& program) {
  return program.state.lastViewPage < 0 ? Step::EnterListScreen : Step::OpenCurrentFile;
}

}  // namespace

void scanForUpExt(Program& program) {
  program.upExtPending = false;
  for (const Bytes& entry : program.files) {
    if (isWorkingEntry(entry, program.settings.upExt)) {
      program.upExtPending = true;
      return;
    }
    if (entry.empty()) return;
  }
}

void renameWorkingFiles(Program& program) {
  // The listed working files, so that their pending edits can follow the ones that were renamed.
  std::vector<Bytes> working;
  for (const Bytes& entry : program.files) {
    if (entry.empty()) break;
    if (isWorkingEntry(entry, program.settings.upExt)) working.push_back(entryFileName(entry));
  }
  program.shell.runCommand("REN " + program.settings.upDir + "\\*." + program.settings.upExt +
                           " *.UP");
  const PendingEdits pending(program);
  for (const Bytes& name : working) {
    const Bytes upName = name.substr(0, name.find('.')) + ".UP";
    // A name whose upload form was taken keeps its extension, and its edit stays with it.
    if (!ReplyFile(program, name).exists() && ReplyFile(program, upName).exists()) {
      pending.replyChanged(ReplyChange::renamed(name, upName));
    }
  }
}

Step upExtRewrite(Program& program) {
  scanForUpExt(program);
  if (!program.upExtPending) return back(program);
  program.prompt.promptYesText = sjis("アップ用拡張子に書き換えますか？ ([y]/n)");
  program.prompt.promptNoText = sjis("アップ用拡張子に書き換えますか？ (y/[n])");
  askYesNo(program.console, program.prompt, program.lastKey);
  if (program.prompt.answer != "Yes") return back(program);

  renameWorkingFiles(program);
  if (!buildFileList(program)) return Step::EndProgram;
  return Step::AskQuit;
}

}  // namespace zentab
