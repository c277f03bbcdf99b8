// The viewer prints lines as they are; a line wider than the screen goes on in the next row
// and may scroll the screen, and the next page starts again on cleared rows.
#include <array>
#include <optional>

#include "base/sjis.h"
#include "browse/key_help_box.h"
#include "browse/list_entry.h"
#include "browse/mouse_actions.h"
#include "browse/text_area.h"
#include "browse/viewer.h"
#include "browse/viewer_keys.h"
#include "browse/viewer_search.h"
#include "console/screen_frame.h"
#include "console/screen_model.h"

namespace zentab {

namespace {

constexpr int kTextColour = 7;
constexpr int kMarkedColour = kTextColour + 8;  // reverse video
constexpr int kNoticeColour = 6;

}  // namespace

Step showViewerPage(Program& program) {
  Console& console = program.console;
  const BrowseState& state = program.state;
  const MessageLines& lines = program.messageLines;

  clearRows(console, 4, 24);
  showStatusLine(console, statusViewOf(program));
  console.locate(4, 1);
  console.setColor(kTextColour);
  const std::size_t first = static_cast<std::size_t>(state.page) * kEntriesPerPage;
  const bool marked = program.search.markedFile == state.current;
  for (std::size_t index = first; index < first + kEntriesPerPage; ++index) {
    if (lines.line(index) == kEndMarker) break;
    const bool match = marked && index == program.search.markedLine;
    console.setColor(match ? kMarkedColour : kTextColour);
    console.printLine(lines.line(index));
  }
  if (!lines.notRead.empty()) {
    console.setColor(kNoticeColour);
    console.printLine(lines.notRead + sjis("。"));
    console.printLine(sjis("このレス・ファイルは読まず、アップ用ＰＡＤにも入れません。"));
  }
  if (lines.cut && state.page == state.lastViewPage) {
    console.setColor(kNoticeColour);
    console.printLine(sjis("（行数が多すぎるため、ここから先は表示できません）"));
  }

  // Help, a search that finds nothing and a mouse event without an action leave the page as
  // it is and read the next key; the wheel turns pages as the page keys do. The notice of a
  // search that found nothing holds row 25 until the next key only: then the row is as it was
  // before the search asked, so that neither the next question's Esc nor the next status line
  // brings the notice back.
  std::optional<std::array<Cell, ScreenModel::kColumns>> rowAfterNotice;
  for (;;) {
    const InputEvent input = waitForKeyOrMouse(console);
    ViewerAction action = ViewerAction::None;
    if (input.mouse) {
      action = viewerActionOfMouse(*input.mouse);
      if (action == ViewerAction::None) continue;
    } else {
      program.lastKey = input.key;
      action = viewerActionOf(input.key);
    }
    if (rowAfterNotice) {
      console.restoreRow(25, *rowAfterNotice);
      rowAfterNotice.reset();
    }
    if (action == ViewerAction::Help) {
      const InputEvent closing =
          showKeyHelp(console, "ビューアのキー", helpOf(viewerKeyTable()), kTrashNote);
      if (!closing.mouse) program.lastKey = closing.key;
    } else if (action == ViewerAction::Search || action == ViewerAction::SearchAgain) {
      const std::array<Cell, ScreenModel::kColumns> row = console.screen().cellRow(25);
      if (searchFromViewer(program, action == ViewerAction::Search)) return Step::ShowViewerPage;
      rowAfterNotice = row;
    } else {
      return applyViewerAction(program.state, program.files, action);
    }
  }
}

}  // namespace zentab
