// W in the viewer: edits the shown response file through a working copy in the TMP directory,
// with the input method switched on around the editor, then goes on to the next file.
//
// The first copy is the one command whose outcome matters: when it fails, the working copy in
// TMP may be a stale one from an earlier edit, and running the editor and the copy back would
// put that stale text over the response file. So a failed copy stops the edit, leaves the
// interpreter's message readable until a key is pressed, and shows the same file again. A
// failed copy back is shown the same way: the edited text is then only in the working copy,
// and the user must not take the next file's page for a sign that all went well. Nor may an
// editor that could not be started pass for an edit.
//
// The commands write their messages into the viewer's text area, which is cleared first so
// that they can be read there rather than over the header.
#include "app/sjis.h"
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

Step showAgainAfterKey(Program& program) {
  Console& console = program.console;
  if (console.screen().cursorColumn() != 1) console.printLine("");
  console.print(sjis("何かキーを押してください"));
  program.lastKey = waitForKey(console);
  console.clearScreen();
  showHeader(console, program.settings.title);
  return Step::OpenCurrentFile;
}

}  // namespace

Step editFile(Program& program) {
  const Settings& settings = program.settings;
  CommandShell& shell = program.shell;
  Bytes name = compactName(program.files[static_cast<size_t>(program.state.current)]);
  Bytes workingCopy = settings.tmpDir + name;
  clearRows(program.console, 4, 24);
  program.console.locate(4, 1);
  program.console.setColor(7);

  if (shell.runCommand(settings.copyCommand + " " + settings.upDir + "\\" + name + " " +
                       settings.tmpDir) != 0) {
    return showAgainAfterKey(program);
  }
  if (!settings.fepOnCommand.empty()) shell.runCommand(settings.fepOnCommand);
  int edited = shell.runCommand(editorFor(program) + " " + workingCopy);
  if (!settings.fepOffCommand.empty()) shell.runCommand(settings.fepOffCommand);
  if (edited == CommandShell::kProgramNotFound || edited == CommandShell::kProgramNotStarted) {
    return showAgainAfterKey(program);
  }
  if (shell.runCommand(settings.copyCommand + " " + workingCopy + " " + settings.upDir) != 0) {
    return showAgainAfterKey(program);
  }

  auto next = static_cast<size_t>(program.state.current) + 1;
  program.state.current = next < program.files.size() && !program.files[next].empty()
                              ? static_cast<std::int16_t>(next)
                              : 0;
  program.console.clearScreen();
  showHeader(program.console, settings.title);
  return Step::OpenCurrentFile;
}

}  // namespace zentab
