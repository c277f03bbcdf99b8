// What the edit says in the viewer's text area, and the questions it asks on row 24.
#pragma once

#include "base/bytes.h"
#include "console/yes_no_prompt.h"
#include "program/program.h"
#include "program/step.h"

namespace zentab {

// The command line's editor (chooseEditor of editor_choice.h on the program's setting).
Bytes editorFor(const Program& program);

bool isBlank(const Bytes& text);

// One line, on a line of its own.
void sayLine(Console& console, const Bytes& line);
// Waits for a key after what was said, and goes on below it.
void pressAnyKey(Program& program);
// Waits for a key after `why` (if any), then shows the same file again under a fresh header.
Step showAgainAfterKey(Program& program, const Bytes& why = {});

// Asks `question` (UTF-8) as askQuestion does; what is said afterwards goes on where the text
// stood before the question.
bool askOnRow24(Program& program, const char* question, YesNoStart start);

}  // namespace zentab
