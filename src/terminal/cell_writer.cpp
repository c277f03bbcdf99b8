#include "terminal/cell_writer.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include <langinfo.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "terminal/terminal_colours.h"

namespace zentab {
namespace {

// Unchanged cells shorter than this are written again rather than jumped over.
constexpr int kLeastJump = 8;
// Fewer blanks than this at a row's end are written rather than erased.
constexpr int kLeastErase = 3;

// Without its padding ($<5>): delays that tputs would send as pad bytes mean nothing to a
// terminal emulator, and written as they stand they would show.
Bytes unpadded(const char* value) {
  Bytes out;
  for (const char* at = value; *at != '\0'; ++at) {
    if (at[0] == '$' && at[1] == '<') {
      const char* end = at + 2;
      while (*end != '\0' && *end != '>' && std::strchr("0123456789.*/", *end) != nullptr) ++end;
      if (*end == '>') {
        at = end;
        continue;
      }
    }
    out += *at;
  }
  return out;
}

Bytes text(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return unpadded(value);
}

}  // namespace

std::unique_ptr<CellWriter> CellWriter::make(bool colours) {
  Bytes move = text("cup");
  Bytes reset = text("sgr0");
  if (move.empty() || reset.empty()) return nullptr;
  // Without the pending wrap, the bottom right cell would scroll the screen.
  if (tigetflag("am") > 0 && tigetflag("xenl") <= 0) return nullptr;
  if (colours) {
    // Attributes that cancel colours are ncurses' to work around.
    if (text("setaf").empty() || text("setab").empty() || tigetnum("ncv") > 0) return nullptr;
  }
  return std::unique_ptr<CellWriter>(new CellWriter(colours, move, reset));
}

std::unique_ptr<CellWriter> CellWriter::makeForOverlay(bool colours) {
  Bytes move = text("cup");
  if (move.empty()) return nullptr;
  return std::unique_ptr<CellWriter>(new CellWriter(colours, move, text("sgr0")));
}

void CellWriter::put(Bytes& out, int line, int column, const ShownCell& cell) {
  moveTo(out, line, column);
  setLook(out, cell);
  put(out, cell.glyph);
}

CellWriter::CellWriter(bool colours, Bytes move, Bytes reset)
    : colours_(colours), move_(std::move(move)), reset_(std::move(reset)) {
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (!colours_ || tigetflag("bce") > 0) erase_ = text("el");
  reverse_ = text("rev");
  blink_ = text("blink");
  bold_ = text("bold");
  Bytes setForeground = text("setaf");
  Bytes setBackground = text("setab");
  if (colours_ && !setForeground.empty() && !setBackground.empty()) {
    for (short colour = 0; colour < 8; ++colour) {
      // Bright where the terminal has them, as the colour pairs are set up.
      int shown = colour != COLOR_BLACK && COLORS >= 16 ? colour + 8 : colour;
      foreground_[static_cast<size_t>(colour)] = unpadded(tiparm(setForeground.c_str(), shown));
    }
    background_ = unpadded(tiparm(setBackground.c_str(), COLOR_BLACK));
  }
}

void CellWriter::moveTo(Bytes& out, int line, int column) {
  Bytes& move =
      moves_[static_cast<size_t>(line) * ScreenModel::kColumns + static_cast<size_t>(column)];
  if (move.empty()) move = unpadded(tiparm(move_.c_str(), line, column));
  out += move;
}

void CellWriter::setLook(Bytes& out, const ShownCell& cell) {
  int look = cell.graphics ? 32 | (cell.colour & 7) : cell.colour & 31;
  if (look == look_) return;  // most cells look like the one before
  look_ = look;
  short colour = terminalColourOf(cell);
  unsigned attributes = 0;
  if (!cell.graphics) {
    if ((cell.colour & 8u) != 0) attributes |= kReverse;
    if ((cell.colour & 16u) != 0) attributes |= kBlink;
    if (!colours_ && colour != COLOR_WHITE) attributes |= kBold;
  }
  if ((attributes_ & ~attributes) != 0) {
    // Attributes only go off all together, colours with them.
    out += reset_;
    attributes_ = 0;
    colour_ = -1;
  }
  if ((attributes & ~attributes_ & kReverse) != 0) out += reverse_;
  if ((attributes & ~attributes_ & kBlink) != 0) out += blink_;
  if ((attributes & ~attributes_ & kBold) != 0) out += bold_;
  attributes_ = attributes;
  if (colours_ && colour != colour_) {
    out += foreground_[static_cast<size_t>(colour)];
    if (colour_ < 0) out += background_;
    colour_ = colour;
  }
  plain_ = false;
}

void CellWriter::put(Bytes& out, wchar_t glyph) {
  if (utf8_) {
    // wcrtomb's own way there costs more than the rest of a row.
    const auto code = static_cast<char32_t>(glyph);
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18);
      out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return;
  }
  char buffer[MB_LEN_MAX];
  std::mbstate_t state{};
  size_t length = std::wcrtomb(buffer, glyph, &state);
  if (length == static_cast<size_t>(-1)) {
    out += '?';
  } else {
    out.append(buffer, length);
  }
}

