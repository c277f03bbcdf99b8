// The device's bytes, fed to a terminal emulator (libvterm), must rebuild exactly what the
// screen model holds, however the screen got there: the device converts only changed rows
// and ncurses sends only changed cells, so any stale cache or missed row shows up here.
// Narrow ambiguous characters only: libvterm (0.1.4) counts ○ ─ ① one column and has no
// setting for two, so the wide terminals are tests/tmux/ambiguous_width_test.sh's (GNU screen).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <random>
#include <string>

#include "base/sjis.h"
#include "support/locale_scope.h"
#include "terminal/shown_screen.h"
#include "terminal/terminal_device.h"

namespace zentab {
namespace {

// A terminal larger than the model shows it at the top left; one of 24 rows shows rows 2-25.
// With NO_COLOR, no colour is sent and coloured text is bold instead.
struct Terminal {
  unsigned seed;
  unsigned short rows, columns;
  bool noColour = false;
  const char* type = "xterm-256color";  // vt100's strings carry padding, which must not show
};

// One random console operation on the model. The same seed gives the same sequence in the
// process that drives the device and in the one that checks it.
void randomOperation(std::mt19937& random, ScreenModel& model) {
  static const std::array<Bytes, 12> kTexts = {"Hello",
                                               sjis("漢字かな"),
                                               sjis("ｱｲｳｴｵ"),
                                               sjis("─①│"),
                                               "\x80\xFD",
                                               "\x01\x02\x7f",
                                               "x\t|",
                                               "\x0d",
                                               "\x1c\x1c\x1d\x1e\x1f",
                                               "\x88",
                                               " ",
                                               "0123456789012345678901234567890"};
  switch (random() % 12) {
    case 0:
    case 1:
    case 2:
    case 3:
      model.write(kTexts[random() % kTexts.size()]);
      break;
    case 4:
      model.writeLine(kTexts[random() % kTexts.size()]);
      break;
    case 5:
      model.setColor(static_cast<int>(random() % 32));
      break;
    case 6:
    case 7: {
      int row = model.viewTop() +
                static_cast<int>(random() %
                                 static_cast<unsigned>(model.viewBottom() - model.viewTop() + 1));
      model.locate(row, 1 + static_cast<int>(random() % 80));
      break;
    }
    case 8:
      if (random() % 4 == 0) {
        model.clearScreen();
      } else {
        model.clearTextViewPort();
      }
      break;
    case 9: {
      int top = 1 + static_cast<int>(random() % 25);
      model.setTextViewPort(top,
                            top + static_cast<int>(random() % static_cast<unsigned>(26 - top)));
      break;
    }
    case 10: {
      int x = static_cast<int>(random() % 700) - 30, y = static_cast<int>(random() % 440) - 20;
      model.drawBox(x, y, x + static_cast<int>(random() % 300),
                    y + static_cast<int>(random() % 120), static_cast<int>(random() % 8));
      break;
    }
    case 11:
      model.drawBox(0, 8, 639, 40, 2);
      break;
  }
}

// Random operations, each followed by a show at random moments.
void runOperations(unsigned seed, ScreenModel& model, const std::function<void()>& show) {
  std::mt19937 random(seed);
  for (int i = 0; i < 3000; ++i) {
    randomOperation(random, model);
    if (random() % 6 == 0) show();
  }
}

// The child: the device on the pseudo-terminal.
// It says when it has shown everything and waits to be let go, so that no byte still on its
// way through the pseudo-terminal is lost when it ends.
[[noreturn]] void driveDevice(unsigned seed, bool noColour, const char* type, int done,
                              int release) {
  setenv("TERM", type, 1);
  if (noColour) setenv("NO_COLOR", "1", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  // The device asks the width; nobody answers here, so it takes one column, as libvterm does.
  unsetenv("ZENTAB_AMBIGUOUS_WIDTH");
  try {
    TerminalDevice device;
    device.start();
    ScreenModel model;
    runOperations(seed, model, [&] { device.show(model); });
    device.show(model);
    std::fflush(stdout);
    char byte = 0;
    if (write(done, &byte, 1) != 1 || read(release, &byte, 1) < 0) _exit(4);
    _exit(0);  // without stop(), which would move the cursor below the screen
  } catch (const std::exception& e) {
    std::fprintf(stderr, "\nfailed: %s\n", e.what());
    _exit(2);
  } catch (...) {
    _exit(3);
  }
}

// The terminal's colour number for a shown cell, as the device sets them on a terminal with
// 16 colours or more.
int terminalColour(const ShownCell& cell) {
  static constexpr std::array<int, 8> kText = {0, 4, 2, 6, 1, 5, 3, 7};
  static constexpr std::array<int, 8> kGraphics = {0, 4, 1, 5, 2, 6, 3, 7};
  int colour = cell.graphics ? kGraphics[cell.colour & 7u] : kText[cell.colour & 7u];
  return colour == 0 ? 0 : colour + 8;
}

class TerminalBytes : public ::testing::TestWithParam<Terminal> {
 protected:
  void SetUp() override { ASSERT_TRUE(locale_.taken()); }

 private:
  test::LocaleScope locale_{"C.UTF-8"};
};

TEST_P(TerminalBytes, EmulatorShowsTheModel) {
  const unsigned seed = GetParam().seed;
  const int rows = GetParam().rows;
  const int firstRow = rows == ScreenModel::kRows - 1 ? 2 : 1;
  int master = -1;
  winsize size{};
  size.ws_row = GetParam().rows;
  size.ws_col = GetParam().columns;
  int done[2], release[2];
  ASSERT_EQ(pipe(done), 0);
  ASSERT_EQ(pipe(release), 0);
  std::fflush(stdout);
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(done[0]);
    close(release[1]);
    driveDevice(seed, GetParam().noColour, GetParam().type, done[1], release[0]);
  }
  close(done[1]);
  close(release[0]);

  VTerm* terminal = vterm_new(rows, GetParam().columns);
  vterm_set_utf8(terminal, 1);
  VTermScreen* screen = vterm_obtain_screen(terminal);
  vterm_screen_reset(screen, 1);
  std::string received;
  char buffer[65536];
  bool allShown = false;
  for (;;) {
    pollfd ready[2] = {{master, POLLIN, 0}, {done[0], POLLIN, 0}};
    // Once it has shown everything, a quiet pseudo-terminal means every byte is here.
    int count = poll(ready, allShown ? 1 : 2, allShown ? 300 : 10'000);
    if (count < 0 && errno == EINTR) continue;
    if (count == 0) break;
    if (!allShown && ready[1].revents != 0) {
      char byte = 0;
      allShown = read(done[0], &byte, 1) == 1;
      if (!allShown) break;  // it ended without saying so
    }
    if (ready[0].revents == 0) continue;
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO once the child is gone
    received.append(buffer, static_cast<size_t>(got));
    vterm_input_write(terminal, buffer, static_cast<size_t>(got));
  }
  close(release[1]);
  close(done[0]);
  while (read(master, buffer, sizeof buffer) > 0) {
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the device's process failed: " << status << "\n"
      << received.substr(received.size() > 300 ? received.size() - 300 : 0);

  ScreenModel model;
  runOperations(seed, model, [] {});
  ShownScreen shown;
  int differences = 0;
  for (int row = firstRow; row <= ScreenModel::kRows; ++row) {
    ShownRow expected = shown.row(model, row);
    std::wstring want, got;
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      const ShownCell& cell = expected[static_cast<size_t>(column - 1)];
      if (cell.glyph == L'\0') continue;  // the right half of a wide character
      VTermScreenCell actual{};
      vterm_screen_get_cell(screen, VTermPos{row - firstRow, column - 1}, &actual);
      wchar_t character = actual.chars[0] == 0 ? L' ' : static_cast<wchar_t>(actual.chars[0]);
      want += cell.glyph;
      got += character;
      bool reverse = !cell.graphics && (cell.colour & 8u) != 0;
      bool blink = !cell.graphics && (cell.colour & 16u) != 0;
      bool colourShows = cell.glyph != L' ' || reverse;
      bool wrong =
          character != cell.glyph || actual.attrs.reverse != reverse || actual.attrs.blink != blink;
      if (GetParam().noColour) {
        bool bold = !cell.graphics && terminalColour(cell) != 15;
        wrong = wrong || VTERM_COLOR_IS_INDEXED(&actual.fg) ||
                (cell.glyph != L' ' && actual.attrs.bold != bold);
      } else if (colourShows && !wrong) {
        wrong =
            !VTERM_COLOR_IS_INDEXED(&actual.fg) || actual.fg.indexed.idx != terminalColour(cell);
      }
      if (wrong && ++differences <= 5) {
        ADD_FAILURE() << "row " << row << " column " << column << ": expected U+" << std::hex
                      << static_cast<unsigned>(cell.glyph) << " colour " << std::dec
                      << int{cell.colour} << (cell.graphics ? " (graphics)" : "") << ", got U+"
                      << std::hex << static_cast<unsigned>(character) << std::dec << " fg "
                      << (VTERM_COLOR_IS_INDEXED(&actual.fg) ? int{actual.fg.indexed.idx} : -1)
                      << " reverse " << actual.attrs.reverse << " blink " << actual.attrs.blink
                      << " bold " << actual.attrs.bold;
      }
    }
  }
  EXPECT_EQ(differences, 0) << "after " << received.size() << " bytes from the device";
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal), &cursor);
  EXPECT_EQ(cursor.row + firstRow, std::max(model.cursorRow(), firstRow));
  EXPECT_EQ(cursor.col + 1, std::min(model.cursorColumn(), ScreenModel::kColumns));
  vterm_free(terminal);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TerminalBytes,
                         ::testing::Values(Terminal{1, 30, 90}, Terminal{2, 30, 90},
                                           Terminal{3, 25, 80}, Terminal{4, 25, 80},
                                           Terminal{5, 24, 80}, Terminal{6, 24, 100},
                                           Terminal{7, 25, 80, true},
                                           Terminal{8, 25, 80, true, "vt100"}),
                         [](const ::testing::TestParamInfo<Terminal>& param) {
                           const Terminal& shown = param.param;
                           std::string name = "seed" + std::to_string(shown.seed) + "_" +
                                              std::to_string(shown.rows) + "x" +
                                              std::to_string(shown.columns);
                           if (shown.noColour) name += "_noColour";
                           if (std::string(shown.type) != "xterm-256color")
                             name += "_" + std::string(shown.type);
                           return name;
                         });

}  // namespace
}  // namespace zentab
