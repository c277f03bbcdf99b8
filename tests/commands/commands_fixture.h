// The whole program on the script device, set up for the file commands: a configuration with
// (unless a test says otherwise) the response directory A:\UP, the working extension TXT and
// the PAD file A:\PAD\UPLOAD.PAD.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/sjis.h"
#include "console/keys.h"
#include "support/program_harness.h"

namespace zentab::test {

struct Config {
  std::string fepOn;
  std::string fepOff;
  std::string upExt = "TXT";
  std::string copyCommand = "COPY";
  std::string editor = "A:\\ED.SH";
  std::string upDir = "A:\\UP";
  std::string padDir = "A:\\PAD";
  std::string padName = "UPLOAD.PAD";
  // The menu section after "MENU:", one block NEWS with the code ABC on sub-board 5.
  std::vector<std::string> menu = {"menu1", "1", "News board", "NEWS", "label,ABC 5", "", "menuE"};
};

class CommandsTest : public ::testing::Test {
 protected:
  ProgramHarness h;

  void writeConfig(const Config& config = Config{}) {
    std::vector<std::string> lines = {
        "FEPON:", config.fepOn,       "FEPOFF:", config.fepOff, "UPDIR:",   config.upDir,
        "UPEXT:", config.upExt,       "PADDIR:", config.padDir, "PADNAME:", config.padName,
        "CPCMD:", config.copyCommand, "EDITOR:", config.editor, "MENU:"};
    lines.insert(lines.end(), config.menu.begin(), config.menu.end());
    h.dir.write("ZENTAB2.CFG", crlfLines(lines));
    h.dir.makeDirectory("UP");
    h.dir.makeDirectory("PAD");
  }
  void writeResponse(const std::string& name, const Bytes& body) const {
    h.dir.write("UP/" + name, body);
  }
  Bytes response(const std::string& name) const { return h.dir.read("UP/" + name); }
  bool hasResponse(const std::string& name) const { return h.dir.exists("UP/" + name); }
  // A test program in the temporary directory, named for drive A:.
  void script(const std::string& name, const std::string& body) const {
    writeScript(h.dir / name, body);
  }

  // The command lines run, less the list builds' listings.
  std::vector<Bytes> commandLines() const {
    std::vector<Bytes> lines;
    for (const Bytes& line : h.shell.history()) {
      if (line.rfind("DIR ", 0) != 0) lines.push_back(line);
    }
    return lines;
  }

  // The error report drops the keys typed before it; this one comes an hour into the run.
  void keyAfterTheErrorReportsPause() { h.device.addKey("x", h.device.now() + 60 * 60 * 1000); }

  static Bytes key(const char* text) { return Bytes(text); }
};

inline const Bytes kEnter = keys::kReturn;
inline const Bytes kEsc = keys::kEscape;
inline const Bytes kRight = keys::kRight;
inline const Bytes kDown = keys::kDown;

}  // namespace zentab::test
