// The two ways of ending a run at its Nth file call: strace's injection of SIGKILL, where the
// system lets one process trace another, and a library preloaded into the run that ends it
// itself. Both count the calls from a mark the run makes just before the command's answer
// (an access() of kArmPath) to the mark it makes when the command waits for the user again
// (kDonePath), and only those of the run's own main thread: an editor it starts is not counted.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zentab::killpoint {

inline constexpr const char* kArmPath = "/zentab-killpoint-arm";
inline constexpr const char* kDonePath = "/zentab-killpoint-done";
inline constexpr const char* kProbePath = "/zentab-killpoint-probe";

// The run to end: a program and its arguments, with extra variables in its environment.
struct RunCommand {
  std::vector<std::string> argv;
  std::vector<std::pair<std::string, std::string>> environment;
  std::filesystem::path log;  // where its output goes
};

struct Killed {
  bool killed = false;     // ended by SIGKILL
  int callsAfterMark = 0;  // the calls the run made after the mark, the killed one included
  std::string call;        // the call it was killed at
  std::string how;         // how the run ended, for the report
};

class KillMethod {
 public:
  virtual ~KillMethod() = default;
  virtual std::string name() const = 0;
  // Runs to the end: the names of the file calls between the two marks, or nullopt (with
  // `why`) when the run did not end normally or made no marks.
  virtual std::optional<std::vector<std::string>> count(const RunCommand& run,
                                                        std::string& why) = 0;
  // Runs and ends the run at the point'th call after the mark (from 1).
  virtual Killed killAt(const RunCommand& run, int point) = 0;
};

// "strace", "preload" or "auto" (strace where it works, else the preloaded library). Nothing,
// with `why`, when the method asked for does not work here.
std::unique_ptr<KillMethod> chooseKillMethod(const std::string& wanted,
                                             const std::filesystem::path& tool,
                                             const std::filesystem::path& shim,
                                             const std::filesystem::path& work, std::string& why);

// Runs a program to its end, and whatever it left running to theirs: its wait status. The
// caller must have made itself the subreaper of orphans (PR_SET_CHILD_SUBREAPER).
int runToEnd(const RunCommand& run);

}  // namespace zentab::killpoint
