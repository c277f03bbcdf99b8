// For zentab --check-terminal: asks the process's terminal (/dev/tty), outside the screens,
// how wide it draws the East Asian ambiguous characters.
#pragma once

#include <string>

namespace zentab {

struct WidthAnswer {
  std::string problem;  // why the terminal could not be asked; empty when it was
  int width = 0;        // 1 or 2; 0 when no answer came in time
};

WidthAnswer askTerminalWidth(int timeoutMs);

}  // namespace zentab
