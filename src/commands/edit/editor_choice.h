// Which editor an edit starts: the EDITOR: setting, else the user's and then the system's,
// as Debian's programs choose one (sensible-editor). The edit and --check-config both ask here.
#pragma once

#include "base/bytes.h"
#include "base/environment.h"

namespace zentab {

enum class EditorSource { kSetting, kVisual, kEditor, kSystemEditor, kVi };

struct EditorChoice {
  Bytes command;  // the command line's start, CP932
  EditorSource source;
};

// A setting that is empty or blank is no editor (the line would start with the working copy's
// own name): then $VISUAL, else $EDITOR, else the program "editor" on PATH (Debian's
// alternative, which the package recommends), else vi.
EditorChoice chooseEditor(const Bytes& setting, const Environment& environment);

}  // namespace zentab
