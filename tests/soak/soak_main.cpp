// The soak as one command: soak [--keys N] [--seed S] [--demo DIR]. Without --seed it takes
// one from the clock; it always prints the seed, so that a failure can be repeated.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "soak.h"

int main(int argc, char** argv) {
  long keys = 10000;
  std::uint64_t seed = static_cast<std::uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007);
  std::string demo = ZENTAB_DEMO_DIR;
  for (int i = 1; i < argc; ++i) {
    bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--keys") == 0 && hasValue) {
      keys = std::stol(argv[++i]);
    } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
      seed = std::stoull(argv[++i]);
    } else if (std::strcmp(argv[i], "--demo") == 0 && hasValue) {
      demo = argv[++i];
    } else {
      std::fprintf(stderr, "usage: soak [--keys N] [--seed S] [--demo DIR]\n");
      return 2;
    }
  }
  std::printf("soak: %ld keys, seed %llu (repeat: soak --keys %ld --seed %llu)\n", keys,
              static_cast<unsigned long long>(seed), keys, static_cast<unsigned long long>(seed));
  std::fflush(stdout);
  try {
    zentab::soak::SoakFigures f = zentab::soak::runSoak(demo, keys, seed);
    std::printf(
        "soak: passed: %ld keys, %ld runs (%ld ended by deleting the last reply), %ld commands "
        "(%ld edits, %ld deletes, %ld undone, %ld extension rewrites, %ld PAD files), %ld renames, "
        "%ld checks, %ld files checked\n",
        f.keys, f.runs, f.emptied, f.commands(), f.edits, f.deletes, f.undos, f.rewrites, f.pads,
        f.renames, f.checks, f.filesChecked);
    return 0;
  } catch (const zentab::soak::SoakFailure& failure) {
    std::printf("%s\n", failure.report.c_str());
    return 1;
  }
}
