// The process environment, captured once at start so that nothing reads it behind the
// program's back and tests can give their own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zentab {

class Environment {
 public:
  Environment() = default;
  explicit Environment(std::map<std::string, std::string> variables)
      : variables_(std::move(variables)) {}
  static Environment fromProcess();

  std::optional<std::string> get(const std::string& name) const;
  void set(const std::string& name, std::string value) { variables_[name] = std::move(value); }
  void unset(const std::string& name) { variables_.erase(name); }
  // NAME=value strings for execve.
  std::vector<std::string> entries() const;

 private:
  std::map<std::string, std::string> variables_;
};

// The user's home directory: $HOME, else the one the password database names.
std::string homeDirectory(const Environment& environment);
// An XDG base directory: the variable's value where it is an absolute path (the XDG rule:
// others are ignored), else `fallback` under the home directory.
std::string xdgDirectory(const Environment& environment, const std::string& variable,
                         const std::string& fallback);

}  // namespace zentab
