#include "commands/renumber.h"

#include <optional>

#include "program/list_entry.h"

namespace zentab {
namespace {

bool isDigit(char byte) {
  return byte >= '0' && byte <= '9';
}

// A name split around its running number.
struct NumberedName {
  Bytes before;
  Bytes number;
  Bytes after;
};

std::optional<NumberedName> splitAtLastNumber(const Bytes& name) {
  size_t end = name.size();
  while (end > 0 && !isDigit(name[end - 1])) --end;
  if (end == 0) return std::nullopt;
  size_t start = end;
  while (start > 0 && isDigit(name[start - 1])) --start;
  return NumberedName{name.substr(0, start), name.substr(start, end - start), name.substr(end)};
}

// The number of `name` when it belongs to the series of `series`: same bytes around a run of
// digits of the same width.
std::optional<Bytes> numberInSeries(const Bytes& name, const NumberedName& series) {
  size_t width = series.number.size();
  if (name.size() != series.before.size() + width + series.after.size()) return std::nullopt;
  if (name.compare(0, series.before.size(), series.before) != 0) return std::nullopt;
  if (name.compare(series.before.size() + width, Bytes::npos, series.after) != 0) {
    return std::nullopt;
  }
  Bytes number = name.substr(series.before.size(), width);
  for (char byte : number) {
    if (!isDigit(byte)) return std::nullopt;
  }
  return number;
}

// One less, same width; `number` is greater than zero. Works on the digits, so a run of any
// width is fine.
Bytes decrement(Bytes number) {
  for (size_t i = number.size(); i-- > 0;) {
    if (number[i] != '0') {
      --number[i];
      break;
    }
    number[i] = '9';
  }
  return number;
}

Bytes increment(Bytes number) {
  for (size_t i = number.size(); i-- > 0;) {
    if (number[i] != '9') {
      ++number[i];
      return number;
    }
    number[i] = '0';
  }
  return {};  // the width ran out
}

}  // namespace

std::optional<Bytes> firstFreeInSeries(const Bytes& name,
                                       const std::function<bool(const Bytes&)>& taken) {
  size_t period = name.find('.');
  Bytes base = name.substr(0, period);
  Bytes extension = period == Bytes::npos ? Bytes() : name.substr(period);
  auto series = splitAtLastNumber(base);
  if (!series) return taken(name) ? std::nullopt : std::optional<Bytes>(name);
  for (Bytes number = series->number; !number.empty(); number = increment(number)) {
    Bytes candidate = series->before + number + series->after + extension;
    if (!taken(candidate)) return candidate;
  }
  return std::nullopt;
}

std::vector<Rename> renumberAfterDelete(std::span<const ListEntry> entries, size_t deleted) {
  if (deleted >= entries.size()) return {};
  auto series = splitAtLastNumber(entries[deleted].compactBase());
  if (!series) return {};

  // Equal widths make the byte order the numeric order.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i == deleted) continue;
    auto number = numberInSeries(entries[i].compactBase(), *series);
    if (number && *number == series->number) return {};
  }

  std::vector<Rename> renames;
  for (size_t i = deleted + 1; i < entries.size(); ++i) {
    auto number = numberInSeries(entries[i].compactBase(), *series);
    if (!number || *number <= series->number) continue;
    Bytes extension = midText(entries[i].line(), 9, 4);
    renames.push_back({entries[i].compactName(),
                       series->before + decrement(*number) + series->after + extension});
  }
  return renames;
}

}  // namespace zentab
