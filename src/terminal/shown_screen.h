// What a character terminal shows for the screen model: each cell as a character of the
// terminal's character set (the model holds CP932 bytes) with its colour, and the graphics
// showing through blank cells as line-drawing characters. Knows nothing of ncurses.
#pragma once

#include <array>
#include <cstdint>

#include "console/screen_model.h"

namespace zentab {

struct ShownCell {
  wchar_t glyph = L' ';     // 0 on the right column of a character two columns wide
  std::uint8_t colour = 7;  // text colour 0-31, or graphics colour 0-7 when `graphics`
  bool graphics = false;
  bool operator==(const ShownCell&) const = default;
};

using ShownRow = std::array<ShownCell, ScreenModel::kColumns>;

// Converts with iconv and measures with wcwidth, so the character set and widths are those
// of the locale in force (setlocale must have run).
class ShownScreen {
 public:
  ShownScreen();
  ~ShownScreen();
  ShownScreen(const ShownScreen&) = delete;
  ShownScreen& operator=(const ShownScreen&) = delete;

  // Row from 1.
  ShownRow row(const ScreenModel& screen, int row) const;

 private:
  // The character of one CP932 character, or 0 when it has none.
  wchar_t decode(const char* bytes, size_t length) const;
  void putSingle(ShownRow& out, int index, const Cell& cell) const;
  void putDouble(ShownRow& out, int index, const Cell& lead, const Cell& trail) const;

  void* converter_;  // iconv_t
  wchar_t replacement_;
};

}  // namespace zentab
