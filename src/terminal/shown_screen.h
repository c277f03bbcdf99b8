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
// of the locale in force when it is made (setlocale must have run).
class ShownScreen {
 public:
  ShownScreen();
  ~ShownScreen();
  ShownScreen(const ShownScreen&) = delete;
  ShownScreen& operator=(const ShownScreen&) = delete;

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
  // A double-byte character: its glyph, and whether the terminal gives it two columns.
  std::pair<wchar_t, bool> doubleGlyph(unsigned char lead, unsigned char trail);
  void putDouble(ShownRow& out, int index, const Cell& lead, const Cell& trail);
  // The graphics behind every cell of the row, as the terminal can show them.
  void graphicsOf(const ScreenModel& screen, int row, GraphicsRow& out) const;
  void build(const ScreenModel& screen, int row, const GraphicsRow& graphics, ShownRow& out);
  // True when the pixels under `row` are those of its last check; keeps them for the next.
  bool keepBand(const ScreenModel& screen, int row);

  static constexpr int kBlockHeight = ScreenModel::kHeight / ScreenModel::kRows;
  static constexpr size_t kBandBytes = static_cast<size_t>(kBlockHeight + 2) * ScreenModel::kWidth;

  void* converter_;  // iconv_t
  wchar_t replacement_;
  std::array<wchar_t, 256> singles_{};
  // Indexed by lead << 8 | trail: 0 until first met, else the glyph with kKnown and kWide.
  std::vector<std::uint32_t> doubles_;

  const ScreenModel* known_ = nullptr;
  std::array<std::uint64_t, ScreenModel::kRows> rowsSeen_{};
  std::array<std::uint64_t, ScreenModel::kRows> graphicsSeen_{};
  std::array<GraphicsRow, ScreenModel::kRows> graphics_{};
  std::vector<std::uint8_t> bands_;  // the pixels each row's graphics were made from
};

}  // namespace zentab
