// The reply list: the listed replies in the listing's order, at most 100 of them.
#pragma once

#include <span>
#include <vector>

#include "program/list_entry.h"

namespace zentab {

class FileList {
 public:
  static constexpr int kCapacity = 100;

  int size() const { return static_cast<int>(entries_.size()); }
  bool empty() const { return entries_.empty(); }
  bool full() const { return size() == kCapacity; }
  // The entry at `index`, or an empty entry outside the list.
  const ListEntry& at(int index) const;
  // Whether `index` names an entry.
  bool holds(int index) const { return index >= 0 && index < size(); }
  // The entry after `current`: the next one, or the first after the last.
  int nextIndex(int current) const { return holds(current + 1) ? current + 1 : 0; }

  std::span<const ListEntry> entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  void clear() { entries_.clear(); }
  // Adds `entry` at the end; a full list keeps what it has and says false.
  bool add(ListEntry entry);

 private:
  std::vector<ListEntry> entries_;
};

}  // namespace zentab