namespace {

constexpr int kColumns = ScreenModel::kColumns;

const ShownCell& cellAt(const ShownRow& row, int column) {
  return row[static_cast<size_t>(column)];
}

// Where the blanks to the row's end begin that can be erased rather than written: those that
// erasing paints as they are, black set with colours (the terminal must erase in the current
// colour), the terminal's own without.
int erasableTail(const ShownRow& next) {
  auto plainBlank = [](const ShownCell& cell) {
    return cell.glyph == L' ' && !cell.graphics && (cell.colour & 24u) == 0;  // no reverse, blink
  };
  int from = kColumns;
  while (from > 0 && plainBlank(cellAt(next, from - 1))) --from;
  return from;
}

// The last changed cell of the run that starts at `column`: it goes on over short stretches
// of unchanged cells.
int runEnd(const ShownRow& before, const ShownRow& next, int column) {
  int to = column;
  for (int unchanged = 0, at = column + 1; at < kColumns && unchanged < kLeastJump; ++at) {
    if (cellAt(next, at) == cellAt(before, at)) {
      ++unchanged;
    } else {
      unchanged = 0;
      to = at;
    }
  }
  return to;
}

}  // namespace

void CellWriter::changeRow(Bytes& out, int line, const ShownRow& before, const ShownRow& next) {
  const int blankFrom = erase_.empty() ? kColumns : erasableTail(next);
  int column = 0;
  while (column < kColumns) {
    if (cellAt(next, column) == cellAt(before, column)) {
      ++column;
      continue;
    }
    // A changed right half is written from its wide left cell.
    int from = column > 0 && cellAt(next, column).glyph == L'\0' ? column - 1 : column;
    moveTo(out, line, from);
    column = writeRun(out, next, from, runEnd(before, next, column), blankFrom) + 1;
  }
}

int CellWriter::writeRun(Bytes& out, const ShownRow& next, int from, int to, int blankFrom) {
  for (int at = from; at <= to; ++at) {
    const ShownCell& cell = cellAt(next, at);
    if (at >= blankFrom && kColumns - at > kLeastErase) {
      setLook(out, cell);
      out += erase_;
      return kColumns;
    }
    if (cell.glyph == L'\0') continue;  // covered by the wide character before it
    setLook(out, cell);
    if (cell.glyph < 0x80) {
      out += static_cast<char>(cell.glyph);
    } else {
      put(out, cell.glyph);
    }
    // A wide character at the run's end takes its right half along.
    if (at + 1 < kColumns && cellAt(next, at + 1).glyph == L'\0' && at == to) ++to;
  }
  return to;
}

void CellWriter::finish(Bytes& out, int line, int column) {
  if (!plain_) out += reset_;
  plain_ = true;
  look_ = -1;
  attributes_ = 0;
  colour_ = -1;
  moveTo(out, line, column);
}

}  // namespace zentab
