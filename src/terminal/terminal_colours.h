// The machine's colour numbers on the terminal's colours, for the cells ncurses paints and for
// those the program's own writer sends: both must show a cell alike.
#pragma once

// Without it curses' function-like macros (scroll, clear, ...) would take the console's names.
#ifndef NCURSES_NOMACROS
#define NCURSES_NOMACROS
#endif
#include <curses.h>

#include <array>

#include "terminal/shown_screen.h"

namespace zentab {

// The terminal colour of a cell: text colours 0-7 (blue, red, ... in the machine's order) or
// the graphics plane's, which number the same colours otherwise.
inline short terminalColourOf(const ShownCell& cell) {
  constexpr std::array<short, 8> kText = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                          COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  constexpr std::array<short, 8> kGraphics = {COLOR_BLACK, COLOR_BLUE, COLOR_RED,    COLOR_MAGENTA,
                                              COLOR_GREEN, COLOR_CYAN, COLOR_YELLOW, COLOR_WHITE};
  return cell.graphics ? kGraphics[cell.colour & 7u] : kText[cell.colour & 7u];
}

}  // namespace zentab
