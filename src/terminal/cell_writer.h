// The bytes that bring changed cells of the terminal up to date, written by the program itself:
// ncurses prices every cursor move by formatting each way of making it, which cost more than
// the rest of a key. Used only where the terminal entry has all it needs (see make()); ncurses
// still paints whole screens and keeps the terminal's modes.
#pragma once

#include <array>
#include <memory>

#include "base/bytes.h"
#include "terminal/shown_screen.h"

namespace zentab {

class CellWriter {
 public:
  // After ncurses has set up the terminal (and its colours, when `colours`); nullptr where
  // the entry lacks cursor addressing, attribute reset or the colours, or would scroll when
  // the bottom right cell is written.
  static std::unique_ptr<CellWriter> make(bool colours);
  // Where make() gives none: one that only writes single glyphs over what ncurses painted,
  // with what the entry has (cup, which every usable entry has, and whatever else it offers).
  static std::unique_ptr<CellWriter> makeForOverlay(bool colours);

  // Appends what turns `before` into `next` on terminal line `line` (from 0).
  void changeRow(Bytes& out, int line, const ShownRow& before, const ShownRow& next);
  // Appends the glyph of `cell` at `line`, `column` (from 0) in its look.
  void put(Bytes& out, int line, int column, const ShownCell& cell);
  // Appends the attribute reset (ncurses expects the terminal in plain text between updates)
  // and the cursor's move to `line`, `column` (from 0).
  void finish(Bytes& out, int line, int column);

 private:
  CellWriter(bool colours, Bytes move, Bytes reset);
  void moveTo(Bytes& out, int line, int column);
  void setLook(Bytes& out, const ShownCell& cell);
  void put(Bytes& out, wchar_t glyph);
  // Writes the cells `from` to `to` of a changed run, erasing from `blankFrom` on where that
  // is shorter; gives the last column done.
  int writeRun(Bytes& out, const ShownRow& next, int from, int to, int blankFrom);

  bool colours_;
  bool utf8_ = false;  // the locale's character set
  Bytes move_;         // cup
  // Formatted moves by line and column, made when first needed.
  std::array<Bytes, ScreenModel::kRows * ScreenModel::kColumns> moves_{};
  Bytes reset_;  // sgr0: colours go back to the terminal's own too
  Bytes reverse_, blink_, bold_;
  Bytes erase_;  // el, where it erases in the colours the blanks have; empty otherwise
  std::array<Bytes, 8> foreground_{};  // setaf, by terminal colour
  Bytes background_;                   // setab black
  // What the terminal was last set to: plain between updates.
  static constexpr unsigned kReverse = 1, kBlink = 2, kBold = 4;
  bool plain_ = true;
  int look_ = -1;  // the last cell's colour byte, 32 up for graphics; -1 for plain
  unsigned attributes_ = 0;
  int colour_ = -1;  // -1: the terminal's own colours
};

}  // namespace zentab
