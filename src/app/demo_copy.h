// zentab --demo: a fresh copy of the demo that came with the program, in a directory of the
// user's own, for the screens to start in (the installed demo is read-only and shared).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/environment.h"

namespace zentab {

// Where --demo lays the demo when no directory is named: $XDG_CACHE_HOME/zentab/demo (an
// absolute one only, as the XDG rules say), else ~/.cache/zentab/demo. Empty without a HOME.
std::filesystem::path defaultDemoDirectory(const Environment& environment);

// The demo beside `program` (the program's own path): share/zentab/demo where `dataFromBin`
// leads from its directory (installed), else share/zentab/demo in its own directory (the
// build tree).
std::optional<std::filesystem::path> findDemo(const std::filesystem::path& program,
                                              std::string_view dataFromBin);

// The demo of this very program (found from /proc/self/exe), with where it was looked for.
struct OwnDemo {
  std::optional<std::filesystem::path> directory;
  std::filesystem::path program;
};
OwnDemo findOwnDemo();

struct DemoLaid {
  bool afresh = false;  // an earlier demo was there and is gone
  std::string error;    // why nothing was laid; empty when it was
};

// Copies the demo at `source` into `target` (making its missing parents) with an empty TMP
// directory and a mark that says it is a demo. An earlier demo there is removed first; any
// other directory with something in it is left alone and refused.
DemoLaid layDemo(const std::filesystem::path& source, const std::filesystem::path& target);

// The mark's file name inside a laid demo.
inline constexpr const char* kDemoMark = ".zentab-demo";

}  // namespace zentab
