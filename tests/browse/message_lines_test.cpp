#include "browse/message_lines.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <random>
#include <utility>

#include "browse/viewer.h"
#include "browse_fixture.h"
#include "console/screen_layout.h"
#include "console/screen_model.h"

namespace zentab::test {
namespace {

using namespace std::string_literals;

// Long lines of every kind the store treats apart, each of more than a line's keeping: plain
// ASCII, double-byte characters meeting column 80, tabs, beeps, NULs and a lone LF (kept
// as their end), cursor moves (read again), a lead byte at its very end.
std::vector<Bytes> longLines() {
  std::mt19937 random(29);
  std::uniform_int_distribution<int> kind(0, 99);
  auto text = [&](std::size_t size, bool movers) {
    Bytes line;
    while (line.size() < size) {
      const int k = kind(random);
      if (k < 50) {
        line += static_cast<char>('a' + k % 26);
      } else if (k < 80) {
        line += "\x82\xA0";
      } else if (k < 85) {
        line += '\t';
      } else if (k < 87) {
        line += '\a';
      } else if (k < 89) {
        line += '\0';
      } else if (k < 90) {
        line += '\n';
      } else if (k < 92 && movers) {
        const char moves[] = {'\x0B', '\x0C', '\x1C', '\x1D', '\x1E', '\x1F'};
        line += moves[static_cast<std::size_t>(k) % sizeof moves];
      } else {
        line += static_cast<char>('A' + k % 26);
      }
    }
    return line;
  };
  return {
      Bytes(200'000, 'x') + "the end",
      text(150'000, false),
      text(150'000, true),
      text(90'000, false) + "\x82",
      Bytes(100'000, '\a') + Bytes(5000, 'y'),  // beeps enough to be read again
  };
}

// The line as reading the file gives it: NULs dropped.
Bytes read(const Bytes& raw) {
  Bytes line = raw;
  std::erase(line, '\0');
  return line;
}

TEST(MessageLines, ALongLineShowsAsWritingAllItsBytesFromEveryRow) {
  ProgramHarness harness;
  writeConfig(harness);
  for (const Bytes& raw : longLines()) {
    writeReply(harness, seriesName(0), "first\r\n" + raw + "\r\nlast\r\n");
    MessageLines lines;
    readMessageLines(harness.fs, "A:\\UP\\" + seriesName(0), lines);
    ASSERT_EQ(lines.count(), 3u);
    EXPECT_LE(lines.kept.size(), 70u * 1024);
    for (int row : {1, 4, 13, 24, 25}) {
      SCOPED_TRACE(testing::Message() << raw.size() << " bytes from row " << row);
      Console& console = harness.console;
      ScreenModel reference;
      console.resetTextViewPort();
      reference.resetTextViewPort();
      for (int r = 1; r <= 25; ++r) {
        console.locate(r, 1);
        console.print("old row " + std::to_string(r));
        reference.locate(r, 1);
        reference.write("old row " + std::to_string(r));
      }
      console.locate(row, 1);
      reference.locate(row, 1);
      ASSERT_EQ(StoredLines(harness.fs, lines).print(console, 1), StoredLines::Shown::Line);
      reference.writeLine(read(raw));
      for (int r = 1; r <= 25; ++r) {
        EXPECT_EQ(console.screen().rowText(r), reference.rowText(r)) << "row " << r;
      }
      EXPECT_EQ(console.screen().cursorRow(), reference.cursorRow());
      EXPECT_EQ(console.screen().cursorColumn(), reference.cursorColumn());
    }
  }
}

// A reply larger than the store keeps: short lines, an end marker, a line with NULs and one
// ended by CR NUL LF past the kept bytes.
TEST(MessageLines, APageBeyondTheKeptBytesIsReadAgainByItsLinesPlaces) {
  ProgramHarness harness;
  writeConfig(harness);
  Bytes body;
  int lines = 0;
  while (body.size() < kKeptBytes + 100'000) body += "line " + std::to_string(++lines) + "\r\n";
  // The last lines on a page of their own.
  for (; lines % kEntriesPerPage != 0; ++lines) body += "pad\r\n";
  body += "n\0u\0l\r\0\nafter\r"s + kEndMarker + "\r\nhidden\r\n";
  writeReply(harness, seriesName(0), body);
  Program& program = harness.program;
  program.settings.upDir = "A:\\UP";
  program.files.clear();
  program.files.add(ListEntry(seriesName(0)));
  loadCurrentFile(program);
  const MessageLines& store = program.messageLines;
  const std::size_t page = static_cast<std::size_t>(lines) / kEntriesPerPage;
  ASSERT_EQ(store.count(), page * kEntriesPerPage + 4);
  EXPECT_FALSE(keptLine(store, page * kEntriesPerPage));
  EXPECT_LE(store.kept.size(), kKeptBytes);

  program.state.page = static_cast<std::int16_t>(page);
  harness.device.addKey("x", harness.device.now() + 1000);
  showViewerPage(program);
  EXPECT_EQ(harness.text(4), "nul");
  EXPECT_EQ(harness.text(5), "after");
  EXPECT_THAT(harness.screen(), BlankRows(6, 6));  // the end marker ends the page
  EXPECT_EQ(harness.text(25).substr(0, 8), "**End **");
}

// A reply whose first page needs the file again: its long line moves the cursor.
Bytes rereadReply(char fill, std::size_t size) {
  return Bytes(size, fill) + "\x0B" + "top" + "\r\nsecond\r\n";
}

void changeInPlace(ProgramHarness& harness, const Bytes& body) {
  const std::string path = (harness.dir / ("UP/" + seriesName(0))).string();
  harness.dir.write("UP/" + seriesName(0), body);
  // A change within the clock's tick still shows as one.
  timespec times[2] = {{0, UTIME_NOW}, {12345, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(MessageLines, AFileChangedUnderTheViewerIsShownAsItWasReadOrReadAgainWhole) {
  struct Case {
    const char* what;
    Bytes before, after;
    std::vector<std::pair<int, Bytes>> rowStarts;  // after a key that shows the page again
    int page = 0;
  };
  const Case cases[] = {
      {"kept whole: as it was read",
       crlfLines({"old first", "old second"}),
       crlfLines({"new first", "new second"}),
       {{4, "old first"}, {5, "old second"}}},
      // The new long line scrolls everything away, then its 0x0B writes on row 1.
      {"read again: the new file whole",
       rereadReply('o', 100'000),
       rereadReply('n', 100'500),  // the old line's place would cut the new one
       {{1, "top" + Bytes(77, 'n')}, {2, "second"}, {3, Bytes(80, 'n')}, {24, Bytes(80, 'n')}}},
      // Every line moves on by one: the page shows the new file's lines of its place.
      {"beyond the kept bytes: the new file whole",
       numberedLines(kKeptBytes / 8),
       "new\r\n" + numberedLines(kKeptBytes / 8),
       {{4, "line " + std::to_string(kKeptBytes / 8 / kEntriesPerPage * kEntriesPerPage)}},
       static_cast<int>(kKeptBytes / 8 / kEntriesPerPage)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramHarness harness;
    writeConfig(harness);
    writeReply(harness, seriesName(0), c.before);
    Program& program = harness.program;
    program.settings.upDir = "A:\\UP";
    program.files.clear();
    program.files.add(ListEntry(seriesName(0)));
    loadCurrentFile(program);
    program.state.page = static_cast<std::int16_t>(c.page);
    changeInPlace(harness, c.after);
    harness.device.addKey("x", harness.device.now() + 1000);
    showViewerPage(program);
    for (const auto& [row, start] : c.rowStarts) {
      EXPECT_EQ(rowStart(harness, row, start.size()), start) << "row " << row;
    }
  }
}

}  // namespace
}  // namespace zentab::test
