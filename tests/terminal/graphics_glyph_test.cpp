#include "terminal/graphics_glyph.h"

#include <gtest/gtest.h>

#include <string>

namespace zentab {
namespace {

std::wstring glyphRow(const ScreenModel& screen, int row, int from, int to) {
  std::wstring text;
  for (int column = from; column <= to; ++column) text += graphicsGlyph(screen, row, column).glyph;
  return text;
}

TEST(GraphicsGlyph, HeaderFrameIsARectangleWithItsCornersInColumns1And80) {
  ScreenModel screen;
  screen.drawBox(0, 8, 639, 40, 2);
  std::wstring line(78, L'─');
  EXPECT_EQ(glyphRow(screen, 1, 1, 80), L"┌" + line + L"┐");
  EXPECT_EQ(glyphRow(screen, 2, 1, 80), L"│" + std::wstring(78, L' ') + L"│");
  EXPECT_EQ(glyphRow(screen, 3, 1, 80), L"└" + line + L"┘");
  EXPECT_EQ(glyphRow(screen, 4, 1, 80), std::wstring(80, L' '));
  EXPECT_EQ(graphicsGlyph(screen, 1, 1).colour, 2);
  EXPECT_EQ(graphicsGlyph(screen, 2, 80).colour, 2);
}

TEST(GraphicsGlyph, JunctionsWhereLinesMeetOrCross) {
  ScreenModel screen;
  screen.drawBox(0, 8, 639, 40, 2);
  screen.drawBox(316, 8, 316, 40, 2);  // a divider inside the frame, in column 40
  EXPECT_EQ(glyphRow(screen, 1, 39, 41), L"─┬─");
  EXPECT_EQ(glyphRow(screen, 2, 39, 41), L" │ ");
  EXPECT_EQ(glyphRow(screen, 3, 39, 41), L"─┴─");

  ScreenModel cross;
  cross.drawBox(0, 88, 639, 88, 7);    // through the middle of row 6
  cross.drawBox(316, 0, 316, 399, 7);  // down column 40
  EXPECT_EQ(glyphRow(cross, 6, 39, 41), L"─┼─");
  EXPECT_EQ(glyphRow(cross, 5, 39, 41), L" │ ");
}

TEST(GraphicsGlyph, LinesThatEndInsideACellShowAsHalfLines) {
  ScreenModel screen;
  screen.drawBox(0, 24, 12, 24, 4);  // from column 1 into the middle of column 2
  EXPECT_EQ(glyphRow(screen, 2, 1, 3), L"╶╴ ");
  screen.drawBox(100, 56, 100, 70, 4);  // down into the middle of row 5, column 13
  EXPECT_EQ(graphicsGlyph(screen, 4, 13).glyph, L'╷');
  EXPECT_EQ(graphicsGlyph(screen, 5, 13).glyph, L'╵');
}

TEST(GraphicsGlyph, PixelsThatAreNoLineShowAsBrailleDots) {
  ScreenModel screen;
  screen.drawBox(0, 0, 1, 1, 7);  // a speck in the top left corner
  EXPECT_EQ(graphicsGlyph(screen, 1, 1).glyph, L'\u2801');
  screen.drawBox(12, 1, 13, 2, 7);    // column 2: right column, first dot row
  screen.drawBox(12, 60, 12, 60, 7);  // a single pixel, row 4: right column, dot row 3
  EXPECT_EQ(graphicsGlyph(screen, 1, 2).glyph, L'\u2808');
  EXPECT_EQ(graphicsGlyph(screen, 4, 2).glyph, L'\u2880');
}

TEST(GraphicsGlyph, TheColourIsTheMostFrequentOneOfTheBlock) {
  ScreenModel screen;
  screen.drawBox(0, 0, 7, 0, 5);  // 8 pixels of cyan
  screen.drawBox(0, 4, 2, 4, 3);  // 3 of magenta
  EXPECT_EQ(graphicsGlyph(screen, 1, 1).colour, 5);
  EXPECT_EQ(graphicsGlyph(screen, 1, 2).glyph, L' ');
}

}  // namespace
}  // namespace zentab
