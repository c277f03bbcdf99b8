// A locale for the length of a scope (a test, a fixture), the one before it back afterwards.
#pragma once

#include <clocale>
#include <string>

namespace zentab::test {

class LocaleScope {
 public:
  explicit LocaleScope(const char* name)
      : saved_(std::setlocale(LC_ALL, nullptr)), taken_(std::setlocale(LC_ALL, name) != nullptr) {}
  ~LocaleScope() { std::setlocale(LC_ALL, saved_.c_str()); }
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;

  // Whether the system has the locale asked for.
  bool taken() const { return taken_; }

 private:
  std::string saved_;
  bool taken_;
};

}  // namespace zentab::test
