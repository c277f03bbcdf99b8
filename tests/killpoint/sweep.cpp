/*
 * Kills one command at its file calls and checks what the next run makes of the remains. sweep
 * lays the drive out once and keeps it as a template, and freshFixture restores that before the
 * counting run and before each kill. The counting run supplies the list of calls that later runs
 * are held to. checkNextRun then works on the fixture as it was left, adding to the shared figures
 * and writing trouble to the report.
 */
#include "killpoint/sweep.h"

#include <set>

#include "killpoint/next_run.h"

namespace zentab::killpoint {
namespace {

std::vector<int> choosePoints(int points, int most) {
  std::vector<int> chosen;
  // Points are numbered from 1. No limit, or a limit that the points do not exceed, takes them
  // all.
  if (most <= 0 || points <= most) {
    for (int point = 1; point <= points; ++point) chosen.push_back(point);
    return chosen;
  }
  // Spread evenly, the first and the last point always among them.
  for (int step = 0; step < most; ++step) {
    // Ten points with a limit of four give 1, 4, 7 and 10: the step times 9, divided by 3, plus 1.
    int point = 1 + static_cast<int>(static_cast<long>(step) * (points - 1) / (most - 1));
    if (chosen.empty() || chosen.back() != point) chosen.push_back(point);
  }
  return chosen;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

void freshFixture(const Workspace& work) {
  copyTree(work.templateDir(), work.fixture());
  // Marks of the run before must not be taken for marks of the coming one.
  fs::remove_all(work.marks());
  fs::create_directories(work.marks());
}

// The next run and its check; false when something broke, said on `report`.
bool checkNextRun(const FileCommand& command, const Workspace& work, const std::string& where,
                  SweepFigures& figures, const SweepOptions& options, std::ostream& report) {
  // Asked before the next run, which works on the same directory and may change what the kill
  // left.
  std::vector<Expected> expected = command.mustKeep(work);
  NextRun next = runNextRun(command, work);
  std::vector<std::string> lost = lostTexts(expected, work, next);
  std::string halfDone = command.halfDone(work, next.screens);
  bool failed = next.status != 0;
  // The three figures are independent: one point can count in more than one of them.
  if (!lost.empty()) ++figures.lost;
  if (!halfDone.empty()) ++figures.halfDone;
  if (failed) ++figures.failedRuns;
  if (lost.empty() && halfDone.empty() && !failed && !options.verbose) return true;
  report << "  " << command.name << " " << where << ":";
  if (!lost.empty()) report << " lost " << joined(lost) << ";";
  if (!halfDone.empty()) report << " half done, not reported: " << halfDone << ";";
  if (!next.problems.empty()) report << " next run: " << joined(next.problems) << ";";
  if (lost.empty() && halfDone.empty() && !failed) report << " all reachable";
  report << "\n";
  return lost.empty() && halfDone.empty() && !failed;
}

}  // namespace

SweepFigures sweep(const FileCommand& command, KillMethod& method, const fs::path& tool,
                   const Workspace& work, const SweepOptions& options, std::ostream& report) {
  SweepFigures figures;
  figures.command = command.name;
  // Laid out where every run finds it, since records name the reply directory's path.
  fs::remove_all(work.fixture());
  fs::create_directories(work.fixture());
  fs::create_directories(work.marks());
  command.layOut(work);
  copyTree(work.fixture(), work.templateDir());
  const RunCommand run{
      {tool.string(), "--child", command.name, work.root.string()}, {}, work.root / "runs.log"};

  freshFixture(work);
  auto calls = method.count(run, figures.why);
  if (!calls) return figures;
  figures.points = static_cast<int>(calls->size());
  if (figures.points == 0) {
    figures.why = "the command made no file call";
    return figures;
  }
  // What the command leaves when nothing stops it, for the checks that compare with it.
  copyTree(work.fixture(), work.root / "finished");
  // A failure here enters the same figures, so it fails the sweep although no point was tried yet.
  checkNextRun(command, work, "without a kill", figures, options, report);

  std::set<std::string> states;
  std::vector<int> points = choosePoints(figures.points, options.maxPoints);
  if (options.onlyPoint > 0) points = {options.onlyPoint};
  for (int point : points) {
    freshFixture(work);
    Killed killed = method.killAt(run, point);
    ++figures.tried;
    // Point 1 is the call at index 0 of the counted list.
    const std::string& intended = (*calls)[static_cast<size_t>(point - 1)];
    std::string where = "point " + std::to_string(point) + " (" + intended + ")";
    // A kill counts when it struck after the right number of calls and at the same call as in the
    // counting run. Otherwise the state belongs to some other point, and checking it would say
    // nothing about this one.
    if (!killed.killed || killed.callsAfterMark != point || killed.call != intended) {
      ++figures.unreached;
      report << "  " << command.name << " " << where << ": not reached: the run " << killed.how
             << " after " << killed.callsAfterMark << " calls"
             << (killed.call.empty() ? "" : ", the last " + killed.call) << "\n";
      continue;
    }
    // Taken before checkNextRun changes the fixture; equal states fall together in the set.
    states.insert(stateKey(snapshot(work.fixture())));
    if (options.onlyPoint > 0) copyTree(work.fixture(), work.root / "killed");
    checkNextRun(command, work, where, figures, options, report);
  }
  figures.states = static_cast<int>(states.size());
  return figures;
}

}  // namespace zentab::killpoint
