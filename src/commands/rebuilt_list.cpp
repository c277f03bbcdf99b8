/*
 * Two ways for a command to end: with the file list built anew, or with a message in the text rows
 * that waits for a key.
 */
#include "browse/file_list.h"
#include "browse/text_area.h"
#include "commands/commands.h"
#include "commands/edit/edit_screen.h"
#include "console/screen_frame.h"
#include "console/screen_layout.h"

namespace zentab {

Step showRebuiltList(Program& program) {
  // A false result ends the program before the state is touched.
  if (!buildFileList(program)) return Step::EndProgram;
  program.state.returnToListAt(program.files.size());
  return Step::EnterListScreen;
}

void sayWhyNot(Program& program, const Bytes& why) {
  Console& console = program.console;
  clearRows(console, kTextTop, kTextBottom);
  console.locate(kTextTop + 1, 1);
  console.setColor(palette::kText);
  sayLine(console, why);
  pressAnyKey(program);
}

}  // namespace zentab
