// Reading a 50 MB file that holds no CR, one line of 50 MB kept to a bounded prefix; and, for
// comparison, 50 MB of ordinary short lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "dosfs/text_reader.h"

namespace {

constexpr size_t kFileBytes = 50u * 1000 * 1000;
constexpr size_t kLimit = 4096;

// A 50 MB file of one repeated piece, made once and removed when the benchmark program ends.
class BenchFile {
 public:
  explicit BenchFile(const std::string& piece) : path_(scratch_.path() / "LONG.TXT") {
    std::ofstream out(path_, std::ios::binary);
    std::string block;
    while (block.size() < (1u << 20)) block += piece;
    for (size_t written = 0; written < kFileBytes; written += block.size()) {
      out.write(block.data(),
                static_cast<std::streamsize>(std::min(block.size(), kFileBytes - written)));
    }
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  zentab::ScratchDir scratch_;
  std::filesystem::path path_;
};

void BM_ReadLongLineWithLimit(benchmark::State& state) {
  static BenchFile file(std::string(1, 'x'));
  size_t kept = 0;
  for (auto _ : state) {
    zentab::TextReader reader(file.path());
    kept = reader.readLine(kLimit).size();
    benchmark::DoNotOptimize(kept);
  }
  state.counters["kept_bytes"] = static_cast<double>(kept);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_ReadLongLineWithLimit)->Unit(benchmark::kMillisecond);

// The everyday case for comparison: 50 MB of 78-byte lines ended with CR LF.
void BM_ReadShortLines(benchmark::State& state) {
  static BenchFile file(std::string(78, 'x') + "\r\n");
  size_t lines = 0;
  for (auto _ : state) {
    zentab::TextReader reader(file.path());
    lines = 0;
    while (!reader.atEnd()) {
      benchmark::DoNotOptimize(reader.readLine());
      ++lines;
    }
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_ReadShortLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
