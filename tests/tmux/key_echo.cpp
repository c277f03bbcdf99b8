// A small program on the terminal device for the terminal tests. It shows a test picture
// (the header frame, double-byte and half-width text, colours) and echoes every key as its
// decimal bytes; each key text is also appended as a line to the file named by argv[1], each
// mouse event as "mouse KIND BUTTON ROW COLUMN".
// Keys with a task: "q" ends, "s" hands the terminal over to `stty -a` (output in
// argv[1].stty), "b" beeps, "c" crashes with SIGSEGV. At start the process id is written to
// argv[1].pid.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/sjis.h"
#include "console/screen_model.h"
#include "terminal/terminal_device.h"

namespace {

using namespace zentab;

std::string decimalBytes(const Bytes& key) {
  std::string text;
  for (unsigned char byte : key) {
    if (!text.empty()) text += ',';
    text += std::to_string(byte);
  }
  return text;
}

void drawPicture(ScreenModel& model) {
  model.clearScreen();
  model.drawBox(0, 8, 639, 40, 2);
  model.setColor(6);
  model.locate(2, 8);
  model.write("key_echo");
  model.setColor(7);
  model.locate(4, 1);
  // Kanji, half-width katakana, a box-drawing and a circled digit (one column wide for
  // glibc), a byte without a character, a control glyph.
  model.write(sjis("漢字ｱｲｳ─①") + "\x80" + "\x01" + "|");
  model.locate(5, 1);
  model.setColor(15);
  model.write("REV");
  model.setColor(4);
  model.write("RED");
  model.setColor(7);
  model.locate(6, 1);
  model.write("press keys; q ends");
  model.locate(25, 1);
  model.write(std::string(79, '=') + "#");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string outFile = argv[1];
  std::ofstream(outFile + ".pid") << getpid() << '\n';

  TerminalDevice device;
  device.start();
  ScreenModel model;
  drawPicture(model);
  int count = 0;
  for (;;) {
    device.show(model);
    InputEvent input = device.readInput();
    if (input.none()) {
      device.waitForInput(device.now() + 1000);
      continue;
    }
    if (input.mouse) {
      const MouseEvent& mouse = *input.mouse;
      const char* kind = mouse.kind == MouseEvent::Kind::Press     ? "press"
                         : mouse.kind == MouseEvent::Kind::WheelUp ? "wheel-up"
                                                                   : "wheel-down";
      std::ofstream(outFile, std::ios::app) << "mouse " << kind << ' ' << mouse.button << ' '
                                            << mouse.row << ' ' << mouse.column << '\n';
      continue;
    }
    const Bytes& key = input.key;
    std::ofstream(outFile, std::ios::app) << decimalBytes(key) << '\n';
    if (key == "q") break;
    if (key == "s") {
      device.suspend();
      int status = std::system(("stty -a > '" + outFile + ".stty'").c_str());
      (void)status;
      device.resume();
    }
    if (key == "b") device.beep();
    if (key == "c") std::raise(SIGSEGV);
    ++count;
    model.locate(8, 1);
    model.write("key " + std::to_string(count) + ": " + decimalBytes(key) + "      ");
  }
  device.stop();
  return 0;
}
