// The built-in commands and their one table. A built-in takes its arguments, the bytes that
// come into it through a pipe, a buffer for its output and a sink for its messages, and
// gives back a status (0 for success).
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/failure.h"
#include "dosfs/dos_file_system.h"

namespace zentab {

// Prints one message line for the user (the console at its cursor, in the shell).
using MessageSink = std::function<void(std::string_view)>;

struct BuiltinContext {
  DosFileSystem& fs;
  const std::vector<Bytes>& arguments;  // the words after the command's name
  std::string_view input;
  Bytes& output;
  const MessageSink& message;
};

using BuiltinFunction = int (*)(BuiltinContext&);
// What a built-in says when the file system fails it.
using FailureReport = void (*)(BuiltinContext&, const Failure&);

// A built-in with no bound on the words it takes.
inline constexpr int kAnyCount = -1;

struct Builtin {
  std::string_view name;
  std::string_view alias;  // empty when there is none
  BuiltinFunction run;
  FailureReport reportFailure;
  int fewestArguments;
  int mostArguments;  // or kAnyCount
};

// The built-in of that name or alias, in any case; nullptr when there is none.
const Builtin* findBuiltin(std::string_view name);

// Runs a built-in, after the one check of its number of arguments. A failure of the file
// system ends the command, not the program: it is reported as the built-in's message and
// gives status 1.
int runBuiltin(const Builtin& builtin, BuiltinContext& context);

int runDir(BuiltinContext& context);
int runSort(BuiltinContext& context);
int runDel(BuiltinContext& context);
int runRen(BuiltinContext& context);
int runCopy(BuiltinContext& context);

void reportFailureAsMessage(BuiltinContext& context, const Failure& failure);
void reportFailureInListing(BuiltinContext& context, const Failure& failure);

// Appends one line and its CR LF.
void appendLine(Bytes& output, std::string_view line);

}  // namespace zentab
