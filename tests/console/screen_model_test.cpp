/*
 * Checks the in-memory screen: 25 rows of 80 text cells, a cursor, a current colour, a scrolling
 * text view port and a separate graphics plane. Text passes through write or writeLine, which
 * place characters, act on control bytes, wrap and scroll within the view port, and write returns
 * the number of beeps. Rows and columns count from 1, pixels from 0. Further tests cover refused
 * values, which must leave the state as it was, and the generation counter, which tells whether
 * the picture changed.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/failure.h"
#include "base/sjis.h"

namespace zentab {
namespace {

// "あ" in CP932.
const Bytes kA = "\x82\xA0";

// Removes trailing blanks, so a blank row compares equal to an empty text. Leading blanks stay,
// since they show the column where text began.
Bytes trimmed(const ScreenModel& m, int row) {
  Bytes text = m.rowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Places each row with locate and writes no line end, so filling the bottom row does not scroll.
// The rows must be ones that locate accepts under the current view port.
void fillRows(ScreenModel& m, int from, int to) {
  for (int row = from; row <= to; ++row) {
    m.locate(row, 1);
    m.write("row" + std::to_string(row));
  }
}

void expectCursor(const ScreenModel& m, int row, int column) {
  EXPECT_EQ(m.cursorRow(), row);
  EXPECT_EQ(m.cursorColumn(), column);
}

TEST(ScreenModelWriting, StartsAsTheProgramExpects) {
  ScreenModel m;
  expectCursor(m, 1, 1);
  EXPECT_EQ(m.colour(), 7);
  EXPECT_EQ(m.viewTop(), 1);
  EXPECT_EQ(m.viewBottom(), 24);
  // Row 25 lies below the initial view port but belongs to the screen and can be read.
  EXPECT_EQ(m.rowText(25), Bytes(80, ' '));
}

TEST(ScreenModelWriting, WritesInTheCurrentColourAndMovesBehind) {
  ScreenModel m;
  m.locate(3, 10);
  m.setColor(6);
  m.write("AB");
  EXPECT_EQ(m.cell(3, 10).byte, 'A');
  EXPECT_EQ(m.cell(3, 11).colour, 6);
  // The colour goes into cells as they are written; the cell behind the text keeps the initial 7.
  EXPECT_EQ(m.cell(3, 12).colour, 7);
  expectCursor(m, 3, 12);
}

TEST(ScreenModelWriting, ExactlyEightyColumnsThenLineEndAdvancesOneRow) {
  ScreenModel m;
  m.locate(4, 1);
  m.writeLine(Bytes(80, 'x'));
  // Filling column 80 does not move to the next row by itself. If it did, the line end would
  // advance a second time, to row 6.
  expectCursor(m, 5, 1);
  EXPECT_EQ(trimmed(m, 5), "");

  m.locate(4, 1);
  m.write(Bytes(80, 'y'));
  expectCursor(m, 4, 81);  // past column 80 until the next character
  m.write("z");
  EXPECT_EQ(trimmed(m, 5), "z");
  expectCursor(m, 5, 2);
}

TEST(ScreenModelWriting, WrapsLongTextOntoTheNextRow) {
  ScreenModel m;
  m.locate(2, 78);
  m.write("abcdef");
  EXPECT_EQ(m.rowText(2).substr(77), "abc");
  EXPECT_EQ(trimmed(m, 3), "def");
  expectCursor(m, 3, 4);
}

TEST(ScreenModelWriting, DoubleByteCharacterAtColumnEightyMovesToTheNextRow) {
  ScreenModel m;
  m.locate(3, 80);
  m.write("Z");
  // The character needs two columns, so it goes whole to row 4. Column 80 is skipped without being
  // blanked, and the Z stays.
  m.locate(3, 80);
  m.write(kA);
  EXPECT_EQ(m.cell(3, 80).byte, 'Z');
  EXPECT_EQ(m.cell(4, 1).kind, CellKind::Lead);
  EXPECT_EQ(m.cell(4, 2).kind, CellKind::Trail);
  EXPECT_EQ(m.rowText(4).substr(0, 2), kA);
  expectCursor(m, 4, 3);
}

TEST(ScreenModelWriting, DoubleByteCharacterAtColumnSeventyNineFits) {
  ScreenModel m;
  m.locate(3, 79);
  m.write(kA);
  EXPECT_EQ(m.rowText(3).substr(78), kA);
  expectCursor(m, 3, 81);
}

TEST(ScreenModelWriting, LoneLeadByteAtTheEndIsOneCell) {
  ScreenModel m;
  m.write("a\x82");
  // With no trail byte following, the lead byte is stored as an ordinary single cell.
  EXPECT_EQ(m.cell(1, 2).byte, 0x82);
  EXPECT_EQ(m.cell(1, 2).kind, CellKind::Single);
  expectCursor(m, 1, 3);
}

TEST(ScreenModelWriting, OverwritingHalfADoubleByteCharacterBlanksTheOtherHalf) {
  const Bytes kI = "\x82\xA2";  // い
  const Bytes kU = "\x82\xA4";  // う
  ScreenModel m;
  m.write(kA + kI);
  // Column 2 holds the trail of the first character. Writing there leaves its lead in column 1
  // without a partner, so that cell becomes a single blank.
  m.locate(1, 2);
  m.write("x");
  EXPECT_EQ(m.rowText(1).substr(0, 4), " x" + kI);
  EXPECT_EQ(m.cell(1, 1).kind, CellKind::Single);

  // The reverse case: overwriting the lead in column 3 blanks its trail in column 4.
  m.locate(1, 3);
  m.write("y");
  EXPECT_EQ(m.rowText(1).substr(0, 4), " xy ");
  EXPECT_EQ(m.cell(1, 4).kind, CellKind::Single);

  m.locate(1, 1);
  m.write(kA + kI);
  // A double-byte character placed across two others cuts both, so columns 1 and 4 turn blank
  // around it.
  m.locate(1, 2);
  m.write(kU);
  EXPECT_EQ(m.rowText(1).substr(0, 4), " " + kU + " ");
  EXPECT_EQ(m.cell(1, 1).kind, CellKind::Single);
  EXPECT_EQ(m.cell(1, 2).kind, CellKind::Lead);
  EXPECT_EQ(m.cell(1, 4).kind, CellKind::Single);
}

TEST(ScreenModelScrolling, LineEndOnTheViewPortBottomScrollsOnlyTheViewPort) {
  ScreenModel m;
  fillRows(m, 1, 24);
  m.locate(25, 1);
  m.write("status");
  m.setTextViewPort(4, 20);
  m.locate(20, 1);
  // Row 4 is lost, rows 5 to 20 move up by one and row 20 becomes blank. Rows outside 4 to 20 must
  // not move.
  m.writeLine("");
  EXPECT_EQ(trimmed(m, 3), "row3");
  EXPECT_EQ(trimmed(m, 4), "row5");
  EXPECT_EQ(trimmed(m, 19), "row20");
  EXPECT_EQ(trimmed(m, 20), "");
  EXPECT_EQ(trimmed(m, 21), "row21");
  EXPECT_EQ(trimmed(m, 25), "status");
  expectCursor(m, 20, 1);
}

TEST(ScreenModelScrolling, WrappingOnTheBottomRowScrolls) {
  ScreenModel m;
  fillRows(m, 1, 24);
  m.locate(24, 1);
  // The 80 characters fit on row 24; the scroll comes with the "y", which needs a new row.
  m.write(Bytes(80, 'x') + "y");
  EXPECT_EQ(trimmed(m, 1), "row2");
  EXPECT_EQ(m.rowText(23), Bytes(80, 'x'));
  EXPECT_EQ(trimmed(m, 24), "y");
}

TEST(ScreenModelScrolling, LineEndOnRow25ScrollsRowsOneTo24) {
  ScreenModel m;
  fillRows(m, 1, 24);
  m.locate(25, 1);
  // Row 25 is outside the view port, so its text stays while rows 1 to 24 scroll. The cursor
  // returns to row 24, not to row 25.
  m.writeLine("status");
  EXPECT_EQ(trimmed(m, 1), "row2");
  EXPECT_EQ(trimmed(m, 23), "row24");
  EXPECT_EQ(trimmed(m, 24), "");
  EXPECT_EQ(trimmed(m, 25), "status");
  expectCursor(m, 24, 1);
}

TEST(ScreenModelScrolling, AfterResetALineEndOnRow25ScrollsAll25Rows) {
  ScreenModel m;
  // After this the view port covers row 25 too, so a line end there moves that row up with the
  // others.
  m.resetTextViewPort();
  expectCursor(m, 1, 1);
  fillRows(m, 1, 25);
  m.locate(25, 1);
  m.writeLine("");
  EXPECT_EQ(trimmed(m, 1), "row2");
  EXPECT_EQ(trimmed(m, 24), "row25");
  EXPECT_EQ(trimmed(m, 25), "");
  expectCursor(m, 25, 1);
}

TEST(ScreenModelScrolling, TextNeverChangesTheGraphics) {
  ScreenModel m;
  m.drawBox(0, 8, 639, 40, 2);
  fillRows(m, 1, 24);
  m.locate(25, 1);
  m.writeLine("x");
  m.clearTextViewPort();
  EXPECT_EQ(m.pixel(0, 8), 2);
  EXPECT_EQ(m.pixel(639, 40), 2);
  EXPECT_EQ(m.pixel(320, 8), 2);
}

TEST(ScreenModelClearing, ClearScreenBlanksEverythingButKeepsTheViewPort) {
  ScreenModel m;
  m.setTextViewPort(4, 20);
  m.setColor(6);
  m.locate(25, 1);
  m.write("status");
  m.locate(4, 1);
  m.write("text");
  m.drawBox(10, 10, 100, 100, 7);
  m.clearScreen();
  // Row 25 is blanked as well, although it lies outside the view port.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(m.rowText(row), Bytes(80, ' ')) << row;
  // ASSERT ends the test at the first wrong pixel instead of reporting many thousands.
  for (int y = 0; y < ScreenModel::kHeight; ++y) {
    for (int x = 0; x < ScreenModel::kWidth; ++x) ASSERT_EQ(m.pixel(x, y), 0) << x << "," << y;
  }
  // The cursor goes to the top of the screen even with a view port starting at row 4, where locate
  // would refuse row 1.
  expectCursor(m, 1, 1);
  EXPECT_EQ(m.viewTop(), 4);
  EXPECT_EQ(m.viewBottom(), 20);
  EXPECT_EQ(m.colour(), 6);
}

TEST(ScreenModelClearing, ClearTextViewPortLeavesOtherRowsAndGraphics) {
  ScreenModel m;
  fillRows(m, 1, 24);
  m.locate(25, 1);
  m.write("status");
  m.drawBox(0, 8, 639, 40, 2);
  m.setTextViewPort(4, 24);
  m.clearTextViewPort();
  EXPECT_EQ(trimmed(m, 1), "row1");
  EXPECT_EQ(trimmed(m, 3), "row3");
  for (int row = 4; row <= 24; ++row) EXPECT_EQ(trimmed(m, row), "") << row;
  EXPECT_EQ(trimmed(m, 25), "status");
  EXPECT_EQ(m.pixel(0, 8), 2);
  // Unlike after clearScreen, the cursor goes to the first row of the view port.
  expectCursor(m, 4, 1);
}

TEST(ScreenModelGraphics, DrawBoxDrawsTheOutlineWithItsCorners) {
  ScreenModel m;
  m.drawBox(0, 8, 639, 40, 2);
  for (auto [x, y] :
       {std::pair{0, 8}, {639, 8}, {0, 40}, {639, 40}, {320, 8}, {320, 40}, {0, 24}, {639, 24}}) {
    EXPECT_EQ(m.pixel(x, y), 2) << x << "," << y;
  }
  // Points just inside the corners, in the middle and just outside the edges: the box is not
  // filled.
  for (auto [x, y] : {std::pair{1, 9}, {320, 24}, {638, 39}, {0, 7}, {0, 41}, {320, 0}}) {
    EXPECT_EQ(m.pixel(x, y), 0) << x << "," << y;
  }
}

TEST(ScreenModelGraphics, DrawBoxTakesCornersInAnyOrderAndClipsAtTheEdges) {
  ScreenModel m;
  m.drawBox(20, 30, 10, 5, 4);
  EXPECT_EQ(m.pixel(10, 5), 4);
  EXPECT_EQ(m.pixel(20, 30), 4);
  EXPECT_EQ(m.pixel(15, 15), 0);
  // The top edge at y 390 is drawn across the full width, cut to x 0 to 639. The side edges at -5
  // and 700 fall outside, so they leave no pixel.
  m.drawBox(-5, 390, 700, 500, 1);
  EXPECT_EQ(m.pixel(0, 390), 1);
  EXPECT_EQ(m.pixel(639, 390), 1);
  EXPECT_EQ(m.pixel(0, 399), 0);  // the bottom edge lies beyond the plane
}

TEST(ScreenModelControl, TabsStopEveryEightColumns) {
  struct Case {
    int from, to;
  };
  // Stops lie at columns 9, 17 and so on up to 73. Standing on a stop moves on to the next, so 9
  // goes to 17, and from 73 on the cursor ends past the edge at 81.
  for (Case c : {Case{1, 9}, {8, 9}, {9, 17}, {2, 9}, {16, 17}, {72, 73}, {73, 81}, {80, 81}}) {
    ScreenModel m;
    m.locate(5, 1);
    m.write(Bytes(80, 'x'));
    m.locate(5, c.from);
    m.write("\t");
    expectCursor(m, 5, c.to);
    // A tab blanks the columns it passes; on a row full of x the gap shows exactly which ones.
    EXPECT_EQ(m.rowText(5).substr(c.from - 1, c.to - c.from), Bytes(c.to - c.from, ' ')) << c.from;
  }
}

TEST(ScreenModelControl, TabPastColumnEightyStartsTheNextRow) {
  ScreenModel m;
  m.locate(5, 1);
  m.write(Bytes(80, 'x') + "\t");
  // The pending wrap is carried out first, to column 1 of row 6, and then the tab moves on to
  // column 9.
  expectCursor(m, 6, 9);
  EXPECT_EQ(m.rowText(5), Bytes(80, 'x'));
}

TEST(ScreenModelControl, ControlBytesActAsTheConsoleDoes) {
  ScreenModel m;
  m.locate(3, 5);
  // A NUL is dropped without taking a column. The length is given so that the literal does not end
  // there.
  EXPECT_EQ(m.write(Bytes("a\0b", 3)), 0);
  EXPECT_EQ(trimmed(m, 3), "    ab");
  EXPECT_EQ(m.write("\a\ac"), 2);
  EXPECT_EQ(trimmed(m, 3), "    abc");

  // A lone carriage return and a lone line feed both start a new row at column 1.
  m.write("\rd\ne");
  EXPECT_EQ(trimmed(m, 4), "d");
  EXPECT_EQ(trimmed(m, 5), "e");

  m.setTextViewPort(3, 10);
  m.locate(7, 7);
  // Moves to the first row of the view port and erases nothing.
  m.write("\x0b");
  expectCursor(m, 3, 1);

  // These two control bytes have no effect of their own here and are stored as characters.
  m.write("\x01\x1b");
  EXPECT_EQ(m.cell(3, 1).byte, 0x01);
  EXPECT_EQ(m.cell(3, 2).byte, 0x1b);
  expectCursor(m, 3, 3);

  m.locate(25, 1);
  m.write("status");
  m.locate(6, 4);
  // Clears the view port and moves to its top; the status text on row 25 stays.
  m.write("\x0c");
  EXPECT_EQ(trimmed(m, 3), "");
  EXPECT_EQ(trimmed(m, 25), "status");
  expectCursor(m, 3, 1);
}

TEST(ScreenModelControl, CursorMovesStayInsideTheViewPort) {
  // The bytes 0x1C to 0x1F move right, left, up and down. Right from column 80 goes to column 1 of
  // the next row, and left from column 1 to column 80 of the row above. At the view port's outer
  // corners the cursor stays put, with no scroll. From row 25, up enters the view port at its
  // bottom row 10.
  struct Case {
    int row, column;
    const char* bytes;
    int toRow, toColumn;
  };
  // View port rows 3 to 10.
  const Case cases[] = {
      {5, 5, "\x1c", 5, 6},   {5, 80, "\x1c", 6, 1},  {10, 80, "\x1c", 10, 80},
      {5, 5, "\x1d", 5, 4},   {5, 1, "\x1d", 4, 80},  {3, 1, "\x1d", 3, 1},
      {5, 5, "\x1e", 4, 5},   {3, 5, "\x1e", 3, 5},   {5, 5, "\x1f", 6, 5},
      {10, 5, "\x1f", 10, 5}, {25, 5, "\x1e", 10, 5}, {25, 5, "\x1f", 25, 5},
  };
  for (const Case& c : cases) {
    ScreenModel m;
    m.setTextViewPort(3, 10);
    m.locate(c.row, c.column);
    m.write(c.bytes);
    EXPECT_EQ(m.cursorRow(), c.toRow) << c.row << "," << c.column << " " << int(c.bytes[0]);
    EXPECT_EQ(m.cursorColumn(), c.toColumn) << c.row << "," << c.column << " " << int(c.bytes[0]);
    EXPECT_EQ(m.rowText(c.row), Bytes(80, ' '));  // nothing written
  }
}

TEST(ScreenModelControl, MovingLeftFromPastColumnEightyLandsOnColumnEighty) {
  ScreenModel m;
  m.locate(5, 1);
  m.write(Bytes(80, 'x') + "\x1d");
  // Past the edge counts as column 81, so one step left gives 80 and not 79.
  expectCursor(m, 5, 80);
}

// Returns the number of the Failure thrown by the action, or 0 if it returns normally. It also
// requires a failure to name its place. Other exceptions pass through and fail the test.
int errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    EXPECT_FALSE(failure.where().empty());
    return failure.number();
  }
  return 0;
}

TEST(ScreenModelErrors, ValuesOutsideTheirRangesStopWithError5) {
  ScreenModel m;
  // With this view port, locate accepts rows 4 to 20 and also row 25, but not the rows between
  // them.
  m.setTextViewPort(4, 20);
  EXPECT_EQ(errorOf([&] { m.locate(3, 1); }), err::kBadArgument);
  EXPECT_EQ(errorOf([&] { m.locate(21, 1); }), err::kBadArgument);
  EXPECT_EQ(errorOf([&] { m.locate(26, 1); }), err::kBadArgument);
  EXPECT_EQ(errorOf([&] { m.locate(5, 0); }), err::kBadArgument);
  EXPECT_EQ(errorOf([&] { m.locate(5, 81); }), err::kBadArgument);
  EXPECT_EQ(errorOf([&] { m.locate(25, 80); }), 0);
  EXPECT_EQ(errorOf([&] { m.locate(4, 1); }), 0);
  EXPECT_EQ(errorOf([&] { m.setColor(-1); }), err::kBadArgument);
  EXPECT_EQ(errorOf([&] { m.setColor(32); }), err::kBadArgument);
  EXPECT_EQ(errorOf([&] { m.setColor(31); }), 0);
  EXPECT_EQ(errorOf([&] { m.setTextViewPort(0, 5); }), err::kBadArgument);
  EXPECT_EQ(errorOf([&] { m.setTextViewPort(6, 5); }), err::kBadArgument);
  EXPECT_EQ(errorOf([&] { m.setTextViewPort(1, 26); }), err::kBadArgument);
  // A box refuses colour 8, though text colours go up to 31.
  EXPECT_EQ(errorOf([&] { m.drawBox(0, 0, 1, 1, 8); }), err::kBadArgument);
  EXPECT_EQ(m.viewTop(), 4);  // a refused change changes nothing
  EXPECT_EQ(m.viewBottom(), 20);
  // A view port of a single row is allowed. It comes last because it succeeds and would change the
  // limits checked above.
  EXPECT_EQ(errorOf([&] { m.setTextViewPort(5, 5); }), 0);
}

TEST(ScreenModelGeneration, GrowsWhenCellsOrPixelsChange) {
  ScreenModel m;
  // Tests compare generations for equal or greater, never for an exact step, so one write may
  // raise the counter by any amount.
  auto before = m.generation();
  m.setColor(3);
  m.locate(5, 5);
  m.write("\x1c\x1f");
  EXPECT_EQ(m.generation(), before);  // colour and cursor alone change no cell
  m.locate(5, 5);
  m.write("a");
  EXPECT_GT(m.generation(), before);
  before = m.generation();
  m.locate(5, 5);
  m.write("a");  // the same character in the same colour again
  EXPECT_EQ(m.generation(), before);
  // The same character in a new colour is a change, since the colour belongs to the cell.
  m.setColor(4);
  m.locate(5, 5);
  m.write("a");
  EXPECT_GT(m.generation(), before);
  before = m.generation();
  m.drawBox(0, 0, 5, 5, 1);
  EXPECT_GT(m.generation(), before);
  before = m.generation();
  // Row 24 is the bottom of the view port, so the line end below moves text without writing a
  // character.
  m.locate(24, 1);
  m.writeLine("");  // a scroll
  EXPECT_GT(m.generation(), before);
}

}  // namespace
}  // namespace zentab
