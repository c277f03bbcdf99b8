// On a screen without colours the list's cursor bar must still stand out from the other
// entries, which differ from it only by colour where colours show.
#include <gtest/gtest.h>

#include "browse_fixture.h"
#include "console/keys.h"

namespace zentab::test {
namespace {

int runList(bool colours, const std::vector<Bytes>& keys, ProgramHarness& harness) {
  harness.device.setColours(colours);
  writeConfig(harness);
  writeSeries(harness, 5);
  harness.keys(keys);
  return harness.run();
}

TEST(ColourlessList, TheCursorBarIsReverseVideoAndMovesWithTheCursor) {
  ProgramHarness harness;
  EXPECT_EQ(runList(false, {keys::kDown, keys::kDown, keys::kUp}, harness), -1);
  for (int row = 4; row <= 8; ++row) {
    bool cursor = row == 5;
    EXPECT_EQ((harness.colourAt(row, 1) & 8) != 0, cursor) << "row " << row;
    EXPECT_EQ((harness.colourAt(row, 12) & 8) != 0, cursor) << "row " << row;
  }
}

TEST(ColourlessList, WithColoursTheBarStaysPlainWhite) {
  ProgramHarness harness;
  EXPECT_EQ(runList(true, {keys::kDown}, harness), -1);
  EXPECT_EQ(harness.colourAt(5, 1), 7);
  EXPECT_EQ(harness.colourAt(4, 1), 6);
}

}  // namespace
}  // namespace zentab::test
