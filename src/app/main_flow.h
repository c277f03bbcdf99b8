// Start-up, the step loop, the quit question, the normal end and the error report.
#pragma once

#include "base/failure.h"
#include "program/program.h"
#include "program/step.h"

namespace zentab {

// Runs the whole program: takes the console, runs start-up and the step loop, and gives the
// console back at every end. Gives back the exit status (0 at a normal end, 1 after the
// error report).
int runProgram(Program& program);

Step startUp(Program& program);
// Start-up's two reads, which the commands without screens share: TMP, the title and the
// editor's encoding; then ZENTAB2.CFG and the place in TMP (Failure as readConfiguration's).
void readEnvironmentSettings(Program& program);
void readProgramConfiguration(Program& program);
Step askQuit(Program& program);
void endProgram(Program& program);
void stopWithError(Program& program, const Failure& failure);

inline constexpr const char* kTitle = "[[[ ZENTAB.EXE Ver.2.1 by Pelko V. ]]]";

}  // namespace zentab
