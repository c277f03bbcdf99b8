// How the graphics plane shows on a character terminal: each 8x16 pixel block behind a text
// cell becomes one line-drawing character (or a braille pattern for pixels that are no line).
#pragma once

#include <cstdint>

#include "console/screen_model.h"

namespace zentab {

struct GraphicsGlyph {
  wchar_t glyph = L' ';     // L' ' when no pixel of the block is lit
  std::uint8_t colour = 0;  // graphics colour 0-7, the most frequent one of the block
};

// The glyph for the pixel block behind text cell (row, column), both from 1.
GraphicsGlyph graphicsGlyph(const ScreenModel& screen, int row, int column);
// The same block as braille dots alone (braille is one column wide on every terminal).
wchar_t graphicsDots(const ScreenModel& screen, int row, int column);

// The arms of a line glyph (kLeft | kRight | kUp | kDown), -1 for any other glyph; and the
// glyph of a set of arms.
inline constexpr int kLeftArm = 1, kRightArm = 2, kUpArm = 4, kDownArm = 8;
int lineArms(wchar_t glyph);
wchar_t lineGlyphOf(int arms);

}  // namespace zentab
