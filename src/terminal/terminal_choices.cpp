/*
 * Reads two environment variables and hands their text, null when unset, to a parser that itself
 * never touches the environment.
 */
#include "terminal/terminal_choices.h"

#include <cstdlib>
#include <cstring>

namespace zentab {

TerminalChoices TerminalChoices::from(const char* ambiguousWidth, const char* mouse) {
  TerminalChoices choices;
  // The whole text must match: "01" or "1 " leaves the width at 0.
  if (ambiguousWidth != nullptr && std::strcmp(ambiguousWidth, "1") == 0)
    choices.ambiguousWidth = 1;
  if (ambiguousWidth != nullptr && std::strcmp(ambiguousWidth, "2") == 0)
    choices.ambiguousWidth = 2;
  // Unset, empty or "00" all keep the mouse on.
  choices.mouse = mouse == nullptr || std::strcmp(mouse, "0") != 0;
  return choices;
}

TerminalChoices TerminalChoices::fromEnvironment() {
  return from(std::getenv("ZENTAB_AMBIGUOUS_WIDTH"), std::getenv("ZENTAB_MOUSE"));
}

}  // namespace zentab
