#include "shell/builtins.h"

#include <array>

#include "dosfs/dos_name.h"
#include "dosfs/dos_path_parts.h"
#include "shell/command_failure.h"
#include "shell/shell_messages.h"

namespace zentab {

namespace {

const std::array<Builtin, 5> kBuiltins = {{
    {"COPY", "", runCopy, reportFailureAsMessage, 1, 2},
    {"DEL", "ERASE", runDel, reportFailureAsMessage, 1, 1},
    {"DIR", "", runDir, reportFailureInListing, 0, 1},
    {"REN", "RENAME", runRen, reportFailureAsMessage, 2, 2},
    {"SORT", "", runSort, reportFailureAsMessage, 0, kAnyCount},
}};

// A blank inside a name splits it into words, and the first of them alone names another file
// or directory (one the command would then act on, or list as this one): more words than the
// command takes stop it, as DOS does.
bool argumentsFit(const Builtin& builtin, BuiltinContext& context) {
  const auto count = static_cast<int>(context.arguments.size());
  if (count < builtin.fewestArguments) {
    context.message(shell_text::kParameterMissing);
    return false;
  }
  if (builtin.mostArguments != kAnyCount && count > builtin.mostArguments) {
    context.message(
        shell_text::about(shell_text::kTooManyParameters,
                          context.arguments[static_cast<std::size_t>(builtin.mostArguments)]));
    return false;
  }
  return true;
}

}  // namespace

const Builtin* findBuiltin(std::string_view name) {
  for (const Builtin& builtin : kBuiltins) {
    if (equalIgnoringAsciiCase(builtin.name, name)) return &builtin;
    if (!builtin.alias.empty() && equalIgnoringAsciiCase(builtin.alias, name)) return &builtin;
  }
  return nullptr;
}

int runBuiltin(const Builtin& builtin, BuiltinContext& context) {
  if (!argumentsFit(builtin, context)) return 1;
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
