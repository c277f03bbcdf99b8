// The terminal while the program holds it: ncurses on standard input and output, drawing on
// the terminal's normal screen (no alternate screen, so the last screen stays visible at the
// end), colours on black, the screen model at the top left.
#pragma once

#include <array>
#include <cwchar>
#include <memory>
#include <optional>

#include "base/bytes.h"
#include "terminal/escape_sequence.h"
#include "terminal/shown_screen.h"
#include "terminal/terminal_keys.h"

struct screen;  // ncurses' SCREEN

namespace zentab {

class CellWriter;

class TerminalScreen {
 public:
  // Takes the terminal; nullptr when ncurses does not know the terminal type or the terminal
  // cannot place the cursor.
  static std::unique_ptr<TerminalScreen> open();
  // Gives the terminal back in the modes it had, the last screen still visible and the
  // cursor on a fresh line below it.
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Sends what differs from what was painted before; `everything` repaints it all. Rows and
  // columns from 1; a cursor column past 80 shows at 80.
  void paint(const ShownRows& rows, int cursorRow, int cursorColumn, bool everything);

  // The terminal in its normal mode for an external program, and back.
  void suspend();
  void resume();
  // The terminal's own bell.
  void bell();
  // True while the window is too small and the notice stands in place of the screen.
  bool showsNotice() const { return noticeShown_; }
  // False where the terminal has no colours or NO_COLOR asks for none.
  bool colours() const { return colours_; }

  // The next key: nullopt when none is waiting, an empty text for a key without key text.
  // A change of the window's size is handled here. While the notice shows, every key is
  // dropped with the bell.
  std::optional<Bytes> nextKey();

 private:
  explicit TerminalScreen(::screen* terminal);
  bool fits() const;
  // The first model row shown on the terminal's top row.
  int firstRow() const;
  // The key text of what get_wch gave (not a resize).
  Bytes keyOf(int status, wint_t key);
  void showNotice();
  void paintRow(int row);
  void paintChanges(int row, const ShownRow& before, const ShownRow& next);
  void placeCursor();
  void repaintAll();
  // The changed cells through the cell writer, in one write.
  void writeChanges(const ShownRows& rows);
  void resized();
  // Skips the input that is already there and belongs to `sequence` (see EscapeSequence).
  // True when there was any; after an ESC that means it was no ESC key.
  bool skipRestOf(EscapeSequence sequence);
  // The text that moves the cursor to a fresh line below the program's screen.
  Bytes lineBelow() const;
  void publishResetText() const;

  ::screen* terminal_;
  KeyTranslator keys_;
  ShownRows painted_{};
  std::unique_ptr<CellWriter> writer_;  // null: ncurses writes the changes too
  int writtenLine_ = -1;                // where the last update left the cursor
  int writtenColumn_ = -1;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool noticeShown_ = false;
  bool colours_ = false;
  bool suspended_ = false;
};

}  // namespace zentab
