#include "terminal/shown_screen.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "base/sjis.h"
#include "support/locale_scope.h"

namespace zentab {
namespace {

// The shown characters of a row as one text, the right halves of wide ones left out.
std::wstring glyphs(const ShownRow& row, int from = 1, int to = ScreenModel::kColumns) {
  std::wstring text;
  for (int column = from; column <= to; ++column) {
    wchar_t glyph = row[static_cast<size_t>(column - 1)].glyph;
    if (glyph != L'\0') text += glyph;
  }
  return text;
}

class ShownScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(locale_.taken()); }

 private:
  test::LocaleScope locale_{"C.UTF-8"};
};

TEST_F(ShownScreenTest, DoubleByteCharactersTakeExactlyTwoColumns) {
  ScreenModel screen;
  screen.setColor(14);
  // Kanji are two columns wide already; box drawing and circled digits are one column for
  // the terminal and get a blank in their second column (a line, its line).
  screen.write(sjis("漢─①ア"));
  ShownScreen shown;
  ShownRow row = shown.row(screen, 1);
  EXPECT_EQ(glyphs(row, 1, 8), L"漢──① ア");
  EXPECT_EQ(row[1].glyph, L'\0');
  EXPECT_EQ(row[5].glyph, L' ');
  // The filling blank has the character's colour, so reverse video covers both columns.
  EXPECT_EQ(row[3].colour, 14);
  EXPECT_EQ(row[5].colour, 14);
  EXPECT_EQ(row[7].colour, 14);
  EXPECT_EQ(row[8].glyph, L' ');
  EXPECT_EQ(row[8].colour, 7);
}

TEST_F(ShownScreenTest, SingleBytesHalfWidthKatakanaAndControlGlyphs) {
  ScreenModel screen;
  screen.write("A\\~" + sjis("ｽｰ") + "\x01\x1b\x7f");
  ShownScreen shown;
  EXPECT_EQ(glyphs(shown.row(screen, 1), 1, 8), L"A\\~ｽｰ☺←\uFFFD");
}

TEST_F(ShownScreenTest, BytesWithoutACharacterShowAReplacement) {
  ScreenModel screen;
  // 0x80 and 0xFD are no characters; 0x85 0x40 is an empty code; 0xF0 0x40 is a
  // user-defined character the terminal has no glyph for.
  screen.write("\x80|\xFD|\x85\x40|\xF0\x40|");
  ShownScreen shown;
  EXPECT_EQ(glyphs(shown.row(screen, 1), 1, 10), L"\uFFFD|\uFFFD|\uFFFD |\uFFFD |");
}

TEST_F(ShownScreenTest, GraphicsShowThroughBlankCellsOnly) {
  ScreenModel screen;
  screen.drawBox(0, 8, 639, 40, 2);
  screen.locate(2, 8);
  screen.write("TITLE");
  screen.locate(1, 3);
  screen.write("x");
  screen.setColor(15);
  screen.write(" ");  // a reversed blank is solid and hides the graphics
  ShownScreen shown;
  ShownRow top = shown.row(screen, 1);
  EXPECT_EQ(glyphs(top, 1, 6), L"┌─x ──");
  EXPECT_TRUE(top[0].graphics);
  EXPECT_EQ(top[0].colour, 2);
  EXPECT_FALSE(top[2].graphics);
  EXPECT_FALSE(top[3].graphics);
  EXPECT_EQ(top[3].colour, 15);
  EXPECT_EQ(glyphs(shown.row(screen, 2), 1, 13), L"│      TITLE ");
  EXPECT_EQ(shown.row(screen, 2)[79].glyph, L'│');
}

// A CP932 line character that the terminal draws one column wide fills its second column with
// its own horizontal stroke, where it has one to the right; verticals keep their place, so
// that a box's sides stand under its corners and a table stays a table.
TEST_F(ShownScreenTest, BoxLinesFillBothColumnsOnANarrowTerminal) {
  struct Case {
    const char* cp932;
    const wchar_t* shown;
  };
  for (Case c : {
           Case{"┌──┬──┐", L"┌─────┬─────┐ "},
           {"│  │  │", L"│   │   │ "},
           {"├──┼──┤", L"├─────┼─────┤ "},
           {"└──┴──┘", L"└─────┴─────┘ "},
           {"┏━┳━┓", L"┏━━━┳━━━┓ "},
           {"┃┣╋┫", L"┃ ┣━╋━┫ "},
           {"┠┯┨┝┰┥┷┸┿╂", L"┠─┯━┨ ┝━┰─┥ ┷━┸─┿━╂─"},
           {"――∥", L"――――∥ "},  // the horizontal bar lengthens too; ∥ is a vertical
           {"○①", L"○ ① "},     // other ambiguous characters get a blank
       }) {
    ScreenModel screen;
    screen.write(sjis(c.cp932));
    ShownScreen shown;
    std::wstring want = c.shown;
    std::wstring got = glyphs(shown.row(screen, 1)).substr(0, want.size());
    EXPECT_EQ(got, want) << c.cp932;
  }
}

