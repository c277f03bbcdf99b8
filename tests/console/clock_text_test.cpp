/*
 * Checks the conversion between local milliseconds and calendar fields, and the date and time
 * texts made from them. Expected inputs are built with the C library's calendar, so splitLocalMs
 * is compared with independent arithmetic. The date text cuts the time of day off, while the time
 * text rounds to the nearest second.
 */
#include "console/clock_text.h"

#include <gtest/gtest.h>

#include <ctime>

namespace zentab {
namespace {

// The local milliseconds of a time, by the C library's own calendar (the clock counts local
// time as if it were UTC).
LocalMs joinLocalTime(const LocalTime& time) {
  // Zeroed first, so the fields not set below hold no stray values. The tm structure counts years
  // from 1900 and months from 0.
  std::tm parts{};
  parts.tm_year = time.year - 1900;
  parts.tm_mon = time.month - 1;
  parts.tm_mday = time.day;
  parts.tm_hour = time.hour;
  parts.tm_min = time.minute;
  parts.tm_sec = time.second;
  return static_cast<LocalMs>(timegm(&parts)) * 1000 + time.hundredth * 10LL;
}

// Shorthand for the tests; the last argument is in hundredths, so 50 adds 500 ms.
LocalMs at(int year, int month, int day, int hour, int minute, int second, int hundredth) {
  return joinLocalTime({year, month, day, hour, minute, second, hundredth});
}

TEST(ClockText, CalendarRoundTripsAcrossLeapYearsAndCenturies) {
  EXPECT_EQ(at(1970, 1, 1, 0, 0, 0, 0), 0);
  // A fixed number checks the helper itself: 20,807 days and 12 hours after 1970-01-01, times
  // 86,400,000 ms per day.
  EXPECT_EQ(at(2026, 12, 20, 12, 0, 0, 0), 1'797'768'000'000);
  // Times before 1970 are negative: 1969-12-31 23:00 is -3,600,000 ms and must still split into
  // hour 23 of the day before.
  const LocalTime times[] = {
      {1995, 3, 21, 9, 5, 30, 0},   {2000, 2, 29, 23, 59, 59, 99}, {1900, 3, 1, 0, 0, 0, 0},
      {2024, 12, 31, 12, 0, 0, 50}, {1969, 12, 31, 23, 0, 0, 0},   {2100, 2, 28, 1, 2, 3, 4},
  };
  for (const LocalTime& t : times) {
    LocalTime back = splitLocalMs(joinLocalTime(t));
    EXPECT_EQ(back.year, t.year);
    EXPECT_EQ(back.month, t.month);
    EXPECT_EQ(back.day, t.day);
    EXPECT_EQ(back.hour, t.hour);
    EXPECT_EQ(back.minute, t.minute);
    EXPECT_EQ(back.second, t.second);
    EXPECT_EQ(back.hundredth, t.hundredth);
  }
  // The day after 2000-02-28 is the leap day; after 1900-02-28 it is March 1st.
  EXPECT_EQ(splitLocalMs(at(2000, 2, 28, 0, 0, 0, 0) + 86'400'000).day, 29);
  EXPECT_EQ(splitLocalMs(at(1900, 2, 28, 0, 0, 0, 0) + 86'400'000).month, 3);
}

TEST(ClockText, DateIsPaddedAndNotRounded) {
  EXPECT_EQ(dateText(at(1995, 3, 21, 9, 5, 30, 0)), "1995-03-21");
  EXPECT_EQ(dateText(at(2026, 12, 9, 0, 0, 0, 0)), "2026-12-09");
  // Rounded like the time text, 23:59:59.60 would give the first day of 2027.
  EXPECT_EQ(dateText(at(2026, 12, 31, 23, 59, 59, 60)), "2026-12-31");
}

TEST(ClockText, TimeRoundsToTheNearestSecond) {
  struct Case {
    int hour, minute, second, hundredth;
    const char* text;
  };
  // Hundredths 49 stay and 50 go up. The carry runs through minutes and hours, and past 23:59:59
  // the text returns to 00:00:00.
  const Case cases[] = {
      {9, 5, 30, 0, "09:05:30"},    {12, 34, 56, 49, "12:34:56"}, {12, 34, 56, 50, "12:34:57"},
      {12, 34, 59, 50, "12:35:00"}, {12, 59, 59, 99, "13:00:00"}, {23, 59, 59, 49, "23:59:59"},
      {23, 59, 59, 60, "00:00:00"}, {0, 0, 0, 0, "00:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(timeText(at(2026, 12, 20, c.hour, c.minute, c.second, c.hundredth)), c.text)
        << c.text;
  }
  // Milliseconds inside a hundredth do not count: 12:34:56.499 still shows :56.
  EXPECT_EQ(timeText(at(2026, 12, 20, 12, 34, 56, 49) + 9), "12:34:56");
}

}  // namespace
}  // namespace zentab
