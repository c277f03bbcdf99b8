// The soak: the whole program on the script device against fresh copies of the demo, driven by
// random keys until a number of keys has been pressed, with every question answered at random
// and a scripted editor that appends one known line. Whenever the program waits for a key, the
// directory is checked: every reply is there with its bytes, in the reply directory or in the
// desktop's trash that K moves it to and U takes it back from (names may change, and an edit
// only appends the editor's line), no file appears in the reply or PAD directory that the
// program did not mean to make, and the list matches the directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace zentab::soak {

struct SoakFigures {
  long keys = 0;
  long runs = 0;
  long emptied = 0;  // runs that ended when the last reply was deleted
  long checks = 0;
  long filesChecked = 0;
  long edits = 0;
  long deletes = 0;  // replies seen moved into the trash
  long undos = 0;    // and back
  long renames = 0;  // REN lines: the renumbering and the extension rewrite
  long rewrites = 0;
  long pads = 0;
  long commands() const { return edits + deletes + undos + rewrites + pads; }
};

// A broken check: what broke, with the keys and the screen that led to it.
struct SoakFailure {
  std::string report;
};

// Presses `keys` random keys from `seed`; throws SoakFailure at the first broken check.
SoakFigures runSoak(const std::filesystem::path& demo, long keys, std::uint64_t seed);

}  // namespace zentab::soak
