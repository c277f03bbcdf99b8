// The viewer prints lines as they are; a line wider than the screen goes on in the next row
// and may scroll the screen, and the next page starts again on cleared rows.
#include <algorithm>
#include <array>
#include <optional>

#include "base/sjis.h"
#include "browse/key_help_box.h"
#include "browse/message_lines.h"
#include "browse/mouse_actions.h"
#include "browse/text_area.h"
#include "browse/viewer.h"
#include "browse/viewer_keys.h"
#include "browse/viewer_search.h"
#include "console/screen_frame.h"
#include "console/screen_layout.h"
#include "console/screen_model.h"

namespace zentab {

namespace {

constexpr int kMarkedColour = palette::kText + palette::kReverse;

enum class Drawn { Page, Changed };

// Draws the page; Changed when a line read again from the file found it changed, which may
// have happened while the page was read. A last try draws what can be read.
Drawn drawPage(Program& program, bool lastTry) {
  Console& console = program.console;
  const BrowseState& state = program.state;
  StoredLines lines(program.fs, program.messageLines);
  const std::size_t first = static_cast<std::size_t>(state.page) * kEntriesPerPage;
  if (!lines.showable(first, first + kEntriesPerPage - 1) && !lastTry) return Drawn::Changed;

  clearRows(console, kTextTop, kTextBottom);
  showStatusLine(console, statusViewOf(program));
  console.locate(kTextTop, 1);
  console.setColor(palette::kText);
  const bool marked = program.search.markedFile == state.current;
  for (std::size_t index = first; index < first + kEntriesPerPage; ++index) {
    const bool match = marked && index == program.search.markedLine;
    console.setColor(match ? kMarkedColour : palette::kText);
    const StoredLines::Shown shown = lines.print(console, index);
    if (shown == StoredLines::Shown::Changed && !lastTry) return Drawn::Changed;
    if (shown != StoredLines::Shown::Line) break;
  }
  if (!program.messageLines.notRead.empty()) {
    console.setColor(palette::kChrome);
    console.printLine(program.messageLines.notRead + sjis("。"));
    console.printLine(sjis("このレス・ファイルは読まず、アップ用ＰＡＤにも入れません。"));
  }
  if (program.messageLines.cut && state.page == state.lastViewPage) {
    console.setColor(palette::kChrome);
    console.printLine(sjis("（行数が多すぎるため、ここから先は表示できません）"));
  }
  return lines.unchanged() ? Drawn::Page : Drawn::Changed;
}

// A file that changed since it was read is read again whole before a page takes anything from
// it, so that a page never mixes two states of the file; the page stays where it was, or
// becomes the last one.
void reloadChangedFile(Program& program) {
  BrowseState& state = program.state;
  const int marked = program.search.markedFile;
  const std::size_t markedLine = program.search.markedLine;
  loadCurrentFile(program);
  if (marked == state.current && markedLine < program.messageLines.count()) {
    program.search.markedFile = marked;
    program.search.markedLine = markedLine;
  }
  state.page = std::min(state.page, state.lastViewPage);
}

// The next key's or mouse event's action; a mouse event without one is passed over.
ViewerAction nextAction(Program& program) {
  for (;;) {
    const InputEvent input = waitForKeyOrMouse(program.console);
    if (!input.mouse) {
      program.lastKey = input.key;
      return viewerActionOf(input.key);
    }
    const ViewerAction action = viewerActionOfMouse(*input.mouse);
    if (action != ViewerAction::None) return action;
  }
}

}  // namespace

Step showViewerPage(Program& program) {
  Console& console = program.console;
  // A file that keeps changing is read again twice at most.
  for (int attempt = 0; drawPage(program, attempt == 2) == Drawn::Changed && attempt < 2;
       ++attempt) {
    reloadChangedFile(program);
  }

  // Help, a search that finds nothing and a mouse event without an action leave the page as
  // it is and read the next key; the wheel turns pages as the page keys do. The notice of a
  // search that found nothing holds row 25 until the next key only: then the row is as it was
  // before the search asked, so that neither the next question's Esc nor the next status line
  // brings the notice back.
  std::optional<std::array<Cell, ScreenModel::kColumns>> rowAfterNotice;
  for (;;) {
    const ViewerAction action = nextAction(program);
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
