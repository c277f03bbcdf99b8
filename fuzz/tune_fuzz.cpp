// The tune parser on any text: it gives notes or refuses the text with a Failure, and every
// note it gives can be played: a pitch in the range of the octaves (a pause has none), a
// length that tempo and note length allow, sounding for 7/8 of it (a pause for all of it).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/failure.h"
#include "console/tune.h"
#include "fuzz_check.h"

using zentab::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<zentab::Note> notes;
  try {
    notes = zentab::parseTune(text);
  } catch (const zentab::Failure& failure) {
    require(failure.number() == zentab::err::kBadArgument, "a bad tune is error 5");
    return 0;
  }
  for (const zentab::Note& note : notes) {
    int length = note.soundMs + note.silentMs;
    // T255 L64 is the shortest length, T32 L1 the longest.
    require(length >= 14 && length <= 7500, "a note's length is one tempo and length allow");
    require(note.soundMs >= 0 && note.silentMs >= 0, "no negative times");
    if (note.frequencyHz == 0) {
      require(note.silentMs == 0, "a pause is silent for its whole length");
    } else {
      // O0 C- is the lowest pitch (B of the octave below, 62 Hz), O6 B# the highest.
      require(note.frequencyHz >= 62 && note.frequencyHz <= 8372,
              "the pitch is within the octaves");
      int expected = (length * 7 + 4) / 8;
      require(note.soundMs >= expected - 1 && note.soundMs <= expected + 1,
              "a note sounds for 7/8 of its length");
    }
  }
  require(zentab::parseTune(text) == notes, "parsing is repeatable");
  return 0;
}
