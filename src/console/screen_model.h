// The 80x25 text screen and the 640x400 graphics plane as the program sees them, with no
// terminal in it: cells, colours, cursor, text view port, wrapping, scrolling, control bytes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "base/zeroed_vector.h"
#include "console/cursor_rules.h"

namespace zentab {

enum class CellKind : std::uint8_t { Single, Lead, Trail };

struct Cell {
  unsigned char byte = ' ';  // for Lead the first byte, for Trail the second
  std::uint8_t colour = 7;   // text colour 0-31
  CellKind kind = CellKind::Single;
};

class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 400;

  ScreenModel();

  // Console operations; range errors throw Failure(err::kBadArgument).
  void locate(int row, int column);
  void setColor(int colour);
  // Writes text at the cursor; returns how many 0x07 beeps it held.
  int write(std::string_view text);
  int writeLine(std::string_view text);  // write, then a line end
  void clearScreen();
  void setTextViewPort(int top, int bottom);
  void clearTextViewPort();
  void resetTextViewPort();
  void drawBox(int x1, int y1, int x2, int y2, int graphicsColour);
  // Puts back the text, cursor, colour and view port of `saved`, an earlier copy of this
  // screen; the graphics stay as they are. Cells put back count as changes.
  void restoreText(const ScreenModel& saved);
  // Puts back one row of cells as an earlier cellRow gave them; cursor and colour stay.
  void restoreRow(int row, const std::array<Cell, kColumns>& cells);

  // Reading back (rows and columns from 1).
  const Cell& cell(int row, int column) const;
  // Graphics colour 0-7; 0 beyond the plane. Inline: the terminal reads whole pixel blocks.
  std::uint8_t pixel(int x, int y) const {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
    return pixels_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
  }
  // All 80 cells of a row (from 1), for readers that go through whole rows.
  const std::array<Cell, kColumns>& cellRow(int row) const {
    return cells_.at(static_cast<size_t>(row) - 1);
  }
  // The kWidth pixels of pixel row `y` (0 to kHeight - 1).
  const std::uint8_t* pixelRow(int y) const {
    return pixels_.data() + static_cast<size_t>(y) * kWidth;
  }
  // The row's bytes over all 80 columns (a double-byte character as its two bytes).
  Bytes rowText(int row) const;
  int cursorRow() const { return cursor_.row; }
  int cursorColumn() const { return cursor_.column; }  // 81 means past column 80
  int colour() const { return colour_; }
  int viewTop() const { return cursor_.top; }
  int viewBottom() const { return cursor_.bottom; }
  // Grows whenever a cell or a pixel changes; devices may skip a redraw when it has not (the
  // cursor is not counted: compare its position on its own).
  std::uint64_t generation() const { return generation_; }
  // Per row (from 1): grows when the row's cells or the pixels under it change, so a device
  // converts only those rows. The graphics count grows only for pixels (and for the pixels
  // of a neighbouring row's edge, which decide whether a line runs on into this row).
  std::uint64_t rowGeneration(int row) const {
    return rowGenerations_[static_cast<size_t>(row) - 1];
  }
  std::uint64_t graphicsGeneration(int row) const {
    return graphicsGenerations_[static_cast<size_t>(row) - 1];
  }

 private:
  Cell& at(int row, int column);
  void moveCursor(int row, int column);
  void blankRow(int row);
  void detach(int row, int column);
  void store(int row, int column, unsigned char byte, CellKind kind);
  void scrollViewPort();
  // The cursor rules' view of this screen (console/cursor_rules.h).
  struct Drawing {
    ScreenModel& model;
    void scroll() { model.scrollViewPort(); }
    void clearViewPort();
    void single(int row, int column, unsigned char byte);
    void pair(int row, int column, unsigned char lead, unsigned char trail);
  };
  void rowChanged(int row);
  void pixelsChanged(int fromY, int toY);

  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  ZeroedVector<std::uint8_t> pixels_;
  // Pixel rows that may hold anything but 0 (none when inkTo_ < inkFrom_).
  int inkFrom_ = kHeight;
  int inkTo_ = -1;
  TextCursor cursor_;  // with the view port, rows 1 to 24 at start
  int colour_ = 7;
  std::uint64_t generation_ = 0;
  std::array<std::uint64_t, kRows> rowGenerations_{};
  std::array<std::uint64_t, kRows> graphicsGenerations_{};
};

}  // namespace zentab
