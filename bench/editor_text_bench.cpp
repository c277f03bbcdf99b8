// The edit's conversion of a 1 MiB reply to the editor's UTF-8 and back, against converting the
// same bytes as one piece with iconv and back (the least any conversion must do), measured in
// the same loop; the counter "ratio" is our time over that plain conversion's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "base/sjis.h"
#include "commands/edit/editor_text.h"

namespace {

using Clock = std::chrono::steady_clock;
using zentab::EditEncoding;

constexpr size_t kReplyBytes = 1u << 20;

// About 1 MiB of 50-byte Japanese lines ended with CR LF, each line different.
std::string makeReply() {
  std::string reply;
  for (int i = 0; reply.size() < kReplyBytes; ++i) {
    reply += std::to_string(i) + " " + zentab::sjis("これは返信の本文です。①〜−") + "\r\n";
  }
  return reply;
}

// How the user changed the text: nothing, one line in the middle, every tenth line, every line.
std::string edit(const std::string& shown, int every) {
  if (every == 0) return shown;
  std::string edited;
  size_t start = 0;
  int line = 0;
  int lines = 0;
  for (char c : shown) lines += c == '\n';
  while (start < shown.size()) {
    size_t stop = shown.find('\n', start);
    edited += shown.substr(start, stop - start);
    bool changed = every < 0 ? line == lines / 2 : line % every == 0;
    if (changed) edited += "!";
    edited += '\n';
    start = stop + 1;
    ++line;
  }
  return edited;
}

void BM_EditRoundTrip(benchmark::State& state) {
  static const std::string reply = makeReply();
  const std::string shown = *zentab::toEditorText(reply, EditEncoding::Utf8);
  const std::string edited = edit(shown, static_cast<int>(state.range(0)));
  double ours = 0;
  double plain = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    auto text = zentab::toEditorText(reply, EditEncoding::Utf8);
    auto back = zentab::fromEditorText(edited, reply, EditEncoding::Utf8);
    auto middle = Clock::now();
    auto whole = zentab::cp932ToUtf8(reply);
    auto wholeBack = zentab::utf8ToCp932(*whole);
    auto end = Clock::now();
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(back);
    benchmark::DoNotOptimize(wholeBack);
    double seconds = std::chrono::duration<double>(middle - start).count();
    state.SetIterationTime(seconds);
    ours += seconds;
    plain += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["ratio"] = ours / plain;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
// 0: unchanged, -1: one line changed, 40: every 40th (just inside the exact matching), 10:
// every tenth line, 1: every line.
BENCHMARK(BM_EditRoundTrip)
    ->Arg(0)
    ->Arg(-1)
    ->Arg(40)
    ->Arg(10)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
