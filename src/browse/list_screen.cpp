// The home screen: twenty entries a page with a cursor bar. The list position survives visits
// elsewhere only in savedPage and savedRow, which the screen keeps current before every key.
#include "browse/list_screen.h"

#include <string>

#include "base/sjis.h"

#include "browse/key_help_box.h"
#include "browse/list_keys.h"
#include "browse/mouse_actions.h"
#include "browse/text_area.h"
#include "console/screen_frame.h"
#include "console/screen_layout.h"

namespace zentab {

namespace {

constexpr int kListColour = palette::kChrome;
constexpr int kCursorColour = palette::kText;
constexpr int kFirstRow = kTextTop;
constexpr int kNoteRow = kTextBottom;

void drawPage(Program& program) {
  Console& console = program.console;
  console.setColor(kListColour);
  for (int i = 0; i < kEntriesPerPage; ++i) {
    const int index = program.state.page * kEntriesPerPage + i;
    if (!program.files.holds(index)) break;
    console.locate(kFirstRow + i, 1);
    console.printLine(program.files.at(index).line());
  }
  // The list holds the first 100 replies: the others must not pass unseen.
  if (!program.pastTheList.empty()) {
    console.locate(kNoteRow, 1);
    console.setColor(palette::kText);
    console.print(sjis("ほかに ") + std::to_string(program.pastTheList.size()) +
                  sjis(" 件のレス・ファイルがあります (リストに入るのは 100 件まで)"));
  }
}

void drawRow(Program& program, int colour, int page, int row) {
  Console& console = program.console;
  console.setColor(colour);
  console.locate(kFirstRow + row, 1);
  console.printLine(program.files.at(page * kEntriesPerPage + row).line());
}

}  // namespace

Step enterListScreen(Program& program) {
  BrowseState& state = program.state;
  Console& console = program.console;

  state.enterListScreen();
  state.page = state.savedPage;
  state.row = state.savedRow;
  state.savedPage = 0;
  state.savedRow = 0;
  showHeader(console, program.settings.title);
  drawPage(program);

  for (;;) {
    // Without colours the cursor bar is reverse video, or it would look like every row.
    int cursorColour =
        console.device().showsColours() ? kCursorColour : kCursorColour | palette::kReverse;
    drawRow(program, cursorColour, state.page, state.row);
    state.current = static_cast<std::int16_t>(state.page * kEntriesPerPage + state.row);
    showStatusLine(console, statusViewOf(program));
    state.savedPage = state.page;
    state.savedRow = state.row;

    // A mouse event acts as the key of the same action would; lastKey keeps the last key.
    const InputEvent input = waitForKeyOrMouse(console);
    ListAction action = ListAction::None;
    if (input.mouse) {
      const ListPointing pointing = listActionOfMouse(state, program.files, *input.mouse);
      action = pointing.action;
      if (action == ListAction::Point) state.row = static_cast<std::int16_t>(pointing.row);
    } else {
      program.lastKey = input.key;
      action = listActionOf(input.key);
    }
    if (action == ListAction::Rewrite) return Step::UpExtRewrite;
    if (action == ListAction::Undo) return Step::UndoDelete;
    if (action == ListAction::Quit) return Step::AskQuit;
    if (action == ListAction::Help) {
      const InputEvent closing =
          showKeyHelp(console, "一覧画面のキー", helpOf(listKeyTable()), kTrashNote);
      if (!closing.mouse) program.lastKey = closing.key;
      continue;
    }
    applyListAction(state, program.files, action);

    drawRow(program, kListColour, state.savedPage, state.savedRow);
    if (state.page != state.savedPage) {
      clearRows(console, kFirstRow, kFirstRow + kEntriesPerPage - 1);
      drawPage(program);
    }
    if (action == ListAction::Open) {
      state.current = static_cast<std::int16_t>(state.page * kEntriesPerPage + state.row);
      return Step::OpenCurrentFile;
    }
  }
}

}  // namespace zentab
