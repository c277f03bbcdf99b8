// The text screen follows the PC-9801 console: the cursor may stand one column past the right
// edge, and only the next character (not a line end) turns that into a new row. Double-byte
// characters never straddle two rows, and a character written over half of a double-byte one
// leaves a blank in the other half so that every cell stays meaningful on its own.
#include "console/screen_model.h"

#include <algorithm>
#include <cstdlib>

#include "base/failure.h"
#include "base/sjis.h"
#include "console/scroll_skip.h"

namespace zentab {

ScreenModel::ScreenModel() : pixels_(static_cast<size_t>(kWidth) * kHeight) {}

void ScreenModel::locate(int row, int column) {
  bool rowOk = (row >= cursor_.top && row <= cursor_.bottom) || row == kRows;
  if (!rowOk || column < 1 || column > kColumns) {
    throw Failure(err::kBadArgument, sjis("画面の位置の指定"));
  }
  moveCursor(row, column);
}

void ScreenModel::setColor(int colour) {
  if (colour < 0 || colour > 31) throw Failure(err::kBadArgument, sjis("文字の色の指定"));
  colour_ = colour;
}

int ScreenModel::write(std::string_view text) {
  int beeps = 0;
  size_t scanned = 0;
  Drawing drawing{*this};
  for (size_t i = 0; i < text.size();) {
    if (cursor_.row == cursor_.bottom && i >= scanned) {
      // Rows that would scroll away before the text is written are never drawn.
      ScrollSkip skip = findScrollSkip(text, i, cursor_.column, cursor_.bottom - cursor_.top + 1);
      scanned = std::max(skip.scanned, i + 1);
      if (skip.resumeAt > i) {
        beeps += skip.beeps;
        i = skip.resumeAt;
        moveCursor(cursor_.bottom, kColumns + 1);
      }
    }
    i += cursorCharacter(cursor_, drawing, text, i, beeps);
  }
  return beeps;
}

int ScreenModel::writeLine(std::string_view text) {
  int beeps = write(text);
  Drawing drawing{*this};
  cursorLineEnd(cursor_, drawing);
  return beeps;
}

void ScreenModel::clearScreen() {
  for (int row = 1; row <= kRows; ++row) blankRow(row);
  // Most screens clear a plane that holds only their frame: find where it was drawn, so
  // that only those rows count as changed. Only the rows ever drawn on are searched; the
  // whole plane took longer than the rest of a screen change.
  if (inkTo_ >= inkFrom_) {
    auto begin = pixels_.begin() + static_cast<std::ptrdiff_t>(inkFrom_) * kWidth;
    auto end = pixels_.begin() + static_cast<std::ptrdiff_t>(inkTo_ + 1) * kWidth;
    auto set = [](std::uint8_t p) { return p != 0; };
    auto first = std::find_if(begin, end, set);
    if (first != end) {
      auto last =
          std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first), set);
      std::fill(first, last.base(), std::uint8_t{0});
      pixelsChanged(static_cast<int>((first - pixels_.begin()) / kWidth),
                    static_cast<int>((last.base() - 1 - pixels_.begin()) / kWidth));
    }
    inkFrom_ = kHeight;
    inkTo_ = -1;
  }
  moveCursor(1, 1);
}

void ScreenModel::setTextViewPort(int top, int bottom) {
  if (top < 1 || top > bottom || bottom > kRows) {
    throw Failure(err::kBadArgument, sjis("テキスト画面の範囲の指定"));
  }
  cursor_.top = top;
  cursor_.bottom = bottom;
  moveCursor(top, 1);
}

void ScreenModel::clearTextViewPort() {
  for (int row = cursor_.top; row <= cursor_.bottom; ++row) blankRow(row);
  moveCursor(cursor_.top, 1);
}

void ScreenModel::resetTextViewPort() {
  setTextViewPort(1, kRows);
}

void ScreenModel::drawBox(int x1, int y1, int x2, int y2, int graphicsColour) {
  if (graphicsColour < 0 || graphicsColour > 7) {
    throw Failure(err::kBadArgument, sjis("図形の色の指定"));
  }
  auto colour = static_cast<std::uint8_t>(graphicsColour);
  int left = std::min(x1, x2), right = std::max(x1, x2);
  int top = std::min(y1, y2), bottom = std::max(y1, y2);
  // Parts of the outline beyond the plane are clipped, as the machine's line drawing does.
  int changedFrom = kHeight, changedTo = -1;
  auto plot = [&](int x, int y) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) {
      std::uint8_t& p = pixels_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
      if (p == colour) return;
      p = colour;
      changedFrom = std::min(changedFrom, y);
      changedTo = std::max(changedTo, y);
    }
  };
  int fromX = std::max(left, 0), toX = std::min(right, kWidth - 1);
  for (int x = fromX; x <= toX; ++x) {
    plot(x, top);
    plot(x, bottom);
  }
  int fromY = std::max(top, 0), toY = std::min(bottom, kHeight - 1);
  for (int y = fromY; y <= toY; ++y) {
    plot(left, y);
    plot(right, y);
  }
  if (changedTo >= 0) {
    inkFrom_ = std::min(inkFrom_, changedFrom);
    inkTo_ = std::max(inkTo_, changedTo);
    pixelsChanged(changedFrom, changedTo);
  }
}

