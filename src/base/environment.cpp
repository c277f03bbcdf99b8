/*
 * Copies the process environment into a map, and finds the home and XDG directories from such a
 * copy rather than from the live environment.
 */
#include "base/environment.h"

#include <pwd.h>
#include <unistd.h>

namespace zentab {

Environment Environment::fromProcess() {
  std::map<std::string, std::string> variables;
  // The split is at the first equals sign, so A=b=c gives A the value b=c. When a name occurs
  // twice, emplace keeps the first.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string text(*entry);
    auto equals = text.find('=');
    if (equals == std::string::npos) continue;
    variables.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  return Environment(std::move(variables));
}

std::optional<std::string> Environment::get(const std::string& name) const {
  auto found = variables_.find(name);
  if (found == variables_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> Environment::entries() const {
  std::vector<std::string> result;
  result.reserve(variables_.size());
  for (const auto& [name, value] : variables_) result.push_back(name + "=" + value);
  return result;
}

std::string homeDirectory(const Environment& environment) {
  // An empty HOME counts as unset. A user without a password entry gets the root directory, so the
  // result is usable as a prefix.
  if (auto home = environment.get("HOME"); home && !home->empty()) return *home;
  if (const passwd* user = ::getpwuid(::getuid())) return user->pw_dir;
  return "/";
}

std::string xdgDirectory(const Environment& environment, const std::string& variable,
                         const std::string& fallback) {
  if (auto value = environment.get(variable); value && !value->empty() && value->front() == '/') {
    return *value;
  }
  return homeDirectory(environment) + "/" + fallback;
}

}  // namespace zentab
