// The steps of the main flow. Each screen or command ends by naming exactly one next step.
#pragma once

namespace zentab {

struct Program;

enum class Step {
  EnterListScreen,
  OpenCurrentFile,
  ShowViewerPage,
  EditFile,
  DeleteFile,
  UndoDelete,
  UpExtRewrite,
  UploadPad,
  AskQuit,
  EndProgram,
};

}  // namespace zentab
