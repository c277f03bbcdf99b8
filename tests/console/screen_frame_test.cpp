/*
 * Checks the header, the key wait and the status line drawn on a Console over a scripted device.
 * The header puts the title, date and clock on row 2; waitForKey redraws that clock whenever its
 * shown second changes, until a key comes. Most checks read the console's own model, and some read
 * the copy the device was last shown, to prove that a change really reached it.
 */
#include "console/screen_frame.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "base/sjis.h"
#include "console/clock_text.h"
#include "console/keys.h"
#include "console/script_device.h"

namespace zentab {
namespace {

constexpr LocalMs kStart = ScriptDevice::kDefaultStart;  // 2026-12-20 12:00:00.00

struct ScreenFrameTest : ::testing::Test {
  ScriptDevice device;
  Console console{device};
  const ScreenModel& screen() const { return console.screen(); }
  // Rows and columns count from 1, string offsets from 0. Row text has one byte per column, so a
  // double-byte character takes two of the count.
  Bytes columns(int row, int from, int count) const {
    return screen().rowText(row).substr(static_cast<size_t>(from) - 1, count);
  }
};

TEST_F(ScreenFrameTest, HeaderDrawsFrameTitleDateAndClock) {
  console.takeConsole();
  // Leaves old text and graphics behind, so that the header's clearing of both can be seen.
  console.locate(10, 1);
  console.print("old");
  console.drawBox(100, 200, 110, 210, 7);
  Bytes title = sjis("[[[ タイトル ]]]");
  showHeader(console, title);
  EXPECT_EQ(columns(10, 1, 3), "   ");
  EXPECT_EQ(screen().pixel(100, 200), 0);
  EXPECT_EQ(screen().pixel(0, 8), 2);
  EXPECT_EQ(screen().pixel(639, 40), 2);
  EXPECT_EQ(columns(2, 8, static_cast<int>(title.size())), title);
  EXPECT_EQ(screen().cell(2, 8).colour, 6);
  EXPECT_EQ(columns(2, 52, 10), "2026-12-20");
  EXPECT_EQ(columns(2, 66, 8), "12:00:00");
  EXPECT_EQ(screen().cell(2, 73).colour, 6);
  EXPECT_EQ(screen().cursorRow(), 2);
  // The clock fills columns 66 to 73 and leaves the cursor right behind it.
  EXPECT_EQ(screen().cursorColumn(), 74);
  EXPECT_EQ(screen().colour(), 6);
}

TEST_F(ScreenFrameTest, WaitForKeyKeepsTheClockRunning) {
  showHeader(console, "T");
  device.addKey("q", kStart + 2'300);
  // Differs from the clock's colour 6, so the check at the end shows that waiting sets the colour
  // itself.
  console.setColor(2);
  EXPECT_EQ(waitForKey(console), "q");
  EXPECT_EQ(device.now(), kStart + 2'300);
  EXPECT_EQ(columns(2, 66, 8), "12:00:02");
  // While it waited, the shown clock went 12:00:01 at 12:00:00.50 and 12:00:02 at 12:00:01.50.
  EXPECT_EQ(device.shown().rowText(2).substr(65, 8), "12:00:02");
  EXPECT_EQ(screen().colour(), 6);
  EXPECT_EQ(screen().cursorColumn(), 74);
}

TEST_F(ScreenFrameTest, WaitForKeyShowsTheNewSecondBeforeSleepingAgain) {
  // A device that records the shown clock at each wait.
  struct ClockWatch : ScriptDevice {
    std::vector<Bytes> clocks;
    void show(const ScreenModel& m) override {
      clocks.push_back(m.rowText(2).substr(65, 8));
      ScriptDevice::show(m);
    }
  } watch;
  Console c(watch);
  watch.addKey("k", kStart + 1'600);
  waitForKey(c);
  // One show precedes each wait: at the start, at 500 ms and at 1500 ms. The key at 1600 ms then
  // ends the third wait.
  EXPECT_EQ(watch.clocks, (std::vector<Bytes>{"12:00:00", "12:00:01", "12:00:02"}));
}

TEST_F(ScreenFrameTest, WaitForKeyFailsAtOnceWhenNoKeyCanComeAnyMore) {
  // Redirected input at its end, or no keyboard at all: waiting would never end.
  device.addKeys({"a", "b"});
  // Keys queued before the end are still delivered; the failure comes when none is left.
  device.endKeys();
  EXPECT_EQ(waitForKey(console), "a");
  EXPECT_EQ(waitForKey(console), "b");
  try {
    waitForKey(console);
    FAIL() << "the key wait went on without keys";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), err::kPastEnd);
  }
  EXPECT_EQ(device.now(), kStart);
  // The screen was shown before the failure, so the report has it under it.
  EXPECT_EQ(device.shown().rowText(2).substr(65, 8), "12:00:00");
}

TEST_F(ScreenFrameTest, StatusLineOnTheListScreenLeavesColumnsOneToEightAlone) {
  console.locate(25, 1);
  console.print("abcdefgh");
  // The index counts from 0, so 2 of 12 shows as "  3/ 12". The leading -1 means no page marker,
  // which keeps columns 1 to 8 untouched.
  showStatusLine(console, {-1, 0, 2, 12, "ABC00001.TXT"});
  EXPECT_EQ(columns(25, 1, 9), "abcdefgh ");
  EXPECT_EQ(columns(25, 10, 29), "[  3/ 12]  < ABC00001.TXT >  ");
  EXPECT_EQ(screen().cell(25, 10).colour, 2);
  // Text is written up to column 37; the last blank compared above was there before.
  EXPECT_EQ(screen().cursorColumn(), 38);
}

TEST_F(ScreenFrameTest, StatusLineInTheViewerShowsThePageMarker) {
  // A first value of 0 or more brings the marker. Here 0 and 0 give End, and 3 and 1 below give
  // More.
  showStatusLine(console, {0, 0, 0, 1, "X"});
  EXPECT_EQ(columns(25, 1, 8), "**End **");
  EXPECT_EQ(screen().cell(25, 1).colour, 6);
  showStatusLine(console, {3, 1, 0, 1, "X"});
  EXPECT_EQ(columns(25, 1, 8), "**More**");
}

TEST_F(ScreenFrameTest, StatusLineFillsBothFieldsAtOneHundredAndKeepsAnOldTail) {
  showStatusLine(console, {-1, 0, 5, 100, "LONGER-ENTRY-TEXT"});
  // The second text ends one blank after its closing mark, at column 30. What the longer entry
  // left from column 31 on stays visible.
  showStatusLine(console, {-1, 0, 99, 100, "SHORT"});
  EXPECT_EQ(columns(25, 10, 40), "[100/100]  < SHORT > NTRY-TEXT >        ");
}

}  // namespace
}  // namespace zentab
