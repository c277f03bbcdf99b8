// The directories the benchmark runs ZENTAB in, laid out under one temporary root.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

struct Fixtures {
  fs::path root;
  fs::path demo;       // a copy of examples/demo
  fs::path keys;       // 40 replies of varied text and size: two list pages
  fs::path view;       // one reply of many pages of varied text, ASCII and Japanese
  fs::path viewText;   // that reply in UTF-8 with LF, which the peers show
  fs::path pad;        // 100 replies of about 1 MiB (no multiple of the page size)
  fs::path hugeLine;   // one reply of 64 MiB without a carriage return
  fs::path hugeLines;  // one reply of 64 MiB of short lines
  fs::path start100;   // 100 replies and nothing else
  fs::path start1k;    // 100 replies among 900 other files
  fs::path start10k;   // 100 replies among 10,000 other files
  fs::path start100k;  // 100 replies among 100,000 other files
  fs::path replyOf(const fs::path& directory) const { return directory / "REPLY"; }

  // 100 replies of each search size (0.1, 1 and 10 MiB).
  struct Sized {
    double mib;  // or the count of entries
    fs::path directory;
  };
  std::vector<Sized> search;

  // The growth part's: one reply without CR per size, one 1 GiB reply of short lines (empty
  // unless huge), 100 replies among each count of entries.
  std::vector<Sized> withoutCr;
  fs::path shortLines;
  std::vector<Sized> entries;
};

// The text that ends every reply without CR, so that its page is known when it has come.
inline const std::string kLineEndMark = "END-OF-THE-LONG-LINE";
// The search texts: one in no reply, one at the end of the last reply only.
inline const std::string kAbsentText = "Zebra-Quokka";
inline const std::string kLastText = "Walrus-Yak";

// Lays every fixture out in a fresh temporary directory; the demo is copied from `demoSource`.
Fixtures layFixtures(const fs::path& demoSource, bool withHundredThousand);
// Adds the search part's fixtures.
void laySearchFixtures(Fixtures& fixtures, const fs::path& demoSource);
// Adds the growth part's fixtures; the 1 GiB replies and the 1,000,000 entries when `huge`.
void layGrowthFixtures(Fixtures& fixtures, const fs::path& demoSource, bool huge);
void removeFixtures(const Fixtures& fixtures);

}  // namespace bench
