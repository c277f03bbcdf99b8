// Built-ins and whole command lines against a real temporary directory that is drive A:,
// with the response directory A:\UP and the TMP directory A:\TMP\.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/environment.h"
#include "dosfs/dos_file_system.h"
#include "shell/builtins.h"
#include "support/temp_dir.h"

namespace zentab::test {

inline Environment shellEnvironment(const TempDir& dir) {
  Environment environment;
  environment.set("ZENTAB_DRIVE_A", dir.path().string());
  environment.set("PATH", (dir.path() / "bin").string() + ":/usr/bin:/bin");
  environment.set("TMP", "A:\\TMP\\");
  dir.makeDirectory("UP");
  dir.makeDirectory("TMP");
  dir.makeDirectory("bin");
  return environment;
}

class BuiltinTest : public ::testing::Test {
 protected:
  // Runs one built-in by name with the words after it; its output lands in `output`.
  int run(const std::string& name, std::vector<Bytes> arguments, std::string_view input = {}) {
    output.clear();
    const Builtin* builtin = findBuiltin(name);
    EXPECT_NE(builtin, nullptr) << name;
    if (builtin == nullptr) return -1;
    BuiltinContext context{fs, arguments, input, output, sink};
    return runBuiltin(*builtin, context);
  }

  // The listing's lines without their CR LF; fails the test for a line without one.
  std::vector<Bytes> outputLines() const {
    std::vector<Bytes> lines;
    size_t start = 0;
    while (start < output.size()) {
      size_t end = output.find("\r\n", start);
      EXPECT_NE(end, Bytes::npos) << "unterminated line";
      if (end == Bytes::npos) break;
      lines.push_back(output.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  TempDir dir;
  Environment environment = shellEnvironment(dir);
  DosFileSystem fs{environment, dir.path()};
  std::vector<Bytes> messages;
  MessageSink sink = [this](std::string_view text) { messages.emplace_back(text); };
  Bytes output;
};

}  // namespace zentab::test
