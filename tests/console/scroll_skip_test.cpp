#include "console/scroll_skip.h"

#include <gtest/gtest.h>

#include <random>

#include "console/screen_model.h"

namespace zentab {
namespace {

// The same text one character at a time: no single write is long enough to skip anything, so
// this is the plain application of the writing rules.
int writeCharByChar(ScreenModel& m, std::string_view text) {
  int beeps = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t length = isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    beeps += m.write(text.substr(i, length));
    i += length - 1;
  }
  return beeps;
}

void expectSameScreen(const ScreenModel& got, const ScreenModel& want) {
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    EXPECT_EQ(got.rowText(row), want.rowText(row)) << "row " << row;
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      const Cell& a = got.cell(row, column);
      const Cell& b = want.cell(row, column);
      ASSERT_TRUE(a.colour == b.colour && a.kind == b.kind) << row << "," << column;
    }
  }
  EXPECT_EQ(got.cursorRow(), want.cursorRow());
  EXPECT_EQ(got.cursorColumn(), want.cursorColumn());
}

// Random texts of many rows: letters, half-width kana, double-byte characters (some meeting
// column 80), tabs, beeps, glyphs, and as often as asked line ends and bytes that move the
// cursor back; sometimes a lone lead byte at the end.
Bytes randomText(std::mt19937& random, size_t length, int lineEnds, int movers, int letters) {
  Bytes text;
  std::uniform_int_distribution<int> kind(0, 999);
  while (text.size() < length) {
    int k = kind(random);
    if (k < lineEnds) {
      text += k % 2 == 0 ? '\r' : '\n';
    } else if (k < lineEnds + movers) {
      const char moves[] = {'\x0B', '\x0C', '\x1C', '\x1D', '\x1E', '\x1F'};
      text += moves[static_cast<size_t>(k) % sizeof moves];
    } else if (k < letters) {
      text += static_cast<char>('a' + k % 26);
    } else if (k < 600) {
      text += "\xB1";  // ｱ
    } else if (k < 900) {
      text += "\x82\xA0";
    } else if (k < 940) {
      text += '\t';
    } else if (k < 950) {
      text += '\a';
    } else if (k < 960) {
      text += '\x01';
    } else {
      text += static_cast<char>('A' + k % 26);
    }
  }
  if (kind(random) < 200) text += '\x82';
  return text;
}

TEST(LongTextWriting, GivesTheScreenOfTheWritingRulesCharacterByCharacter) {
  std::mt19937 random(20261221);
  std::uniform_int_distribution<int> row(1, 25), column(1, 80), length(0, 9000);
  for (int round = 0; round < 360; ++round) {
    SCOPED_TRACE(round);
    int top = row(random), bottom = row(random);
    if (top > bottom) std::swap(top, bottom);
    ScreenModel whole, reference;
    std::uniform_int_distribution<int> rowInPort(top, bottom);
    for (ScreenModel* m : {&whole, &reference}) {
      // Something on every row, so that what is kept and what is lost both show.
      m->resetTextViewPort();
      m->setColor(3);
      for (int r = 1; r <= 25; ++r) {
        m->locate(r, 1);
        m->write("old " + std::to_string(r) + " \x82\xA0 old");
      }
      m->setTextViewPort(top, bottom);
    }
    const int startRow = round % 5 == 0 ? 25 : rowInPort(random);
    const int startColumn = column(random);
    // Some rounds mostly long runs of letters, some with many line ends or cursor moves.
    const int lineEnds[] = {0, 0, 5, 30, 0, 2}, movers[] = {0, 1, 0, 10, 0, 0};
    const int letters[] = {500, 500, 500, 500, 990, 970};
    const Bytes text = randomText(random, static_cast<size_t>(length(random)), lineEnds[round % 6],
                                  movers[round % 6], letters[round % 6]);
    for (ScreenModel* m : {&whole, &reference}) {
      m->locate(startRow, startColumn);
      m->setColor(5);
    }
    EXPECT_EQ(whole.write(text), writeCharByChar(reference, text));
    expectSameScreen(whole, reference);
  }
}

