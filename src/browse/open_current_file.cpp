// Opening a file reads it whole; turning pages afterwards only shows other parts of the store.
#include "browse/list_entry.h"
#include "browse/message_lines.h"
#include "browse/viewer.h"

namespace zentab {

Step openCurrentFile(Program& program) {
  BrowseState& state = program.state;
  const Bytes path =
      program.settings.upDir + "\\" + entryFileName(entryAt(program.files, state.current));
  const std::size_t kept = readMessageLines(program.fs, path, program.messageLines);
  state.lastViewPage = static_cast<std::int16_t>(kept == 0 ? 0 : (kept - 1) / kEntriesPerPage);
  state.page = 0;
  return Step::ShowViewerPage;
}

}  // namespace zentab
