// The music macro text of the beeper.
#pragma once

#include <string_view>
#include <vector>

namespace zentab {

struct Note {
  int frequencyHz;  // 0 for a pause
  int soundMs;      // how long it sounds (7/8 of its length; the whole length for a pause)
  int silentMs;     // the silent rest of its length

  friend bool operator==(const Note&, const Note&) = default;
};

// Throws Failure(err::kBadArgument) for an element or value outside the notation.
std::vector<Note> parseTune(std::string_view tune);

}  // namespace zentab
