/*
 * Picks the editor from the first source that gives one, and returns that source along with the
 * command.
 */
#include "commands/edit/editor_choice.h"

#include "base/sjis.h"
#include "shell/external_program.h"

namespace zentab {

EditorChoice chooseEditor(const Bytes& setting, const Environment& environment) {
  if (setting.find_first_not_of(" \t") != Bytes::npos) return {setting, EditorSource::kSetting};
  for (auto [variable, source] :
       {std::pair{"VISUAL", EditorSource::kVisual}, std::pair{"EDITOR", EditorSource::kEditor}}) {
    auto value = environment.get(variable);
    // An empty variable is passed over like an unset one; a value that cannot be converted to
    // CP932 keeps its own bytes.
    if (value && !value->empty()) return {utf8ToCp932(*value).value_or(*value), source};
  }
  if (findOnPath(environment, "editor")) return {"editor", EditorSource::kSystemEditor};
  return {"vi", EditorSource::kVi};
}

}  // namespace zentab
