// The whole program in-process on a keyboard of the tool's own, on a directory laid out as
// drive A: (ZENTAB2.CFG, UP, TMP, PAD and the scripts beside them). Whenever the program waits
// for a key and none is queued, the rig asks its `nextKey` for one; an empty answer leaves the
// wait to the script device, which gives up after ten minutes of its virtual clock.
#pragma once

#include <filesystem>
#include <functional>

#include <string>
#include <utility>
#include <vector>

#include "base/environment.h"
#include "console/script_device.h"
#include "program/program_rig.h"

namespace zentab::killpoint {

class RigDevice : public Device {
 public:
  void start() override { script.start(); }
  void stop() override { script.stop(); }
  void suspend() override { script.suspend(); }
  void resume() override { script.resume(); }
  void show(const ScreenModel& screen) override { script.show(screen); }
  InputEvent readInput() override;
  void waitForInput(LocalMs until) override;
  bool keysEnded() override { return false; }
  void sleepUntil(LocalMs until) override { script.sleepUntil(until); }
  LocalMs now() override { return script.now(); }
  void startNote(int frequencyHz, int soundMs) override { script.startNote(frequencyHz, soundMs); }
  void beep() override { script.beep(); }
  bool interactive() override { return true; }

  ScriptDevice script;
  // Asked for a key whenever the program waits with none queued.
  std::function<Bytes()> nextKey;
  // Called once, just before the key with this index (from 0) is handed to the program.
  long markBeforeKey = -1;
  std::function<void()> onMark;

 private:
  long keysRead_ = 0;
};

// What the rig stands on: the environment that names the directory drive A:.
struct RigGround {
  RigGround(const std::filesystem::path& drive,
            const std::vector<std::pair<std::string, std::string>>& extra);
  Environment environment;
};

struct ProgramRig : RigGround, zentab::ProgramRig<RigDevice> {
  // `extra` variables are set on top of the process's own.
  explicit ProgramRig(const std::filesystem::path& drive,
                      const std::vector<std::pair<std::string, std::string>>& extra = {});

  // The program from its start to its end: its exit status, or -1 when it still waited for a
  // key when the keys ran out.
  int run();
  // The screen as last shown, rows 1 to 25 as UTF-8 with their trailing blanks trimmed.
  std::vector<std::string> screen() const;
};

}  // namespace zentab::killpoint
