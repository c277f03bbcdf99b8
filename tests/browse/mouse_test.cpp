// The mouse on the script device: the wheel turns pages, a click moves the list's cursor or
// opens the entry under it, answers a question on its [y] or [n], closes the help box. Keys
// work as before in between, and no mouse event is ever taken for a key.
#include <gtest/gtest.h>

#include <optional>

#include "browse_fixture.h"
#include "console/keys.h"

namespace zentab::test {
namespace {

using namespace keys;

MouseEvent click(int row, int column, int button = 0) {
  return MouseEvent{MouseEvent::Kind::Press, button, row, column};
}
const MouseEvent kWheelDown{MouseEvent::Kind::WheelDown, 0, 10, 10};
const MouseEvent kWheelUp{MouseEvent::Kind::WheelUp, 0, 10, 10};

// One key or one mouse event of a script.
struct Input {
  Input(Bytes keyIn) : key(std::move(keyIn)) {}  // NOLINT: a key stands for itself
  Input(const char* keyIn) : key(keyIn) {}       // NOLINT
  Input(MouseEvent mouseIn) : mouse(mouseIn) {}  // NOLINT
  Bytes key;
  std::optional<MouseEvent> mouse;
};

// The program on 25 one-line replies (the first of 45 lines), run until the script ends.
struct MouseRun {
  explicit MouseRun(const std::vector<Input>& inputs) {
    writeConfig(harness);
    writeSeries(harness, 25);
    writeReply(harness, seriesName(0), numberedLines(45));
    for (const Input& input : inputs) {
      if (input.mouse) {
        harness.device.addMouse(*input.mouse);
      } else {
        harness.device.addKey(input.key);
      }
    }
    status = harness.run();
  }
  const BrowseState& state() const { return harness.program.state; }
  ProgramHarness harness;
  int status = 0;
};

TEST(Mouse, OnTheListScreen) {
  struct Case {
    const char* what;
    std::vector<Input> inputs;
    int page, row;
    bool viewer;  // the viewer is open on page * 20 + row
  };
  const Case cases[] = {
      {"the wheel turns the page forwards as Page Down", {kWheelDown}, 1, 0, false},
      {"and back as Page Up", {kWheelDown, kWheelUp}, 0, 19, false},
      {"a click on a row moves the cursor there", {click(9, 3)}, 0, 5, false},
      {"a click on the cursor's row opens it", {click(9, 3), click(9, 40)}, 0, 5, true},
      {"so does a click on the first row, under the cursor", {click(4, 1)}, 0, 0, true},
      {"a row without an entry, the header, row 24: nothing",
       {kWheelDown, click(10, 1), click(2, 10), click(24, 5)},
       1,
       0,
       false},
      {"other buttons do not click", {click(9, 3, 2), click(9, 3, 1)}, 0, 0, false},
      {"keys act as before between them", {click(9, 3), kDown, kWheelDown, kDown}, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MouseRun run(c.inputs);
    EXPECT_EQ(run.status, -1);  // still waiting
    if (c.viewer) {
      EXPECT_GE(run.state().lastViewPage, 0);
      EXPECT_EQ(run.state().current, c.page * 20 + c.row);
    } else {
      EXPECT_EQ(run.state().lastViewPage, -1);
      EXPECT_EQ(run.state().page, c.page);
      EXPECT_EQ(run.state().row, c.row);
      EXPECT_EQ(run.harness.colourAt(4 + c.row, 1), 7);  // the cursor bar is there
    }
  }
}

TEST(Mouse, TheWheelTurnsTheViewersPages) {
  MouseRun forwards({kReturn, kWheelDown, kWheelDown});
  EXPECT_EQ(forwards.state().current, 0);
  EXPECT_EQ(forwards.state().page, 2);
  EXPECT_EQ(forwards.harness.text(4), "line 41");
  MouseRun back({kReturn, kWheelDown, kWheelUp});
  EXPECT_EQ(back.state().page, 0);
  // As the page keys do: past the last page the next file, before the first the previous.
  MouseRun past({kReturn, kWheelDown, kWheelDown, kWheelDown});
  EXPECT_EQ(past.state().current, 1);
  MouseRun before({kDown, kReturn, kWheelUp});
  EXPECT_EQ(before.state().current, 0);
  EXPECT_EQ(before.state().page, 0);
  // A click in the viewer does nothing; the key after it still acts.
  MouseRun clicked({kReturn, click(5, 5), kDown});
  EXPECT_EQ(clicked.state().page, 1);
  EXPECT_EQ(clicked.harness.program.lastKey, kDown);
}

TEST(Mouse, AClickOnTheOfferedAnswersAnswersTheQuestion) {
  // "終わりにしますか？ ([y]/n)" from column 5: "[y]" in columns 25 to 27, "n" in 29.
  MouseRun yes({kEscape, click(24, 26)});
  EXPECT_EQ(yes.status, 0);
  MouseRun brackets({kEscape, click(24, 25)});
  EXPECT_EQ(brackets.status, 0);
  MouseRun no({kDown, kEscape, click(24, 29)});
  EXPECT_EQ(no.status, -1);
  EXPECT_EQ(no.state().lastViewPage, -1);
  EXPECT_EQ(no.state().row, 1);  // back on the list where it was left
  // After the arrow the question shows "(y/[n])": "y" in column 25, "[n]" in 27 to 29.
  MouseRun switched({kEscape, kLeft, click(24, 25)});
  EXPECT_EQ(switched.status, 0);
  // Elsewhere on the question, or with the wheel, it still waits; a key answers it then.
  MouseRun elsewhere({kEscape, click(24, 28), click(24, 10), click(23, 26), kWheelDown, "y"});
  EXPECT_EQ(elsewhere.status, 0);
  EXPECT_EQ(elsewhere.harness.program.lastKey, "y");
}

TEST(Mouse, AnyClickClosesTheHelpBoxAndDoesNothingElse) {
  MouseRun closed({kDown, "?", click(9, 3, 2)});
  EXPECT_EQ(closed.state().row, 1);
  EXPECT_EQ(closed.state().lastViewPage, -1);
  EXPECT_EQ(closed.harness.text(6), closed.harness.program.files.at(2).line());
  // The wheel does not close it: a key does.
  MouseRun wheel({"?", kWheelDown, kDown});
  EXPECT_EQ(wheel.state().page, 0);
  EXPECT_EQ(wheel.state().row, 0);
  EXPECT_EQ(wheel.harness.text(4), wheel.harness.program.files.at(0).line());
}

}  // namespace
}  // namespace zentab::test