void ScreenModel::restoreText(const ScreenModel& saved) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& c = saved.cell(row, column);
      colour_ = c.colour;
      store(row, column, c.byte, c.kind);
    }
  }
  colour_ = saved.colour_;
  cursor_ = saved.cursor_;
}

void ScreenModel::restoreRow(int row, const std::array<Cell, kColumns>& cells) {
  const int colour = colour_;
  for (int column = 1; column <= kColumns; ++column) {
    const Cell& c = cells.at(static_cast<size_t>(column) - 1);
    colour_ = c.colour;
    store(row, column, c.byte, c.kind);
  }
  colour_ = colour;
}

const Cell& ScreenModel::cell(int row, int column) const {
  return cells_.at(static_cast<size_t>(row) - 1).at(static_cast<size_t>(column) - 1);
}

Bytes ScreenModel::rowText(int row) const {
  Bytes text;
  text.reserve(kColumns);
  for (const Cell& c : cells_.at(static_cast<size_t>(row) - 1)) {
    text.push_back(static_cast<char>(c.byte));
  }
  return text;
}

Cell& ScreenModel::at(int row, int column) {
  return cells_[static_cast<size_t>(row) - 1][static_cast<size_t>(column) - 1];
}

void ScreenModel::moveCursor(int row, int column) {
  cursor_.row = row;
  cursor_.column = column;
}

void ScreenModel::blankRow(int row) {
  cells_[static_cast<size_t>(row) - 1].fill(Cell{});
  rowChanged(row);
}

void ScreenModel::rowChanged(int row) {
  ++generation_;
  ++rowGenerations_[static_cast<size_t>(row) - 1];
}

// Pixel rows fromY..toY changed. The glyph of a cell also looks one pixel beyond its block,
// so the rows whose blocks touch the changed pixels from outside count too.
void ScreenModel::pixelsChanged(int fromY, int toY) {
  int top = std::max(fromY - 1, 0) / 16 + 1;
  int bottom = std::min(toY + 1, kHeight - 1) / 16 + 1;
  for (int row = top; row <= bottom; ++row) {
    ++graphicsGenerations_[static_cast<size_t>(row) - 1];
    rowChanged(row);
  }
}

// Frees a cell for new content: the other half of a double-byte character it belonged to
// becomes a blank.
void ScreenModel::detach(int row, int column) {
  Cell& c = at(row, column);
  if (c.kind == CellKind::Lead && column < kColumns) {
    at(row, column + 1) = Cell{' ', at(row, column + 1).colour, CellKind::Single};
    rowChanged(row);
  } else if (c.kind == CellKind::Trail && column > 1) {
    at(row, column - 1) = Cell{' ', at(row, column - 1).colour, CellKind::Single};
    rowChanged(row);
  }
}

void ScreenModel::store(int row, int column, unsigned char byte, CellKind kind) {
  Cell& c = at(row, column);
  auto colour = static_cast<std::uint8_t>(colour_);
  if (c.byte == byte && c.colour == colour && c.kind == kind) return;
  c = Cell{byte, colour, kind};
  rowChanged(row);
}

void ScreenModel::Drawing::single(int row, int column, unsigned char byte) {
  model.detach(row, column);
  model.store(row, column, byte, CellKind::Single);
}

void ScreenModel::Drawing::pair(int row, int column, unsigned char lead, unsigned char trail) {
  model.detach(row, column);
  model.detach(row, column + 1);
  model.store(row, column, lead, CellKind::Lead);
  model.store(row, column + 1, trail, CellKind::Trail);
}

void ScreenModel::Drawing::clearViewPort() {
  for (int row = model.cursor_.top; row <= model.cursor_.bottom; ++row) model.blankRow(row);
}

void ScreenModel::scrollViewPort() {
  for (int row = cursor_.top; row < cursor_.bottom; ++row) {
    cells_[static_cast<size_t>(row) - 1] = cells_[static_cast<size_t>(row)];
    rowChanged(row);
  }
  blankRow(cursor_.bottom);
}

}  // namespace zentab
