// Another user of the machine, for tests of what someone else can do to the user's files: made
// with useradd for the test and removed with userdel after it. Only root can make one; a test
// without one is skipped with the reason.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace zentab::test {

class SecondUser {
 public:
  SecondUser();
  ~SecondUser();
  SecondUser(const SecondUser&) = delete;
  SecondUser& operator=(const SecondUser&) = delete;

  // Empty when the user is there; else why not, for GTEST_SKIP.
  const std::string& whyNot() const { return whyNot_; }
  const std::string& name() const { return name_; }
  uid_t uid() const { return uid_; }
  gid_t gid() const { return gid_; }

  // Runs `action` in a child process as this user; true when it returned true.
  bool run(const std::function<bool()>& action) const;

 private:
  std::string name_;
  std::string whyNot_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

}  // namespace zentab::test
