// The key sequences that the terminal entry defines (and ncurses would recognise), for the
// program's own decoding of the input.
#pragma once

#include <vector>

#include "terminal/input_decoder.h"

namespace zentab {

// Every sequence ncurses has bound to a key code, its extended keys included, but the mouse
// report's start, which the decoder reads itself. Call after keypad() and define_key().
std::vector<KeySequence> terminalKeySequences();

}  // namespace zentab
