// R on the list or in the viewer: renames every working file of the response directory to the
// upload extension in one command line, after a question. The scan that decides whether there
// is anything to rename also serves the PAD command and steers the list build's message.
#include "base/sjis.h"
#include "browse/file_list.h"
#include "commands/commands.h"

namespace zentab {
namespace {

Step back(const Program& program) {
  return program.state.lastViewPage < 0 ? Step::EnterListScreen : Step::OpenCurrentFile;
}

}  // namespace

void scanForUpExt(Program& program) {
  program.upExtPending = false;
  for (const Bytes& entry : program.files) {
    if (containsText(entry, program.settings.upExt)) {
      program.upExtPending = true;
      return;
    }
    if (entry.empty()) return;
  }
}

Step upExtRewrite(Program& program) {
  scanForUpExt(program);
  if (!program.upExtPending) return back(program);
  program.prompt.promptYesText = sjis("アップ用拡張子に書き換えますか？ ([y]/n)");
  program.prompt.promptNoText = sjis("アップ用拡張子に書き換えますか？ (y/[n])");
  askYesNo(program.console, program.prompt, program.lastKey);
  if (program.prompt.answer != "Yes") return back(program);

  program.shell.runCommand("REN " + program.settings.upDir + "\\*." + program.settings.upExt +
                           " *.UP");
  if (!buildFileList(program)) return Step::EndProgram;
  return Step::AskQuit;
}

}  // namespace zentab
