/*
 * Writes the edit's messages into the viewer's text area and takes the keys that answer them,
 * leaving a waited-for key in program.lastKey.
 */
#include "commands/edit/edit_screen.h"

#include "commands/edit/editor_choice.h"

#include "base/sjis.h"
#include "console/screen_frame.h"
#include "console/screen_layout.h"

namespace zentab {

Bytes editorFor(const Program& program) {
  return chooseEditor(program.settings.editorCommand, program.environment).command;
}

bool isBlank(const Bytes& text) {
  // Empty text has no such character either, so it is blank too.
  return text.find_first_not_of(" \t") == Bytes::npos;
}

void sayLine(Console& console, const Bytes& line) {
  // Past column 1 something already stands on the line, so it is ended first.
  if (console.screen().cursorColumn() != 1) console.printLine("");
  console.printLine(line);
}

void pressAnyKey(Program& program) {
  Console& console = program.console;
  if (console.screen().cursorColumn() != 1) console.printLine("");
  console.print(sjis("何かキーを押してください"));
  program.lastKey = waitForKey(console);
  console.printLine("");
}

Step showAgainAfterKey(Program& program, const Bytes& why) {
  Console& console = program.console;
  if (!why.empty()) sayLine(console, why);
  if (console.screen().cursorColumn() != 1) console.printLine("");
  console.print(sjis("何かキーを押してください"));
  program.lastKey = waitForKey(console);
  // The wait comes before the clearing, so that `why` can be read.
  console.clearScreen();
  showHeader(console, program.settings.title);
  return Step::OpenCurrentFile;
}

bool askOnRow24(Program& program, const char* question, YesNoStart start) {
  Console& console = program.console;
  // Saved before the question moves the cursor, and restored below; the colour is not restored but
  // set to the text colour.
  int row = console.screen().cursorRow();
  int column = console.screen().cursorColumn();
  const bool yes = askQuestion(console, program.prompt, program.lastKey, sjis(question), start);
  console.setColor(palette::kText);
  console.locate(row, column);
  return yes;
}

}  // namespace zentab
