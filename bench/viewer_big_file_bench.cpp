// Opening a 64 MiB response file that holds no carriage return: the viewer keeps the one huge
// line whole, and the console skips the rows that scroll away undrawn, so the first page is on
// screen after one pass over the file and one over the line.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench_support.h"
#include "browse/viewer.h"
#include "program_on_drive.h"

namespace zentab {
namespace {

constexpr std::size_t kFileBytes = 64u * 1024 * 1024;

class BigFileDir {
 public:
  explicit BigFileDir(const std::string& piece) {
    std::ofstream out(scratch_.path() / "BIG.TXT", std::ios::binary);
    std::string chunk;
    while (chunk.size() < 1024 * 1024) chunk += piece;
    chunk.resize(1024 * 1024);
    for (std::size_t written = 0; written < kFileBytes; written += chunk.size()) out << chunk;
    if (!out) throw std::runtime_error("cannot write the big file");
  }
  const std::filesystem::path& path() const { return scratch_.path(); }

 private:
  ScratchDir scratch_;
};

void openBigFile(benchmark::State& state, const std::string& piece) {
  BigFileDir dir(piece);
  ProgramOnDrive rig(dir.path());
  Program& program = rig.program;
  program.files.clear();
  program.files.add(ListEntry("BIG     .TXT     67108864 95-03-21  12:34"));

  for (auto _ : state) {
    rig.device.addKey("x");  // a key without an action: the page is shown, then the wait ends
    if (openCurrentFile(program) != Step::ShowViewerPage) state.SkipWithError("not opened");
    showViewerPage(program);
  }

  state.counters["file_bytes"] = static_cast<double>(kFileBytes);
  state.counters["bytes_kept"] = static_cast<double>(program.messageLines.kept.size());
  state.counters["lines_kept"] = static_cast<double>(program.messageLines.count());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

void OpenBigFileWithoutLineEnds(benchmark::State& state) {
  openBigFile(state, "x");
}
BENCHMARK(OpenBigFileWithoutLineEnds)->Unit(benchmark::kMillisecond);

// The same line made of line feeds (part of a line, a line end on the screen) and cursor-up
// bytes, so that the cursor leaves the bottom row between the scrolls.
void OpenBigFileOfLineFeedsAndCursorMoves(benchmark::State& state) {
  openBigFile(state, std::string(24, '\n') + "\x1Ex");
}
BENCHMARK(OpenBigFileOfLineFeedsAndCursorMoves)->Unit(benchmark::kMillisecond);

// Short lines past the page number's reach: only the first 655,360 lines are read.
void OpenBigFileOfShortLines(benchmark::State& state) {
  openBigFile(state, "short line 00000000\r\n");
}
BENCHMARK(OpenBigFileOfShortLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentab

BENCHMARK_MAIN();
