// The step loop: every screen and command names its successor, and this is the one place
// that hands control on. It is also the one place where a Failure is caught.
#include "app/main_flow.h"

#include <new>

#include "base/sjis.h"
#include "browse/list_screen.h"
#include "browse/viewer.h"
#include "commands/commands.h"
#include "commands/edit/edit_file.h"

namespace zentab {
namespace {

Step runStep(Step step, Program& program) {
  switch (step) {
    case Step::EnterListScreen:
      return enterListScreen(program);
    case Step::OpenCurrentFile:
      return openCurrentFile(program);
    case Step::ShowViewerPage:
      return showViewerPage(program);
    case Step::EditFile:
      return editFile(program);
    case Step::DeleteFile:
      return deleteFile(program);
    case Step::UndoDelete:
      return undoDelete(program);
    case Step::UpExtRewrite:
      return upExtRewrite(program);
    case Step::UploadPad:
      return uploadPad(program);
    case Step::AskQuit:
      return askQuit(program);
    case Step::EndProgram:
      break;
  }
  return Step::EndProgram;
}

}  // namespace

int runProgram(Program& program) {
  program.console.takeConsole();
  try {
    for (Step step = startUp(program); step != Step::EndProgram; step = runStep(step, program)) {
    }
    endProgram(program);
    return 0;
  } catch (const Failure& failure) {
    stopWithError(program, failure);
    return 1;
  } catch (const std::bad_alloc&) {
    // Storage that ran out where no step expected it is still the program's own failure, with
    // its report, not a crash.
    stopWithError(program, Failure(err::kTextSpace, sjis("メモリを確保するとき")));
    return 1;
  }
}

}  // namespace zentab
