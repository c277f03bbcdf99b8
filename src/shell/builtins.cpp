#include "shell/builtins.h"

#include <array>

#include "dosfs/dos_name.h"
#include "dosfs/dos_path_parts.h"
#include "shell/command_failure.h"

namespace zentab {

namespace {

const std::array<Builtin, 5> kBuiltins = {{
    {"COPY", "", runCopy, reportFailureAsMessage},
    {"DEL", "ERASE", runDel, reportFailureAsMessage},
    {"DIR", "", runDir, reportFailureInListing},
    {"REN", "RENAME", runRen, reportFailureAsMessage},
    {"SORT", "", runSort, reportFailureAsMessage},
}};

}  // namespace

const Builtin* findBuiltin(std::string_view name) {
  for (const Builtin& builtin : kBuiltins) {
    if (equalIgnoringAsciiCase(builtin.name, name)) return &builtin;
    if (!builtin.alias.empty() && equalIgnoringAsciiCase(builtin.alias, name)) return &builtin;
  }
  return nullptr;
}

int runBuiltin(const Builtin& builtin, BuiltinContext& context) {
  return runReportingFailure(
      [&] { return builtin.run(context); },
      [&](const Failure& failure) { builtin.reportFailure(context, failure); });
}

void reportFailureAsMessage(BuiltinContext& context, const Failure& failure) {
  context.message(failure.message());
}

void appendLine(Bytes& output, std::string_view line) {
  output += line;
  output += "\r\n";
}

}  // namespace zentab
