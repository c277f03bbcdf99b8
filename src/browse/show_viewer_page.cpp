// The viewer prints lines as they are; a line wider than the screen goes on in the next row
// and may scroll the screen, and the next page starts again on cleared rows.
#include "base/sjis.h"
#include "browse/key_help_box.h"
#include "browse/list_entry.h"
#include "browse/text_area.h"
#include "browse/viewer.h"
#include "browse/viewer_keys.h"
#include "browse/viewer_search.h"
#include "console/screen_frame.h"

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
  if (lines.cut && state.page == state.lastViewPage) {
    console.setColor(kNoticeColour);
    console.printLine(sjis("（行数が多すぎるため、ここから先は表示できません）"));
  }

  // Help and a search that finds nothing leave the page as it is and read the next key.
  for (;;) {
    program.lastKey = waitForKey(console);
    const ViewerAction action = viewerActionOf(program.lastKey);
    if (action == ViewerAction::Help) {
      program.lastKey = showKeyHelp(console, "ビューアのキー", helpOf(viewerKeyTable()));
    } else if (action == ViewerAction::Search || action == ViewerAction::SearchAgain) {
      if (searchFromViewer(program, action == ViewerAction::Search)) return Step::ShowViewerPage;
    } else {
      break;
    }
  }
  return applyViewerKey(program.state, program.files, program.lastKey);
}

}  // namespace zentab
