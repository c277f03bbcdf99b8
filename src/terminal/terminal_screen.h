// The terminal while the program holds it: ncurses on standard input and output, drawing on
// the terminal's normal screen (no alternate screen, so the last screen stays visible at the
// end), colours on black, the screen model at the top left.
#pragma once

#include <array>
#include <csignal>
#include <cstdint>
#include <cwchar>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "base/bytes.h"
#include "console/input_event.h"
#include "terminal/input_decoder.h"
#include "terminal/shown_screen.h"
#include "terminal/terminal_choices.h"
#include "terminal/terminal_keys.h"

struct screen;  // ncurses' SCREEN

namespace zentab {

class CellWriter;

class TerminalScreen {
 public:
  // Takes the terminal; nullptr when ncurses does not know the terminal type or the terminal
  // cannot place the cursor.
  // Where the choices leave the width of the ambiguous characters open, the terminal is asked
  // (see ambiguousWidth()).
  static std::unique_ptr<TerminalScreen> open(const TerminalChoices& choices);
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
  // How many columns the terminal gives an East Asian ambiguous character: the choice, else
  // its answer to the probe sent at the start, waited for here (200 ms from the start at
  // most: no answer counts as 1). Keys that come meanwhile are kept.
  int ambiguousWidth();

  // The next key or mouse event already read (no system call); none when there is none.
  InputEvent takeInput();
  bool hasInput() const { return !input_.empty(); }
  enum class Waited { Input, Nothing, Ended };
  // Sleeps until the terminal sends something or `timeoutMs` have passed, then reads what
  // came in one read and decodes it (a sequence cut short waits the escape delay for its
  // rest). A change of the window's size and the return from Ctrl-Z are handled here. While
  // the notice shows, every key is dropped with the bell. Ended: no input can come any more.
  Waited waitForInput(int timeoutMs);
  // Reads and drops whatever has been typed so far.
  void dropTypedInput();

 private:
  TerminalScreen(::screen* terminal, const TerminalChoices& choices);
  void askWidth();
  // The glyph ncurses is given for a cell: a wide placeholder where the terminal takes two
  // columns for a glyph that ncurses would count as one.
  wchar_t glyphForNcurses(const ShownRow& row, int column) const;
  // After ncurses has painted: the real glyphs over the placeholders of those rows.
  void overlayStretched(const std::array<bool, ScreenModel::kRows>& rows);
  bool fits() const;
  // The first model row shown on the terminal's top row.
  int firstRow() const;
  void showNotice();
  void paintRow(int row);
  void paintChanges(int row, const ShownRow& before, const ShownRow& next);
  void placeCursor();
  void repaintAll();
  // The changed cells through the cell writer, in one write.
  void writeChanges(const ShownRows& rows);
  void resized();
  // One read of what the terminal has sent; false when nothing can come any more.
  bool readOnce();
  // Waits for input at most `timeoutMs` with the window's size signal let through; the
  // result of ppoll, and the events it saw.
  int pollInput(int timeoutMs, short& events);
  void deliver(const std::vector<DecodedInput>& decoded);
  // A mouse report as the screen's row and column; nullopt for what the program ignores.
  std::optional<MouseEvent> mouseEvent(const DecodedInput& report) const;
  // Back from Ctrl-Z: the modes and the whole screen again.
  void takeBackAfterStop();
  void followWindowSize();
  // The text that moves the cursor to a fresh line below the program's screen.
  Bytes lineBelow() const;
  void publishResetText() const;
  // The keypad's mode for the keys the entry names, and the mouse's reports (where wanted),
  // on while the program has the terminal.
  void setInputModes(bool on) const;

  ::screen* terminal_;
  TerminalChoices choices_;
  int ambiguousWidth_ = 0;  // 0 until known
  bool probing_ = false;
  std::int64_t probeDeadline_ = 0;  // steady clock, ms
  KeyTranslator keys_;
  std::unique_ptr<InputDecoder> decoder_;  // made once keypad mode has the keys
  std::deque<InputEvent> input_;
  sigset_t pollMask_{};  // the thread's mask with the window's size signal let through
  bool sizeSignalWasBlocked_ = false;
  bool signalled_ = false;  // a wait was cut short by a signal since the size was last read
  ShownRows painted_{};
  std::unique_ptr<CellWriter> writer_;   // null: ncurses writes the changes too
  std::unique_ptr<CellWriter> overlay_;  // without writer_: for the glyphs over placeholders
  int writtenLine_ = -1;                 // where the last update left the cursor
  int writtenColumn_ = -1;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool noticeShown_ = false;
  bool colours_ = false;
  bool mouse_ = false;  // the mouse's reports are asked for
  bool suspended_ = false;
};

}  // namespace zentab
