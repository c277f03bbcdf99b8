#include "console/tune.h"

#include <gtest/gtest.h>

#include "base/failure.h"

namespace zentab {

// Found by GoogleTest through the argument's namespace.
void PrintTo(const Note& note, std::ostream* out) {
  *out << "{" << note.frequencyHz << " Hz, " << note.soundMs << "+" << note.silentMs << " ms}";
}

namespace {

TEST(Tune, ListBuildTune) {
  // At T240 a quarter lasts 250 ms: 219 ms sounding and 31 ms silent; a twelfth 83 ms.
  const std::vector<Note> expected = {
      {0, 500, 0},    {0, 125, 0},                                    // P2 P8
      {466, 219, 31},                                                 // B-
      {349, 73, 10},  {330, 73, 10},  {349, 73, 10},                  // F E F at L12
      {370, 219, 31}, {349, 219, 31}, {0, 250, 0},   {440, 219, 31},  // G- F P4 A
      {466, 219, 31},                                                 // "B -"
  };
  EXPECT_EQ(parseTune("T240 o2 P2 P8 L4 B- L12 FEF L4 G-FP4AB -"), expected);
}

TEST(Tune, PitchOfOctavesSixAndBelow) {
  EXPECT_EQ(parseTune("O6C")[0].frequencyHz, 4186);
  EXPECT_EQ(parseTune("O6A")[0].frequencyHz, 7040);
  EXPECT_EQ(parseTune("O6B")[0].frequencyHz, 7902);
  EXPECT_EQ(parseTune("O2A")[0].frequencyHz, 440);
  EXPECT_EQ(parseTune("O2C")[0].frequencyHz, 262);  // middle C
  EXPECT_EQ(parseTune("O0A")[0].frequencyHz, 110);
  EXPECT_EQ(parseTune("O2C#")[0].frequencyHz, parseTune("O2D-")[0].frequencyHz);
  EXPECT_EQ(parseTune("O2C+")[0].frequencyHz, 277);
  EXPECT_EQ(parseTune("O3C-")[0].frequencyHz, parseTune("O2B")[0].frequencyHz);
}

TEST(Tune, DefaultsAndOptionalLengths) {
  // T120 O4 L4: a quarter of 500 ms.
  EXPECT_EQ(parseTune("a"), (std::vector<Note>{{1760, 438, 62}}));
  EXPECT_EQ(parseTune("P"), (std::vector<Note>{{0, 500, 0}}));
  EXPECT_EQ(parseTune("l8 p"), (std::vector<Note>{{0, 250, 0}}));
  EXPECT_EQ(parseTune("T240 C8 D"), (std::vector<Note>{{1047, 109, 16}, {1175, 219, 31}}));
  EXPECT_EQ(parseTune("T 2 4 0 L 6 4 C")[0].soundMs, 14);
  EXPECT_TRUE(parseTune("").empty());
  EXPECT_TRUE(parseTune("  T200 O3 L8  ").empty());
}

TEST(Tune, ValuesOutsideTheNotationAreError5) {
  for (const char* tune : {"T31", "T256", "O7", "O-1", "L0", "L65", "P0", "P65", "C65", "T", "O",
                           "L", "X", "C--", "A#-", "T1200000000000", "C.", "O2 ; C"}) {
    try {
      parseTune(tune);
      ADD_FAILURE() << tune;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number(), err::kBadArgument) << tune;
    }
  }
  EXPECT_NO_THROW(parseTune("T32 T255 O0 O6 L1 L64 P1 P64"));
}

}  // namespace
}  // namespace zentab
