// The one table bench/run prints: a row per figure, ZENTAB beside its peer of the same run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Summary {
  double median = 0, low = 0, high = 0;  // low and high: the 10th and 90th percentiles
  std::size_t count = 0;
};

std::optional<Summary> summarize(std::vector<double> values);

// How a row is judged: the ratio ZENTAB / peer at most `limit`, ZENTAB's median at most
// `limit`, ZENTAB's median at most the peer's plus `limit`, or not at all.
enum class Goal { Ratio, Absolute, Margin, None };

struct Row {
  Row(std::string figure_, std::string unit_, std::optional<Summary> zentab_, std::string peerName_,
      std::optional<Summary> peer_ = std::nullopt, Goal goal_ = Goal::None, double limit_ = 0,
      std::string goalText_ = "reported")
      : figure(std::move(figure_)),
        unit(std::move(unit_)),
        zentab(zentab_),
        peerName(std::move(peerName_)),
        peer(peer_),
        goal(goal_),
        limit(limit_),
        goalText(std::move(goalText_)) {}

  std::string figure;
  std::string unit;  // "ms", "%", "KiB", "bytes", "calls"
  std::optional<Summary> zentab;
  std::string peerName;
  std::optional<Summary> peer;
  Goal goal = Goal::None;
  double limit = 0;
  std::string goalText;
  std::string note;  // why a value is missing
  bool percentRatio = false;
  // The largest peak resident set over the row's samples, in MiB; 0 where not taken.
  double zentabRssMiB = 0;
  double peerRssMiB = 0;
};

// Whether the row has what its goal needs and is outside it.
bool outside(const Row& row);
std::string renderTable(const std::vector<Row>& rows);

}  // namespace bench
