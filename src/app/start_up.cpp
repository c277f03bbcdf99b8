// Start-up: the TMP prefix and the title, the header, the configuration, the place in TMP,
// what a killed run left half done, and the first list.
#include <langinfo.h>

#include "app/main_flow.h"
#include "base/failure.h"
#include "browse/file_list.h"
#include "commands/commands.h"
#include "commands/edit/editor_text.h"
#include "commands/edit/edits_from_shared_tmp.h"
#include "commands/reply_directory_lock.h"
#include "config/blank_in_path.h"
#include "config/read_configuration.h"
#include "console/screen_frame.h"
#include "dosfs/private_tmp.h"

namespace zentab {

void readEnvironmentSettings(Program& program) {
  program.settings.tmpDir = program.environment.get("TMP").value_or("");
  program.settings.title = kTitle;
  // After the console has set the locale: its character set is the editor's.
  auto variable = program.environment.get("ZENTAB_EDIT_ENCODING");
  program.settings.editEncoding = chooseEditEncodingName(
      variable ? std::optional<std::string_view>(*variable) : std::nullopt, nl_langinfo(CODESET));
}

void readProgramConfiguration(Program& program) {
  readConfiguration(program.fs, program.settings, program.boards);
  if (auto blank = blankInCommandPath(program.settings)) {
    throw Failure(err::kBadArgument, blankInPathMessage(*blank));
  }
  // Where others may write TMP, the program works in a directory of its own inside it, and
  // the edits an earlier run left in TMP itself come along.
  const Bytes tmp = program.settings.tmpDir;
  const TmpPlace place = enterTmpPlace(program.fs, tmp);
  program.settings.tmpDir = workingPrefix(place, tmp);
  if (place.shared && place.directory) bringOwnEditsAlong(*place.directory, place.privateDirectory);
  const Settings& settings = program.settings;
  program.shell.setDataDirectories({settings.upDir, tmp, settings.tmpDir, settings.padDir});
}

Step startUp(Program& program) {
  readEnvironmentSettings(program);
  showHeader(program.console, program.settings.title);
  readProgramConfiguration(program);
  // What a killed run left half done is finished (or reported) before the list shows it.
  finishLeftWorkAtStart(program);
  if (!buildFileList(program)) {
    // No reply is left to press U on: the last delete is offered here instead.
    return hasDeleteToUndo(program) ? Step::UndoDelete : Step::EndProgram;
  }
  return Step::EnterListScreen;
}

}  // namespace zentab
