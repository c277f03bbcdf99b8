// W in the viewer: edits the shown response file through a working copy in the TMP directory,
// with the input method switched on around the editor, then goes on to the next file.
//
// The first copy is the one command whose outcome matters: when it fails, the working copy in
// TMP may be a stale one from an earlier edit, and running the editor and the copy back would
// put that stale text over the response file. So a failed copy stops the edit, leaves the
// interpreter's message readable until a key is pressed, and shows the same file again. A
// failed copy back is shown the same way: the edited text is then only in the working copy,
// and the user must not take the next file's page for a sign that all went well. Nor may an
// editor that could not be started, or one that ended with an error status, pass for an edit,
// and the editor runs only on a working copy that the first copy has put in TMP.
//
// The commands write their messages into the viewer's text area, which is cleared first so
// that they can be read there rather than over the header.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "base/sjis.h"
#include "browse/text_area.h"
#include "commands/commands.h"
#include "commands/compact_name.h"
#include "console/screen_frame.h"

namespace zentab {
namespace {

// An empty EDITOR: setting means the user's own editor, as Linux programs choose it.
Bytes editorFor(const Program& program) {
  if (!program.settings.editorCommand.empty()) return program.settings.editorCommand;
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    auto value = program.environment.get(variable);
    if (value && !value->empty()) return utf8ToCp932(*value).value_or(*value);
  }
  return "vi";
}

// Whether the copy into TMP is there for the editor, in the TMP directory. A TMP without its
// final separator glues the directory's name to the file's, so the editor would start on an
// empty file elsewhere and the copy back put the user's text beside the reply, not over it.
bool workingCopyReady(const Program& program, const Bytes& workingCopy) {
  namespace fs = std::filesystem;
  const Bytes& tmpDir = program.settings.tmpDir;
  auto copy = program.fs.findHostPath(workingCopy);
  auto directory = tmpDir.empty() ? std::optional<fs::path>(program.fs.currentDirectory())
                                  : program.fs.findHostPath(tmpDir);
  std::error_code ignored;
  return copy && directory && fs::is_regular_file(*copy, ignored) &&
         fs::equivalent(copy->parent_path(), *directory, ignored);
}

Step showAgainAfterKey(Program& program) {
  Console& console = program.console;
  if (console.screen().cursorColumn() != 1) console.printLine("");
  console.print(sjis("何かキーを押してください"));
  program.lastKey = waitForKey(console);
  console.clearScreen();
  showHeader(console, program.settings.title);
  return Step::OpenCurrentFile;
}

Step showAgainAfterKey(Program& program, const Bytes& why) {
  if (program.console.screen().cursorColumn() != 1) program.console.printLine("");
  program.console.printLine(why);
  return showAgainAfterKey(program);
}

}  // namespace

Step editFile(Program& program) {
  const Settings& settings = program.settings;
  CommandShell& shell = program.shell;
  Bytes name = compactName(program.files[static_cast<size_t>(program.state.current)]);
  Bytes workingCopy = settings.tmpDir + name;
  const Bytes copyIn =
      settings.copyCommand + " " + settings.upDir + "\\" + name + " " + settings.tmpDir;
  const Bytes editLine = editorFor(program) + " " + workingCopy;
  const Bytes copyBack = settings.copyCommand + " " + workingCopy + " " + settings.upDir;
  clearRows(program.console, 4, 24);
  program.console.locate(4, 1);
  program.console.setColor(7);
  // A line too long to run would stop the program halfway, the edited text left behind in
  // TMP where the next edit's first copy overwrites it: all lines must fit before any runs.
  for (const Bytes* line :
       {&copyIn, &settings.fepOnCommand, &editLine, &settings.fepOffCommand, &copyBack}) {
    shell.refuseOverlong(*line);
  }

  if (shell.runCommand(copyIn) != 0) return showAgainAfterKey(program);
  if (!workingCopyReady(program, workingCopy)) {
    return showAgainAfterKey(program, sjis("作業用のコピー ") + workingCopy +
                                          sjis(" が TMP のディレクトリにありません。"));
  }
  if (!settings.fepOnCommand.empty()) shell.runCommand(settings.fepOnCommand);
  int edited = shell.runCommand(editLine);
  if (!settings.fepOffCommand.empty()) shell.runCommand(settings.fepOffCommand);
  // An editor that fails or is killed may have left half a file, and one that the user leaves
  // with an error status (vi's :cq) means to drop the edit: either way the reply stays. The
  // interpreter has already said why a program that never ran did not.
  if (edited != 0) {
    if (edited == CommandShell::kProgramNotFound || edited == CommandShell::kProgramNotStarted) {
      return showAgainAfterKey(program);
    }
    return showAgainAfterKey(program, sjis("エディタが終了コード ") + std::to_string(edited) +
                                          sjis(" で終わったので、書き戻しません。"));
  }
  if (shell.runCommand(copyBack) != 0) return showAgainAfterKey(program);

  auto next = static_cast<size_t>(program.state.current) + 1;
  program.state.current = next < program.files.size() && !program.files[next].empty()
                              ? static_cast<std::int16_t>(next)
                              : 0;
  program.console.clearScreen();
  showHeader(program.console, settings.title);
  return Step::OpenCurrentFile;
}

}  // namespace zentab
