// A screen's keys in one table: each row names the key texts that do one thing, the line the
// help box shows for them and the action. The screens dispatch through their table, so a key
// cannot be added without its help line.
#pragma once

#include <vector>

#include "base/bytes.h"

namespace zentab {

// What the help box shows for a row of the table (UTF-8 in the source).
struct KeyHelp {
  const char* keys;
  const char* meaning;
};

template <class Action>
struct KeyBinding {
  std::vector<Bytes> keys;
  KeyHelp help;
  Action action;
};

// The action of the row that holds `key`, or `otherwise`.
template <class Action>
Action actionOf(const std::vector<KeyBinding<Action>>& table, const Bytes& key, Action otherwise) {
  for (const auto& binding : table) {
    for (const Bytes& k : binding.keys) {
      if (k == key) return binding.action;
    }
  }
  return otherwise;
}

template <class Action>
std::vector<KeyHelp> helpOf(const std::vector<KeyBinding<Action>>& table) {
  std::vector<KeyHelp> lines;
  for (const auto& binding : table) lines.push_back(binding.help);
  return lines;
}

// The letter command's three key texts: upper case, lower case and the kana of its key.
inline std::vector<Bytes> letterKeys(char upper, const Bytes& kana) {
  return {Bytes(1, upper), Bytes(1, static_cast<char>(upper + 32)), kana};
}

}  // namespace zentab
