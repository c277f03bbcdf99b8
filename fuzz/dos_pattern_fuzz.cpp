// DOS wildcards and REN. The pure rules: every valid 8.3 name matches "*.*", "????????.???"
// and itself in either case; "*.*" renames a name to itself and a pattern without wildcards
// names its own target. And REN on a real directory with any source and target: no file is
// lost, replaced or moved, and every new name is one that DOS can see.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/environment.h"
#include "base/sjis.h"
#include "dosfs/dos_file_system.h"
#include "dosfs/dos_name.h"
#include "dosfs/dos_path_parts.h"
#include "fuzz_check.h"
#include "shell/builtins.h"
#include "shell/dos_pattern.h"

namespace {

namespace fs = std::filesystem;
using zentab::Bytes;
using zentab::fuzz::require;

Bytes lowerAscii(std::string_view text) {
  Bytes lower(text);
  for (size_t at = 0; at < lower.size(); at += zentab::characterLength(lower, at)) {
    if (zentab::characterLength(lower, at) == 1 && lower[at] >= 'A' && lower[at] <= 'Z') {
      lower[at] = static_cast<char>(lower[at] + 32);
    }
  }
  return lower;
}

void checkRules(const Bytes& name, const Bytes& pattern) {
  zentab::DosName parts = zentab::splitDosName(name);
  if (zentab::isValidDosName(name)) {
    require(zentab::matchesPattern("*.*", parts), "*.* matches every name");
    require(zentab::matchesPattern("????????.???", parts), "????????.??? matches every name");
    require(zentab::matchesPattern(name, parts), "a name matches itself");
    require(zentab::matchesPattern(lowerAscii(name), parts), "matching ignores case");
    require(zentab::matchesPattern(name, zentab::splitDosName(lowerAscii(name))),
            "matching ignores the name's case");
    require(zentab::renameTarget(parts, "*.*") == name, "*.* keeps the name");
    if (zentab::isValidDosName(pattern) && !zentab::holdsWildcard(pattern)) {
      require(zentab::renameTarget(parts, pattern) == pattern,
              "a target without wildcards is the new name");
    }
  }
  zentab::renameTarget(parts, pattern);
  zentab::matchesPattern(pattern, parts);
}

// A directory of a few files, each with its own bytes.
const std::vector<std::string> kFiles = {"ABC00001.TXT", "ABC00002.UP", "abc00003.txt",
                                         "\xEF\xBD\xB6\xEF\xBE\x85.TXT" /* ｶﾅ */, "MEMO"};

std::map<std::string, std::string> contents(const fs::path& directory) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.is_directory()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    found[bytes] = entry.path().filename().string();
  }
  return found;
}

void checkRen(const Bytes& source, const Bytes& target) {
  static const zentab::fuzz::ScratchDirectory scratch("ren");
  const fs::path directory = scratch.path() / "d";
  fs::remove_all(directory);
  fs::create_directories(directory / "SUB");
  for (size_t i = 0; i < kFiles.size(); ++i) {
    std::ofstream(directory / kFiles[i], std::ios::binary) << "file " << i;
  }
  auto before = contents(directory);

  zentab::Environment environment;
  zentab::DosFileSystem dosfs(environment, directory);
  std::vector<Bytes> arguments = {source, target};
  Bytes output;
  zentab::MessageSink message = [](std::string_view) {};
  zentab::BuiltinContext context{dosfs, arguments, {}, output, message};
  zentab::runBuiltin(*zentab::findBuiltin("REN"), context);

  auto after = contents(directory);
  require(after.size() == before.size(), "REN neither loses nor adds a file");
  for (const auto& [bytes, name] : before) {
    auto found = after.find(bytes);
    require(found != after.end(), "every file keeps its bytes");
    if (found->second != name) {
      auto dosName = zentab::utf8ToCp932(found->second);
      require(dosName && zentab::DosFileSystem::isDosName(*dosName),
              "a renamed file has a name DOS can see");
    }
  }
  require(fs::is_directory(directory / "SUB") && fs::is_empty(directory / "SUB"),
          "REN moves nothing into another directory");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Bytes name = input.ConsumeRandomLengthString(20);
  Bytes pattern = input.ConsumeRandomLengthString(20);
  checkRules(name, pattern);
  // REN acts on real files: only on those of its own directory and the one below it.
  std::string_view inside =
      std::string_view(name).starts_with("SUB\\") ? std::string_view(name).substr(4) : name;
  if (input.ConsumeBool() && !zentab::holdsPathSeparator(inside) &&
      !zentab::startsWithDrive(inside)) {
    checkRen(name, pattern);
  }
  return 0;
}
