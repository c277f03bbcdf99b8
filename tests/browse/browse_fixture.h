// A harness with a configuration whose response directory is A:\UP, and helpers to fill it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/program_harness.h"

namespace zentab::test {

inline void writeConfig(ProgramHarness& harness, const std::string& upExt = "TXT") {
  harness.dir.write("ZENTAB2.CFG",
                    crlfLines({"UPDIR:", "A:\\UP", "UPEXT:", upExt, "MENU:", "menuE"}));
  harness.dir.makeDirectory("UP");
}

inline void writeReply(ProgramHarness& harness, const std::string& name, std::string_view body) {
  harness.dir.write("UP/" + name, body);
}

// The name of the reply with index `i` of a series: ABC00001.TXT, ABC00002.TXT, ...
inline std::string seriesName(int i, const char* extension = "TXT") {
  char number[16];
  std::snprintf(number, sizeof number, "%05d", i + 1);
  return std::string("ABC") + number + "." + extension;
}

// `count` one-line replies in one series.
inline void writeSeries(ProgramHarness& harness, int count) {
  for (int i = 0; i < count; ++i) {
    writeReply(harness, seriesName(i), crlfLines({"#" + std::to_string(i + 1) + " Re: test"}));
  }
}

// `count` numbered lines "line 1", "line 2", ...
inline Bytes numberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return crlfLines(lines);
}

// The bytes of screen row `row` from column 1, as long as `text`.
inline Bytes rowStart(const ProgramHarness& harness, int row, size_t length) {
  return harness.row(row).substr(0, length);
}

}  // namespace zentab::test
