// The benchmark's own driver: its statistics and goals, and where it takes a burst to end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "pty_session.h"
#include "report.h"

namespace bench {
namespace {

TEST(Summarize, MedianAndTheTenthAndNinetiethPercentiles) {
  auto summary = summarize({9, 1, 5, 3, 7});
  ASSERT_TRUE(summary);
  EXPECT_DOUBLE_EQ(summary->median, 5);
  // The percentiles are interpolated between the sorted values 1, 3, 5, 7, 9. The tenth lies at
  // index 0.1 * 4 = 0.4, so 1 + 0.4 * 2 = 1.8; the ninetieth at 3.6, so 7 + 0.6 * 2 = 8.2.
  EXPECT_DOUBLE_EQ(summary->low, 1.8);
  EXPECT_DOUBLE_EQ(summary->high, 8.2);
  EXPECT_EQ(summary->count, 5u);
  EXPECT_FALSE(summarize({}));
}

TEST(Outside, EachKindOfGoal) {
  struct Case {
    Goal goal;
    double limit;
    std::optional<double> zentab, peer;
    bool outside;
  };
  // A figure equal to its limit still meets the goal. Margin looks at the difference, 5.1 - 3.0 =
  // 2.1 against 2.0, and a ratio without a peer cannot be outside.
  const Case cases[] = {
      {Goal::Ratio, 1.0, 2.0, 1.0, true},   {Goal::Ratio, 2.0, 2.0, 1.0, false},
      {Goal::Ratio, 1.0, 2.0, {}, false},   {Goal::Absolute, 40, 41, {}, true},
      {Goal::Absolute, 40, 40, {}, false},  {Goal::Margin, 2.0, 5.1, 3.0, true},
      {Goal::Margin, 2.0, 4.9, 3.0, false}, {Goal::None, 0, 100, 1, false},
  };
  for (const auto& c : cases) {
    auto summary = [](std::optional<double> value) -> std::optional<Summary> {
      if (!value) return std::nullopt;
      return summarize({*value});
    };
    Row row("figure", "ms", summary(c.zentab), "peer", summary(c.peer), c.goal, c.limit, "goal");
    EXPECT_EQ(outside(row), c.outside) << static_cast<int>(c.goal) << " " << c.limit;
  }
}

TEST(RenderTable, MarksRowsOutsideTheirGoalAndKeepsAPipeInsideItsCell) {
  Row row("start-up", "ms", summarize({3}), "ls -l | sort", summarize({1}), Goal::Ratio, 1.2,
          "ratio ≤ 1.2");
  std::string table = renderTable({row});
  // The ratio 3.00 / 1.00 is above 1.2, hence the mark. An unescaped pipe in the peer's name would
  // split its cell in two.
  EXPECT_NE(table.find("| start-up | 3.00 ms | ls -l \\| sort | 1.00 ms | 3.00 | ratio ≤ 1.2 | "
                       "**outside** |"),
            std::string::npos)
      << table;
}

Launch shell(const std::string& script) {
  return {{"/bin/sh", "-c", script}, "", {"PATH=/usr/bin:/bin", "TERM=dumb"}};
}

TEST(PtySession, ABurstEndsAtTheQuietAfterItsLastByte) {
  // The half-second sleep is longer than the quiet that ends a burst, so the words arrive as two
  // replies. The final sleep keeps the shell alive, so the second burst also ends by quiet and not
  // by the program's exit.
  PtySession session(shell("printf first; sleep 0.5; printf second; sleep 5"));
  Reply first = session.exchange("", {"first"}, 50, 3000, true);
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(first.bytes, 5u);
  EXPECT_LT(first.latencyNs, 500'000'000);
  Reply second = session.exchange("", {"second"}, 50, 3000);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.bytes, 6u);
}

TEST(PtySession, AnExpectedTextThatNeverComesIsNoAnswer) {
  PtySession session(shell("printf other; sleep 5"));
  Reply reply = session.exchange("", {"wanted"}, 20, 300, true);
  EXPECT_FALSE(reply.ok);
}

TEST(PtySession, KeysReachTheProgramAndItsEndReportsItsMemory) {
  PtySession session(shell("read line; printf 'got %s' \"$line\""));
  // The terminal may echo "abc", so the expected text has "got", which only the script prints.
  Reply reply = session.exchange("abc\r", {"got abc"}, 20, 3000);
  EXPECT_TRUE(reply.ok);
  Usage usage = session.finish();
  EXPECT_TRUE(WIFEXITED(usage.status));
  EXPECT_GT(usage.maxRssKiB, 0);
}

}  // namespace
}  // namespace bench