TEST(LongTextWriting, CursorMovesAtTheEdgesOfTheBottomRow) {
  auto times = [](const Bytes& piece, int n) {
    Bytes text;
    for (int i = 0; i < n; ++i) text += piece;
    return text;
  };
  const Bytes texts[] = {
      times(Bytes(79, 'a') + "\x1C" + "b", 60),  // right in column 80 stays there
      times(Bytes(80, 'a') + "\x1C" + "b", 60),  // and past the edge
      // From column 1 of the bottom row each of these comes back there after two scrolls:
      // right at the edge of the row above goes down a row, left in column 1 goes up one.
      times("\x1E" + Bytes(79, 'a') + "\x1C" + Bytes(160, 'b') + "\r", 60),
      times("\x1D" + Bytes(2, 'x') + Bytes(159, 'b') + "\r", 60),
      times("\n\x1D" + Bytes(100, 'a'), 60),     // left in column 1 goes up a row
      times(Bytes(80, 'a') + "\x1D" + "b", 60),  // left from past the edge
      times(Bytes(40, 'a') + "\x1F\x1F" + Bytes(50, 'c'), 60),
      times(Bytes(24, '\n') + "\x1E" + "x", 60),
      times(Bytes(30, '\n') + "\x0B" + "y", 20),
  };
  const int ports[][2] = {{1, 25}, {4, 24}, {10, 10}, {1, 24}};
  for (const Bytes& text : texts) {
    for (const auto& port : ports) {
      for (int startRow : {port[1], 25}) {
        for (int startColumn : {1, 7}) {
          SCOPED_TRACE(testing::Message() << port[0] << "-" << port[1] << " from " << startRow
                                          << "," << startColumn << ": " << text.substr(0, 90));
          ScreenModel whole, reference;
          for (ScreenModel* m : {&whole, &reference}) {
            m->setTextViewPort(port[0], port[1]);
            m->locate(startRow, startColumn);
          }
          EXPECT_EQ(whole.write(text), writeCharByChar(reference, text));
          expectSameScreen(whole, reference);
        }
      }
    }
  }
}

TEST(LongTextWriting, SkipsToTheBreakThatBeginsTheRowsThatStay) {
  // 30 rows of 80 from column 1 of a 24-row view port: 29 breaks, the last 24 rows begin at
  // the sixth.
  const Bytes rows(80 * 30, 'a');
  ScrollSkip skip = findScrollSkip(rows, 0, 1, 24);
  EXPECT_EQ(skip.resumeAt, 80u * 6);
  EXPECT_EQ(skip.scanned, rows.size());
  EXPECT_EQ(skip.beeps, 0);

  // Beeps before the resume point still count; the last rows' beeps are left to the writer.
  const Bytes beeping = "\a" + rows + "\a";
  skip = findScrollSkip(beeping, 0, 1, 24);
  EXPECT_EQ(skip.resumeAt, 80u * 6 + 1);
  EXPECT_EQ(skip.beeps, 1);

  // Nothing to skip when the text fits.
  EXPECT_EQ(findScrollSkip(Bytes(80 * 23, 'a'), 0, 1, 24).resumeAt, 0u);

  // A line end one row above the bottom does not scroll.
  skip = findScrollSkip("\x1E" + rows, 0, 1, 24);
  EXPECT_EQ(skip.resumeAt, 1u + 80 * 6);

  // A clear leaves nothing of what came before it.
  skip = findScrollSkip("\a" + rows + "\x0C\aabc", 0, 1, 24);
  EXPECT_EQ(skip.resumeAt, 1u + rows.size());
  EXPECT_EQ(skip.beeps, 1);
}

TEST(LongTextWriting, ATextInPiecesIsFollowedAsTheWholeText) {
  // Pieces split anywhere, a double-byte character between two of them included.
  std::mt19937 random(29);
  std::uniform_int_distribution<int> column(1, 81), cut(0, 200);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const Bytes text = randomText(random, 3000, round % 3 == 0 ? 10 : 0, round % 4, 600);
    const int start = column(random);
    const ScrollSkip whole = findScrollSkip(text, 0, start, 21);
    ScrollFollower follower(start, 21);
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t length = std::min<std::size_t>(text.size() - at, cut(random));
      follower.feed(std::string_view(text).substr(at, length));
      at += length;
    }
    follower.finish();
    const ScrollSkip pieces = follower.skip();
    EXPECT_EQ(pieces.resumeAt, whole.resumeAt);
    EXPECT_EQ(pieces.beeps, whole.beeps);
    EXPECT_EQ(pieces.scanned, whole.scanned);
  }
}

TEST(LongTextWriting, AFollowerThatDropsNulsFollowsTheTextWithoutThem) {
  // NULs anywhere, between a lead byte and its trail too; positions count them.
  std::mt19937 random(29);
  std::uniform_int_distribution<int> cut(0, 200), nuls(0, 9);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const Bytes text = randomText(random, 3000, round % 3 == 0 ? 10 : 0, round % 4, 600);
    Bytes raw;
    std::vector<std::size_t> rawAt;  // of each byte of the text
    for (char byte : text) {
      if (nuls(random) == 0) raw += Bytes(1 + nuls(random) % 3, '\0');
      rawAt.push_back(raw.size());
      raw += byte;
    }
    rawAt.push_back(raw.size());
    const ScrollSkip whole = findScrollSkip(text, 0, 1, 25);
    ScrollFollower follower(1, 25, true);
    for (std::size_t at = 0; at < raw.size();) {
      const std::size_t length = std::min<std::size_t>(raw.size() - at, cut(random));
      follower.feed(std::string_view(raw).substr(at, length));
      at += length;
    }
    follower.finish();
    const ScrollSkip pieces = follower.skip();
    EXPECT_EQ(pieces.resumeAt, whole.resumeAt == 0 ? 0 : rawAt[whole.resumeAt]);
    EXPECT_EQ(pieces.beeps, whole.beeps);
  }
}

}  // namespace
}  // namespace zentab
