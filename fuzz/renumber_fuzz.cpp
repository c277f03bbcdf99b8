// Renumbering after a delete, on sorted lists of entries as the listing gives them, built from
// a small alphabet so that series, gaps and both extensions of one name come up often. Run in
// their order against the list less the deleted entry, the renames never rename a file onto
// a name that exists, never make two files one name, and never touch a name outside the
// deleted file's series (same bytes around a run of digits of the same width, a greater
// number), which each renamed file leaves for its own number minus one.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "commands/renumber.h"
#include "fuzz_check.h"
#include "program/list_entry.h"

namespace {

using zentab::Bytes;
using zentab::fuzz::require;

Bytes field(FuzzedDataProvider& input, size_t most, std::string_view alphabet) {
  Bytes text;
  size_t length = input.ConsumeIntegralInRange<size_t>(0, most);
  for (size_t i = 0; i < length; ++i) {
    text += alphabet[input.ConsumeIntegralInRange<size_t>(0, alphabet.size() - 1)];
  }
  return text;
}

// A list entry as the list build makes it: name field, period, extension field, the rest.
zentab::ListEntry entry(const Bytes& base, const Bytes& extension) {
  return zentab::ListEntry(base + Bytes(8 - base.size(), ' ') + "." + extension +
                           Bytes(3 - extension.size(), ' ') + "      1234  2026-12-20  12:00");
}

bool isDigit(char byte) {
  return byte >= '0' && byte <= '9';
}

// The text of a name around its last run of digits; empty number when it has none.
struct Series {
  Bytes before, number, after;
};
Series seriesOf(const Bytes& base) {
  size_t end = base.size();
  while (end > 0 && !isDigit(base[end - 1])) --end;
  size_t start = end;
  while (start > 0 && isDigit(base[start - 1])) --start;
  return {base.substr(0, start), base.substr(start, end - start), base.substr(end)};
}

Bytes baseOf(const Bytes& compact) {
  return compact.substr(0, compact.find('.'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::set<Bytes> upper;  // the listing shows each name once, in upper case
  std::vector<zentab::ListEntry> entries;
  int count = input.ConsumeIntegralInRange(1, 30);
  for (int i = 0; i < count && input.remaining_bytes() > 0; ++i) {
    Bytes base = field(input, 8, "AB01239");
    Bytes extension = input.ConsumeBool() ? Bytes("TXT") : Bytes("UP");
    if (base.empty()) base = "0";
    if (upper.insert(base + "." + extension).second) entries.push_back(entry(base, extension));
  }
  std::sort(entries.begin(), entries.end());
  size_t deleted = input.ConsumeIntegralInRange<size_t>(0, entries.size());

  auto renames = zentab::renumberAfterDelete(entries, deleted);
  if (deleted >= entries.size()) {
    require(renames.empty(), "no deleted entry, no renames");
    return 0;
  }

  std::set<Bytes> names;
  for (size_t i = 0; i < entries.size(); ++i) {
    Bytes compact = entries[i].compactName();
    require(entries[i].compactBase().size() <= 8 && compact.size() <= 12,
            "a compact name is at most 8 and 4 bytes");
    if (i != deleted) names.insert(compact);
  }
  Series deletedSeries = seriesOf(entries[deleted].compactBase());
  if (deletedSeries.number.empty())
    require(renames.empty(), "a name without digits renames nothing");

  std::set<Bytes> renamed;
  for (const zentab::Rename& rename : renames) {
    require(names.count(rename.oldName) == 1, "a rename starts from a listed file that is left");
    require(names.count(rename.newName) == 0, "a rename never lands on a name that exists");
    require(renamed.insert(rename.oldName).second, "each file is renamed once");
    names.erase(rename.oldName);
    names.insert(rename.newName);

    Series from = seriesOf(baseOf(rename.oldName));
    Series to = seriesOf(baseOf(rename.newName));
    require(from.before == deletedSeries.before && from.after == deletedSeries.after &&
                from.number.size() == deletedSeries.number.size() &&
                from.number > deletedSeries.number,
            "only later files of the deleted file's series are renamed");
    require(to.before == from.before && to.after == from.after &&
                to.number.size() == from.number.size() &&
                std::stoull(to.number) + 1 == std::stoull(from.number),
            "a renamed file takes its own number minus one");
    require(rename.oldName.substr(rename.oldName.find('.')) ==
                rename.newName.substr(rename.newName.find('.')),
            "a renamed file keeps its extension");
  }
  return 0;
}
