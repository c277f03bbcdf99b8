// libFuzzer entry for the command-line parser: any bytes must parse without a crash, and what
// comes out must keep the parser's promises (no empty word, no blank inside a word outside a
// double-byte character, no empty command in a valid line, a target for every redirection).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dosfs/dos_path_parts.h"
#include "shell/command_line.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

void checkWord(std::string_view word) {
  check(!word.empty());
  for (size_t at = 0; at < word.size(); at += zentab::characterLength(word, at)) {
    if (zentab::characterLength(word, at) == 2) continue;
    char byte = word[at];
    check(byte != ' ' && byte != '\t' && byte != '|' && byte != '>');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  zentab::CommandLine parsed = zentab::parseCommandLine(line);
  for (const auto& stage : parsed.stages) {
    if (parsed.valid) check(!stage.empty());
    for (const auto& word : stage) checkWord(word);
  }
  if (parsed.valid && parsed.redirection != zentab::Redirection::None) checkWord(parsed.target);
  if (parsed.valid && parsed.redirection == zentab::Redirection::None) check(parsed.target.empty());
  return 0;
}
