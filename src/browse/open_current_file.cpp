// Opening a file reads it whole; turning pages afterwards only shows other parts of the store.
#include "browse/message_lines.h"
#include "browse/reply_file.h"
#include "browse/viewer.h"
#include "console/screen_layout.h"

namespace zentab {

void loadCurrentFile(Program& program) {
  BrowseState& state = program.state;
  readMessageLines(program.fs, ReplyFile::listedAt(program, state.current).dosPath(),
                   program.messageLines);
  state.lastViewPage = lastPageOf(program.messageLines.count());
  program.search.markedFile = -1;  // the mark belongs to the store it was found in
}

Step openCurrentFile(Program& program) {
  loadCurrentFile(program);
  program.state.page = 0;
  return Step::ShowViewerPage;
}

}  // namespace zentab
