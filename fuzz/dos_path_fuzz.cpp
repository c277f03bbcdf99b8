// DOS path translation, 8.3 names and the external program's argument mapping, on a small
// tree with three drives. A path that names a drive never resolves outside that drive's
// directory, whatever ".." it holds; the lookup either gives a host path or fails with an
// error number, the same way for both of its forms, and names what the direct path names
// wherever that exists; the 8.3 rules agree with upper-casing;
// and an external program gets one argument per word, DOS paths as host paths inside
// their drive and every other word as its text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/environment.h"
#include "base/failure.h"
#include "base/sjis.h"
#include "dosfs/dos_file_system.h"
#include "dosfs/dos_name.h"
#include "dosfs/dos_path_parts.h"
#include "fuzz_check.h"
#include "shell/external_program.h"

namespace {

namespace fs = std::filesystem;
using zentab::Bytes;
using zentab::fuzz::require;

struct Tree {
  zentab::fuzz::ScratchDirectory scratch{"dos-path"};
  fs::path root = scratch.path();
  fs::path current = root / "cur";
  fs::path driveA = root / "drive_a";
  fs::path driveB = current / "drive_b";  // named relative to the current directory
  fs::path driveC = driveA / "SUB";       // inside another drive
  zentab::Environment environment;

  Tree() {
    fs::create_directories(driveA / "SUB" / "DEEP");
    fs::create_directories(driveB / "x");
    fs::create_directories(root / "bin");
    std::ofstream(driveA / "FILE.TXT") << "a";
    std::ofstream(driveA / "\xEF\xBD\xB6\xEF\xBE\x85.TXT") << "kana";  // ｶﾅ.TXT
    std::ofstream(root / "bin" / "prog") << "#!/bin/sh\n";
    fs::permissions(root / "bin" / "prog", fs::perms::owner_all);
    environment.set("ZENTAB_DRIVE_A", driveA.string());
    environment.set("ZENTAB_DRIVE_B", "drive_b");
    environment.set("ZENTAB_DRIVE_C", driveC.string());
    environment.set("PATH", (root / "bin").string());
  }

  // The directory of the drive a path starts with, when it names one that exists.
  std::optional<fs::path> driveOf(std::string_view path) const {
    if (!zentab::startsWithDrive(path)) return std::nullopt;
    switch (path[0] & ~0x20) {
      case 'A':
        return driveA;
      case 'B':
        return driveB;
      case 'C':
        return driveC;
      default:
        return std::nullopt;
    }
  }
};

bool inside(const fs::path& path, const fs::path& directory) {
  fs::path normal = path.lexically_normal();
  fs::path base = directory.lexically_normal();
  auto mismatch = std::mismatch(base.begin(), base.end(), normal.begin(), normal.end());
  return mismatch.first == base.end() ||
         (std::next(mismatch.first) == base.end() && mismatch.first->empty());
}

Bytes somePath(FuzzedDataProvider& input) {
  if (input.ConsumeIntegralInRange(0, 3) == 0) return input.ConsumeRandomLengthString(40);
  static const char* const kPieces[] = {
      "A:",       "b:",           "C:",  "Z:",   "\\",       "/",        "..",
      ".",        "SUB",          "sub", "DEEP", "FILE.TXT", "file.txt", "x",
      "\x83\x5C", "\xB6\xC5.TXT", " ",   "*",    "NEW.TXT"};
  Bytes path;
  int pieces = input.ConsumeIntegralInRange(1, 10);
  for (int i = 0; i < pieces; ++i) path += kPieces[input.ConsumeIntegralInRange(0, 18)];
  return path;
}

void checkPath(const Tree& tree, const zentab::DosFileSystem& dosfs, const Bytes& path) {
  std::optional<fs::path> found = dosfs.findHostPath(path);
  std::optional<fs::path> thrown;
  try {
    thrown = dosfs.hostPath(path);
  } catch (const zentab::Failure& failure) {
    require(failure.number() == zentab::err::kPathNotFound ||
                failure.number() == zentab::err::kBadFileName,
            "a path that does not resolve is error 76 or 64");
  }
  require(found == thrown, "both lookups agree", path);
  // A reader opens the direct path first: where it names an entry, the lookup names the same.
  if (auto direct = dosfs.directHostPath(path)) {
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(*direct, ignored))) {
      require(found && *found == fs::path(*direct), "the direct path is the lookup's", path);
    }
  }
  if (dosfs.isDirectory(path)) require(dosfs.exists(path), "a directory exists");
  if (!found) return;
  if (auto drive = tree.driveOf(path)) {
    require(inside(*found, *drive), "a drive's path stays inside the drive's directory", path);
  }
}

void checkName(std::string_view name) {
  Bytes upper = zentab::upperAscii(name);
  require(upper.size() == name.size() && zentab::upperAscii(upper) == upper,
          "upper-casing keeps the length and is stable");
  require(zentab::equalIgnoringAsciiCase(name, upper), "a name equals its upper case");
  require(zentab::isValidDosName(name) == zentab::isValidDosName(upper),
          "case does not decide validity");
  if (zentab::isValidDosName(name)) {
    require(zentab::trimDosPart(name) == Bytes(name), "a valid name has nothing to trim");
    require(name.size() <= 12, "an 8.3 name is at most 12 bytes");
  }
}

void checkArguments(const Tree& tree, const zentab::DosFileSystem& dosfs,
                    const std::vector<Bytes>& words) {
  std::optional<zentab::ExternalCommand> command;
  try {
    command = zentab::prepareExternal(dosfs, tree.environment, words);
  } catch (const zentab::Failure&) {
    return;  // a DOS-path argument that does not resolve
  }
  require(command.has_value(), "the program on PATH is found");
  require(command->arguments.size() == words.size(), "one argument per word");
  require(command->arguments[0] == "prog", "the program's name comes first");
  for (size_t i = 1; i < words.size(); ++i) {
    const Bytes& word = words[i];
    const std::string& argument = command->arguments[i];
    if (zentab::startsWithDrive(word) || zentab::holdsBackslash(word)) {
      if (auto drive = tree.driveOf(word)) {
        require(inside(argument, *drive), "a drive argument stays inside the drive");
      }
    } else {
      require(argument == zentab::cp932ToUtf8(word).value_or(word), "other words go as text");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Tree tree;
  static const zentab::DosFileSystem dosfs(tree.environment, tree.current);
  FuzzedDataProvider input(data, size);
  std::vector<Bytes> words = {"prog"};
  while (input.remaining_bytes() > 0 && words.size() < 6) {
    Bytes path = somePath(input);
    checkPath(tree, dosfs, path);
    zentab::PathParts parts = zentab::splitLastPart(path);
    checkName(parts.last);
    if (!path.empty() && path.find_first_of(" \t") == Bytes::npos) words.push_back(path);
  }
  checkArguments(tree, dosfs, words);
  return 0;
}
