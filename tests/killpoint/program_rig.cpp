/*
 * Runs the whole program against a scripted keyboard and a directory that stands for drive A:.
 * RigGround builds the environment first, because the base rig takes it by reference or value in
 * its own constructor. While the program runs, waitForInput queues keys on demand and readInput
 * hands them over, counting them to find the moment of the mark.
 */
#include "killpoint/program_rig.h"

#include "app/main_flow.h"
#include "base/sjis.h"

namespace zentab::killpoint {

InputEvent RigDevice::readInput() {
  if (keysRead_ == markBeforeKey && script.keysLeft() > 0 && onMark) {
    auto mark = std::move(onMark);
    // Cleared before the call, so the mark cannot run a second time. With markBeforeKey 0 it runs
    // ahead of the first key.
    onMark = nullptr;
    mark();
  }
  InputEvent input = script.readInput();
  // An empty read is no key and must not move the index that markBeforeKey is compared with.
  if (!input.none()) ++keysRead_;
  return input;
}

void RigDevice::waitForInput(LocalMs until) {
  if (script.keysLeft() == 0 && nextKey) {
    Bytes key = nextKey();
    if (!key.empty()) script.addKey(std::move(key));
  }
  script.waitForInput(until);
}

namespace {
Environment rigEnvironment(const std::filesystem::path& drive,
                           const std::vector<std::pair<std::string, std::string>>& extra) {
  Environment environment = Environment::fromProcess();
  environment.set("ZENTAB_DRIVE_A", drive.string());
  environment.set("TMP", "A:\\TMP\\");
  // The trash and the records of deletes lie in the drive, so that every point starts afresh.
  environment.set("XDG_DATA_HOME", (drive / "HOME" / "share").string());
  environment.set("XDG_STATE_HOME", (drive / "HOME" / "state").string());
  // Set last, so an extra variable wins over the ones above.
  for (const auto& [name, value] : extra) environment.set(name, value);
  return environment;
}
}  // namespace

RigGround::RigGround(const std::filesystem::path& drive,
                     const std::vector<std::pair<std::string, std::string>>& extra)
    : environment(rigEnvironment(drive, extra)) {}

ProgramRig::ProgramRig(const std::filesystem::path& drive,
                       const std::vector<std::pair<std::string, std::string>>& extra)
    : RigGround(drive, extra), zentab::ProgramRig<RigDevice>(environment, drive) {}

int ProgramRig::run() {
  try {
    return runProgram(program);
  } catch (const ScriptExhausted&) {
    return -1;
  }
}

std::vector<std::string> ProgramRig::screen() const {
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) {
    auto text = cp932ToUtf8(device.script.shown().rowText(row)).value_or("");
    while (!text.empty() && text.back() == ' ') text.pop_back();
    rows.push_back(std::move(text));
  }
  return rows;
}

}  // namespace zentab::killpoint
