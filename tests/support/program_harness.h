// The whole program in-process on the script device, against real files in a temporary
// directory. Drive A: is the directory itself and TMP is "A:\TMP\".
#pragma once

#include <string>
#include <vector>

#include "base/environment.h"
#include "console/console.h"
#include "console/script_device.h"
#include "dosfs/dos_file_system.h"
#include "program/program.h"
#include "program/program_rig.h"
#include "shell/command_shell.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace zentab::test {

// Runs of CP932 text from UTF-8, for expectations.
Bytes sj(std::string_view utf8);
// A file body from lines, each ended with CR LF, UTF-8 converted to CP932.
Bytes crlfLines(const std::vector<std::string>& utf8Lines);

// What the program's rig stands on: the directory and the environment that names it drive A:.
struct HarnessGround {
  HarnessGround();
  // The ground of `first`, as from another terminal: the same directory, drive A: and TMP.
  explicit HarnessGround(const HarnessGround& first);
  TempDir dir;
  Environment environment;
};

class ProgramHarness : public HarnessGround, public ProgramRig<ScriptDevice> {
 public:
  ProgramHarness();
  // A second ZENTAB on the directories of `first`, as from another terminal: the same drive A:
  // and TMP, a program and a screen of its own.
  explicit ProgramHarness(const ProgramHarness& first);

  // Runs the whole program (start-up included). Gives back its exit status, or -1 when the
  // key script ran out while the program still waited for a key.
  int run();
  void keys(const std::vector<Bytes>& keys) { device.addKeys(keys); }

  // The screen as last shown: whole as text (for the matchers of support/screen_text.h), a
  // row's bytes, the same row as UTF-8 (right blanks trimmed), and the colour of one cell.
  ScreenText screen() const { return ScreenText(device.shown()); }
  // The screen as the program has drawn it so far, which it shows at its next wait: for an
  // action of the key script, run before the key it stands for is read.
  ScreenText drawn() const { return ScreenText(console.screen()); }
  Bytes row(int row) const;
  std::string text(int row) const;
  int colourAt(int row, int column) const;
};

}  // namespace zentab::test