// On a terminal that draws the ambiguous characters two columns wide, such a character fills
// its two columns itself, and every cell that stands alone is narrow everywhere: the grid
// holds as it does with kanji.
TEST_F(ShownScreenTest, AmbiguousCharactersOnAWideTerminal) {
  ScreenModel screen;
  screen.write(sjis("○─┌漢①") + "|\x80\x1a\x03|" + sjis("ｱ"));
  ShownScreen shown;
  shown.setAmbiguousWide(true);
  ShownRow row = shown.row(screen, 1);
  for (int column : {0, 2, 4, 6, 8}) {
    EXPECT_NE(row[static_cast<size_t>(column)].glyph, L'\0') << column;
    EXPECT_EQ(row[static_cast<size_t>(column) + 1].glyph, L'\0') << column;
  }
  // The replacement and the machine's ambiguous control glyphs (→, ♥) are one cell each.
  EXPECT_EQ(glyphs(row, 1, 16), L"○─┌漢①|?\uFFEB?|ｱ");
  shown.setAmbiguousWide(false);
  EXPECT_EQ(glyphs(shown.row(screen, 1), 1, 10), L"○ ──┌─漢① ");
}

// The graphics' lines are ambiguous too: on a wide terminal two cells share one line
// character, so the header's frame keeps its grid (its sides half a column inwards), and a
// cell without a partner shows its pixels as braille dots.
TEST_F(ShownScreenTest, GraphicsLinesGoInPairsOnAWideTerminal) {
  ScreenModel screen;
  screen.drawBox(0, 8, 639, 40, 2);
  screen.locate(2, 8);
  screen.write("TITLE");
  ShownScreen shown;
  shown.setAmbiguousWide(true);
  std::wstring line(38, L'─');
  EXPECT_EQ(glyphs(shown.row(screen, 1)), L"┌" + line + L"┐");
  EXPECT_EQ(glyphs(shown.row(screen, 2)), L"│     TITLE" + std::wstring(66, L' ') + L"│");
  EXPECT_EQ(glyphs(shown.row(screen, 3)), L"└" + line + L"┘");
  ShownRow side = shown.row(screen, 2);
  EXPECT_TRUE(side[0].graphics && side[1].graphics && side[1].glyph == L'\0');
  EXPECT_TRUE(side[78].graphics && side[79].graphics && side[79].glyph == L'\0');
  EXPECT_EQ(side[79].colour, 2);

  // A vertical line in column 3 between text in columns 2 and 4 has no partner.
  ScreenModel boxed;
  boxed.drawBox(20, 0, 20, 399, 7);
  boxed.locate(2, 2);
  boxed.write("a b");
  ShownRow row = shown.row(boxed, 2);
  EXPECT_EQ(glyphs(row, 2, 4), L"a\u28B8b");
}

TEST(ShownScreenInPlainLocale, FallsBackToAscii) {
  test::LocaleScope plain("C");
  ScreenModel screen;
  screen.drawBox(0, 8, 639, 40, 2);
  screen.locate(2, 2);
  screen.write(sjis("漢") + "A");
  ShownScreen shown;
  EXPECT_EQ(glyphs(shown.row(screen, 1), 1, 3), L"+--");
  EXPECT_EQ(glyphs(shown.row(screen, 2), 1, 5), L"|? A ");
}

// update() converts only the rows the model says changed; after each step it must agree with
// converting every row afresh.
TEST_F(ShownScreenTest, UpdateAgreesWithAFreshConversion) {
  ScreenModel screen;
  ShownScreen shown;
  ShownRows rows;
  auto expectFresh = [&](const char* step) {
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
      EXPECT_EQ(glyphs(rows[static_cast<size_t>(row - 1)]), glyphs(shown.row(screen, row)))
          << step << ", row " << row;
    }
  };
  EXPECT_TRUE(shown.update(screen, rows));
  EXPECT_FALSE(shown.update(screen, rows));  // nothing changed since
  // A line ending on the last pixel row of row 1, then one going on from row 2: row 1's
  // glyph becomes a line running down although none of its own pixels changed.
  screen.drawBox(3, 0, 3, 15, 2);
  shown.update(screen, rows);
  screen.drawBox(3, 16, 3, 40, 2);
  shown.update(screen, rows);
  EXPECT_EQ(rows[0][0].glyph, L'╷');
  expectFresh("a line run on");
  screen.locate(1, 1);
  screen.write(sjis("漢字") + "A");
  screen.locate(24, 1);
  screen.writeLine("scrolled");
  shown.update(screen, rows);
  expectFresh("text and a scroll");
  screen.clearScreen();
  shown.update(screen, rows);
  expectFresh("a cleared screen");
}

}  // namespace
}  // namespace zentab
