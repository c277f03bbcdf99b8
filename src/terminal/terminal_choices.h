// What the user has set for the terminal through the environment.
#pragma once

namespace zentab {

struct TerminalChoices {
  // ZENTAB_AMBIGUOUS_WIDTH: 1 or 2 columns for the East Asian ambiguous characters (○ ─ ①),
  // set without asking the terminal; 0 when it is unset or says neither.
  int ambiguousWidth = 0;
  // ZENTAB_MOUSE=0 leaves the mouse to the terminal (its selection, without Shift).
  bool mouse = true;

  static TerminalChoices fromEnvironment();
  static TerminalChoices from(const char* ambiguousWidth, const char* mouse);
};

}  // namespace zentab
