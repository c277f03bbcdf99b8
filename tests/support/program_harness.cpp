/*
 * Runs the whole program in one process on a scripted device and reads the shown screen back for
 * expectations. The ground (directory, then environment) is a base listed before the rig, so both
 * exist when the rig takes them.
 */
#include "support/program_harness.h"

#include "app/main_flow.h"
#include "base/sjis.h"

namespace zentab::test {

Bytes sj(std::string_view utf8) {
  return sjis(utf8);
}

Bytes crlfLines(const std::vector<std::string>& utf8Lines) {
  Bytes body;
  for (const auto& line : utf8Lines) body += sjis(line) + "\r\n";
  return body;
}

namespace {
Environment harnessEnvironment(const TempDir& dir) {
  Environment environment = Environment::fromProcess();
  environment.set("ZENTAB_DRIVE_A", dir.path().string());
  environment.set("TMP", "A:\\TMP\\");
  // The trash and the records of deletes stay inside the test's directory.
  environment.set("XDG_DATA_HOME", (dir.path() / ".local/share").string());
  environment.set("XDG_STATE_HOME", (dir.path() / ".local/state").string());
  dir.makeDirectory("TMP");
  return environment;
}
}  // namespace

HarnessGround::HarnessGround() : environment(harnessEnvironment(dir)) {}

ProgramHarness::ProgramHarness() : ProgramRig<ScriptDevice>(environment, dir.path()) {}

// The environment is built anew rather than copied, so variables set on `first` after its
// construction do not carry over. `dir` is declared before `environment`, which is made from it.
HarnessGround::HarnessGround(const HarnessGround& first)
    : dir(first.dir), environment(harnessEnvironment(dir)) {}

ProgramHarness::ProgramHarness(const ProgramHarness& first)
    : HarnessGround(first), ProgramRig<ScriptDevice>(environment, dir.path()) {}

int ProgramHarness::run() {
  try {
    return runProgram(program);
  } catch (const ScriptExhausted&) {
    return -1;
  }
}

Bytes ProgramHarness::row(int row) const {
  return device.shown().rowText(row);
}

std::string ProgramHarness::text(int row) const {
  // One undecodable byte turns the whole row into the marker. The trimming below takes ASCII
  // blanks only, so a full-width space at the end stays.
  auto utf8 = cp932ToUtf8(this->row(row)).value_or("<not CP932>");
  while (!utf8.empty() && utf8.back() == ' ') utf8.pop_back();
  return utf8;
}

int ProgramHarness::colourAt(int row, int column) const {
  return device.shown().cell(row, column).colour;
}

}  // namespace zentab::test
