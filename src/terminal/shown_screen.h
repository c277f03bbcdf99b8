// What a character terminal shows for the screen model: each cell as a character of the
// terminal's character set (the model holds CP932 bytes) with its colour, and the graphics
// showing through blank cells as line-drawing characters. Knows nothing of ncurses.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/screen_model.h"
#include "terminal/graphics_glyph.h"

namespace zentab {

struct ShownCell {
  wchar_t glyph = L' ';     // 0 on the right column of a character two columns wide
  std::uint8_t colour = 7;  // text colour 0-31, or graphics colour 0-7 when `graphics`
  bool graphics = false;
  bool operator==(const ShownCell&) const = default;
};

using ShownRow = std::array<ShownCell, ScreenModel::kColumns>;
using ShownRows = std::array<ShownRow, ScreenModel::kRows>;

// Converts with iconv and measures with wcwidth, so the character set and widths are those
// of the locale in force when it is made (setlocale must have run). A double-byte character
// always takes two cells; how depends on how wide the terminal draws the East Asian ambiguous
// characters (○ ─ ① and the CP932 box drawing, one column for wcwidth):
// - narrow (as wcwidth says): the glyph and a blank; a box line fills the blank with the rest
//   of its horizontal stroke, so that ─ shows as two ─ and ┌ as ┌─;
// - wide: the glyph alone, with its right half empty, like a kanji; every cell that stands
//   alone shows a character narrow on every terminal, and the graphics' lines go two cells to
//   one line character.
class ShownScreen {
 public:
  ShownScreen();
  ~ShownScreen();
  ShownScreen(const ShownScreen&) = delete;
  ShownScreen& operator=(const ShownScreen&) = delete;

  // Before the first update (every row is converted afresh after it).
  void setAmbiguousWide(bool wide);
  bool ambiguousWide() const { return ambiguousWide_; }

  // Row from 1, converted afresh.
  ShownRow row(const ScreenModel& screen, int row);

  // Brings `rows` up to what `screen` shows, converting only the rows that changed since the
  // last update (every row after forget() or when the screen is another one). True when any
  // row was converted.
  bool update(const ScreenModel& screen, ShownRows& rows);
  void forget() { known_ = nullptr; }

 private:
  using GraphicsRow = std::array<GraphicsGlyph, ScreenModel::kColumns>;

  // The character of one CP932 character, or 0 when it has none.
  wchar_t decode(const char* bytes, size_t length) const;
  wchar_t singleGlyph(unsigned char byte) const;
  // A double-byte character: its glyph, whether the terminal gives it two columns, and what
  // fills its second column where it takes one (a blank, or a line's continuation).
  struct DoubleGlyph {
    wchar_t glyph;
    bool wide;
    wchar_t fill;
  };
  DoubleGlyph doubleGlyph(unsigned char lead, unsigned char trail);
  void makeSingles();
  void putDouble(ShownRow& out, int index, const Cell& lead, const Cell& trail);
  // The graphics behind every cell of the row, as the terminal can show them.
  void graphicsOf(const ScreenModel& screen, int row, GraphicsRow& out) const;
  void build(const ScreenModel& screen, int row, const GraphicsRow& graphics, ShownRow& out);
  // On a wide terminal: two graphics cells share one line character; a line cell without a
  // partner shows its pixels as braille dots.
  void pairLines(const ScreenModel& screen, int row, ShownRow& out) const;
  // True when the pixels under `row` are those of its last check; keeps them for the next.
  bool keepBand(const ScreenModel& screen, int row);

  static constexpr int kBlockHeight = ScreenModel::kHeight / ScreenModel::kRows;
  static constexpr size_t kBandBytes = static_cast<size_t>(kBlockHeight + 2) * ScreenModel::kWidth;

  void* converter_;  // iconv_t
  bool ambiguousWide_ = false;
  wchar_t replacement_;        // of a double-byte character
  wchar_t singleReplacement_;  // of a byte in one cell
  std::array<wchar_t, 256> singles_{};
  // Indexed by lead << 8 | trail: 0 until first met, else the glyph with kKnown, kWide and
  // the fill.
  ZeroedVector<std::uint32_t> doubles_;

  const ScreenModel* known_ = nullptr;
  std::array<std::uint64_t, ScreenModel::kRows> rowsSeen_{};
  std::array<std::uint64_t, ScreenModel::kRows> graphicsSeen_{};
  std::array<GraphicsRow, ScreenModel::kRows> graphics_{};
  ZeroedVector<std::uint8_t> bands_;  // the pixels each row's graphics were made from
};

}  // namespace zentab
