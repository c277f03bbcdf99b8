#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {

namespace {

double percentile(const std::vector<double>& sorted, double fraction) {
  double position = fraction * static_cast<double>(sorted.size() - 1);
  auto below = static_cast<std::size_t>(std::floor(position));
  std::size_t above = std::min(below + 1, sorted.size() - 1);
  double weight = position - static_cast<double>(below);
  return sorted[below] * (1 - weight) + sorted[above] * weight;
}

std::string number(double value) {
  char text[32];
  double size = std::fabs(value);
  const char* format = size >= 100 ? "%.0f" : size >= 10 ? "%.1f" : size >= 1 ? "%.2f" : "%.3f";
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string shown(const std::optional<Summary>& summary, const std::string& unit) {
  if (!summary) return "n/a";
  std::string text = number(summary->median) + " " + unit;
  if (summary->count > 1 && summary->high > summary->low) {
    text += " (" + number(summary->low) + "–" + number(summary->high) + ")";
  }
  return text;
}

// A "|" inside a cell would end it.
std::string cell(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '|') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::optional<double> ratioOf(const Row& row) {
  if (!row.zentab || !row.peer || row.peer->median <= 0) return std::nullopt;
  return row.zentab->median / row.peer->median;
}

std::string rssOf(const Row& row) {
  if (row.zentabRssMiB <= 0 && row.peerRssMiB <= 0) return "";
  auto mib = [](double value) { return value > 0 ? number(value) : std::string("—"); };
  return mib(row.zentabRssMiB) + " / " + mib(row.peerRssMiB) + " MiB";
}

}  // namespace

std::optional<Summary> summarize(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  Summary summary;
  summary.count = values.size();
  summary.median = percentile(values, 0.5);
  summary.low = percentile(values, 0.1);
  summary.high = percentile(values, 0.9);
  return summary;
}

bool outside(const Row& row) {
  switch (row.goal) {
    case Goal::Ratio: {
      auto ratio = ratioOf(row);
      return ratio && *ratio > row.limit;
    }
    case Goal::Absolute:
      return row.zentab && row.zentab->median > row.limit;
    case Goal::Margin:
      return row.zentab && row.peer && row.zentab->median > row.peer->median + row.limit;
    case Goal::None:
      return false;
  }
  return false;
}

std::string renderTable(const std::vector<Row>& rows) {
  std::string table =
      "| figure | ZENTAB median (p10–p90) | peer | peer median (p10–p90) | ratio | goal | | "
      "peak RSS, ZENTAB / peer |\n"
      "|---|---|---|---|---|---|---|---|\n";
  for (const auto& row : rows) {
    std::string ratio = "—";
    if (auto value = ratioOf(row)) {
      ratio = row.percentRatio ? number(*value * 100) + "%" : number(*value);
    }
    std::string peer = row.peerName.empty() ? "—" : shown(row.peer, row.unit);
    std::string zentab = shown(row.zentab, row.unit);
    if (!row.note.empty()) zentab += " [" + row.note + "]";
    table += "| " + cell(row.figure) + " | " + zentab + " | " +
             cell(row.peerName.empty() ? "—" : row.peerName) + " | " + peer + " | " + ratio +
             " | " + row.goalText + " | " + (outside(row) ? "**outside**" : "") + " | " +
             rssOf(row) + " |\n";
  }
  return table;
}

}  // namespace bench
