// How the console's cursor goes through a text: where each character lands, when a row ends,
// and what the control bytes do. The screen model follows these rules while it draws; the
// scroll skip follows the same rules without drawing, so the two cannot disagree.
//
// A `Screen` is told what the cursor's path does to the cells:
//   void scroll();                   a line end on the view port's bottom row (or below it)
//   void clearViewPort();            0x0C blanks the view port
//   void single(int row, int column, unsigned char byte);
//   void pair(int row, int column, unsigned char lead, unsigned char trail);
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "base/bytes.h"

namespace zentab {

inline constexpr int kCursorColumns = 80;

// Rows and columns from 1; column 81 stands past the right edge. Row 25 may lie below the
// view port.
struct TextCursor {
  int row = 1;
  int column = 1;
  int top = 1;      // of the view port
  int bottom = 24;  // of the view port
};

inline bool isTabStop(int column) {
  return column >= 9 && column <= 73 && column % 8 == 1;
}

// A line end; below the view port only row 25 can hold the cursor, and a line end there lands
// on the view port's bottom row after the same scroll.
template <class Screen>
void cursorLineEnd(TextCursor& c, Screen& screen) {
  if (c.row >= c.bottom) {
    screen.scroll();
    c.row = c.bottom;
  } else {
    ++c.row;
  }
  c.column = 1;
}

// Only the next character, not a line end, turns a cursor past the edge into a new row.
template <class Screen>
void cursorSingle(TextCursor& c, Screen& screen, unsigned char byte) {
  if (c.column > kCursorColumns) cursorLineEnd(c, screen);
  screen.single(c.row, c.column, byte);
  ++c.column;
}

// A double-byte character never straddles two rows.
template <class Screen>
void cursorPair(TextCursor& c, Screen& screen, unsigned char lead, unsigned char trail) {
  if (c.column >= kCursorColumns) cursorLineEnd(c, screen);
  screen.pair(c.row, c.column, lead, trail);
  c.column += 2;
}

inline bool cursorRowUp(TextCursor& c) {
  if (c.row <= c.top) return false;
  c.row = std::min(c.row - 1, c.bottom);
  return true;
}

inline bool cursorRowDown(TextCursor& c) {
  if (c.row >= c.bottom) return false;
  ++c.row;
  return true;
}

// A byte below 0x20; gives 1 for a beep.
template <class Screen>
int cursorControl(TextCursor& c, Screen& screen, unsigned char byte) {
  switch (byte) {
    case 0x00:
      break;
    case 0x07:
      return 1;
    case 0x09:
      do {
        cursorSingle(c, screen, ' ');
      } while (!isTabStop(c.column) && c.column <= kCursorColumns);
      break;
    case 0x0A:
    case 0x0D:
      cursorLineEnd(c, screen);
      break;
    case 0x0B:
      c.row = c.top;
      c.column = 1;
      break;
    case 0x0C:
      screen.clearViewPort();
      c.row = c.top;
      c.column = 1;
      break;
    case 0x1C:
      if (c.column < kCursorColumns) {
        ++c.column;
      } else if (cursorRowDown(c)) {
        c.column = 1;
      }
      break;
    case 0x1D:
      if (c.column > 1) {
        c.column = std::min(c.column - 1, kCursorColumns);
      } else if (cursorRowUp(c)) {
        c.column = kCursorColumns;
      }
      break;
    case 0x1E:
      cursorRowUp(c);
      break;
    case 0x1F:
      cursorRowDown(c);
      break;
    default:  // the machine's glyph for the code, in one column
      cursorSingle(c, screen, byte);
      break;
  }
  return 0;
}

// Writes the character of `text` that starts at `at`; gives the bytes it took (a lead byte with
// nothing behind it stays a character of its own) and adds a beep to `beeps`.
template <class Screen>
std::size_t cursorCharacter(TextCursor& c, Screen& screen, std::string_view text, std::size_t at,
                            int& beeps) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x20) {
    beeps += cursorControl(c, screen, byte);
    return 1;
  }
  if (isLeadByte(byte) && at + 1 < text.size()) {
    cursorPair(c, screen, byte, static_cast<unsigned char>(text[at + 1]));
    return 2;
  }
  cursorSingle(c, screen, byte);
  return 1;
}

// A run of `run` one-column characters written from `column`: the line ends it makes, each one
// before the byte `firstEnd + k * 80` of the run, and the column behind it.
struct OneColumnRun {
  std::size_t lineEnds = 0;
  std::size_t firstEnd = 0;
  int column = 1;
};

inline OneColumnRun oneColumnRun(int column, std::size_t run) {
  const auto toEdge = static_cast<std::size_t>(std::max(0, kCursorColumns + 1 - column));
  if (run <= toEdge) return {0, 0, column + static_cast<int>(run)};
  const std::size_t ends = (run - toEdge - 1) / kCursorColumns + 1;
  const auto last = static_cast<int>(run - (toEdge + (ends - 1) * kCursorColumns));
  return {ends, toEdge, 1 + last};
}

}  // namespace zentab
