#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "terminal/beeper.h"

namespace zentab {
namespace {

bool soundLibraryMapped() {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find("libasound") != std::string::npos;
}

// The sound library costs the start its pages and relocations, so it comes with the first
// note's beeper, never before; a beeper that sounds has it.
TEST(Beeper, TheSoundLibraryIsLoadedWithTheFirstBeeperOnly) {
  EXPECT_FALSE(soundLibraryMapped());
  const std::unique_ptr<Beeper> beeper = openBeeper();
  ASSERT_NE(beeper, nullptr);
  if (!beeper->silent()) {
    EXPECT_TRUE(soundLibraryMapped());
  }
  beeper->startNote(0, 10);
}

}  // namespace
}  // namespace zentab
