// The directories the benchmark runs ZENTAB in, laid out under one temporary root.
#pragma once

#include <filesystem>
#include <string>

namespace bench {

namespace fs = std::filesystem;

struct Fixtures {
  fs::path root;
  fs::path demo;       // a copy of examples/demo
  fs::path keys;       // 40 short replies: two list pages, one viewer page each
  fs::path view;       // one reply of many pages
  fs::path viewText;   // that reply, which less shows too
  fs::path pad;        // 100 replies of 1 MiB, all with an item of the board table
  fs::path hugeLine;   // one reply of 64 MiB without a carriage return
  fs::path hugeLines;  // one reply of 64 MiB of short lines
  fs::path start10k;   // 100 replies among 10,000 other files
  fs::path start100k;  // 100 replies among 100,000 other files
  fs::path replyOf(const fs::path& directory) const { return directory / "REPLY"; }
};

// Lays every fixture out in a fresh temporary directory; the demo is copied from `demoSource`.
Fixtures layFixtures(const fs::path& demoSource, bool withHundredThousand);
void removeFixtures(const Fixtures& fixtures);

}  // namespace bench
