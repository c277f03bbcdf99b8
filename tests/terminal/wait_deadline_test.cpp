#include "terminal/wait_deadline.h"

#include <gtest/gtest.h>

namespace zentab {
namespace {

constexpr LocalMs kHour = 3'600'000;

TEST(WaitDeadline, EndsWhenTheWallClockGetsThere) {
  const WaitDeadline deadline(10'500, 10'000, 7);
  EXPECT_EQ(deadline.left(10'000, 7), 500);
  EXPECT_EQ(deadline.left(10'200, 207), 300);
  EXPECT_EQ(deadline.left(10'500, 507), 0);
  EXPECT_EQ(deadline.left(10'900, 907), 0);
  EXPECT_EQ(WaitDeadline(9'000, 10'000, 7).left(10'000, 7), 0);  // already past
}

TEST(WaitDeadline, AWallClockSetBackDoesNotProlongTheWait) {
  const WaitDeadline deadline(10'500, 10'000, 7);
  // 200 ms in, the wall clock goes back an hour (the end of summer time).
  EXPECT_EQ(deadline.left(10'200 - kHour, 207), 300);
  EXPECT_EQ(deadline.left(10'500 - kHour, 507), 0);
}

TEST(WaitDeadline, AWallClockSetForwardEndsTheWaitAtOnce) {
  const WaitDeadline deadline(10'500, 10'000, 7);
  EXPECT_EQ(deadline.left(10'100 + kHour, 107), 0);
}

}  // namespace
}  // namespace zentab
