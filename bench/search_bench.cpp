// The viewer's search through 100 listed replies of 1 MiB each, the text found only in the last
// line of the last reply, so every byte is looked at; timed in the same run against `grep -c`
// of the same text over the same files, and given as a ratio (the machine is shared).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "base/sjis.h"
#include "bench_support.h"
#include "browse/viewer.h"
#include "browse/viewer_search.h"
#include "program_on_drive.h"

namespace zentab {
namespace {

constexpr int kReplies = 100;
constexpr std::size_t kReplyBytes = 1u << 20;
constexpr const char* kNeedle = "zentab-needle";

std::string replyName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "R%07d.TXT", i);
  return name;
}

// Replies of Japanese and ASCII lines as a board's replies look, quoted lines included.
class ReplyDir {
 public:
  ReplyDir() {
    const std::string lines[] = {
        sjis("> 先日の書き込みについて、もう少し詳しく教えていただけますか。"),
        sjis("ＰＣ－９８０１でＭＳ－ＤＯＳを使っています。ﾊﾝｶｸｶﾅもあります。"),
        "Re: the upload PAD file and the terminal program, version 2.1",
        sjis("それでは、また。　　　　　　　　　　　　　　　　　　　　　名無し"),
    };
    std::string body;
    for (std::size_t i = 0; body.size() < kReplyBytes - 100; ++i) body += lines[i % 4] + "\r\n";
    for (int i = 0; i < kReplies; ++i) {
      std::ofstream out(scratch_.path() / replyName(i), std::ios::binary);
      out << body;
      if (i == kReplies - 1) out << "the " << kNeedle << " is here\r\n";
      if (!out) throw std::runtime_error("cannot write a reply");
    }
  }
  const std::filesystem::path& path() const { return scratch_.path(); }

 private:
  ScratchDir scratch_;
};

double secondsOf(const std::function<void()>& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SearchHundredRepliesAgainstGrep(benchmark::State& state) {
  ReplyDir dir;
  ProgramOnDrive rig(dir.path());
  Program& program = rig.program;
  program.files.clear();
  for (int i = 0; i < kReplies; ++i) program.files.add(ListEntry(replyName(i)));
  program.search.text = kNeedle;

  std::string grep = "LC_ALL=C grep -c '" + std::string(kNeedle) + "'";
  for (int i = 0; i < kReplies; ++i) grep += " '" + (dir.path() / replyName(i)).string() + "'";
  grep += " >/dev/null";

  double zentabSeconds = 0, grepSeconds = 0;
  for (auto _ : state) {
    program.state.current = 0;
    loadCurrentFile(program);
    const double zentab = secondsOf([&] {
      if (!findNextMatch(program, 1)) state.SkipWithError("no match");
    });
    if (program.state.current != kReplies - 1) state.SkipWithError("the wrong reply");
    const double peer = secondsOf([&] {
      if (std::system(grep.c_str()) != 0) state.SkipWithError("grep failed");
    });
    state.SetIterationTime(zentab);
    zentabSeconds += zentab;
    grepSeconds += peer;
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["zentab_ms"] = zentabSeconds / runs * 1000;
  state.counters["grep_ms"] = grepSeconds / runs * 1000;
  state.counters["ratio_to_grep"] = zentabSeconds / grepSeconds;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kReplies *
                          static_cast<std::int64_t>(kReplyBytes));
}

BENCHMARK(SearchHundredRepliesAgainstGrep)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentab

BENCHMARK_MAIN();
