/*
 * Makes a throwaway user with useradd, runs test actions under its ids in forked children, and
 * deletes it with userdel on destruction. The constructor records a reason instead of throwing, so
 * whyNot() must be empty before run() is called: the ids stay 0 until the lookup succeeds. A
 * non-empty name_ tells the destructor there is a user to delete.
 */
#include "support/second_user.h"

#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace zentab::test {
namespace {

// The exit status of the program, or -1 where it could not run.
int runProgram(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// useradd and userdel lock the user database: tests running side by side wait for each other.
int withRetries(const std::vector<std::string>& words) {
  int status = -1;
  for (int attempt = 0; attempt < 50; ++attempt) {
    status = runProgram(words);
    // With -1 there is no exit status to go by, so it ends the loop; other failures get 50 tries,
    // about 5 seconds of waiting.
    if (status == 0 || status == -1) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return status;
}

}  // namespace

SecondUser::SecondUser() {
  if (geteuid() != 0) {
    whyNot_ = "only root can make a second user (useradd)";
    return;
  }
  static std::atomic<int> made{0};
  name_ = "zentab-t" + std::to_string(getpid()) + "-" + std::to_string(made++);
  if (withRetries({"useradd", "--system", "--no-create-home", "--user-group", "--shell",
                   "/usr/sbin/nologin", name_}) != 0) {
    whyNot_ = "useradd could not make the user " + name_;
    name_.clear();
    return;
  }
  passwd* entry = getpwnam(name_.c_str());
  if (entry == nullptr) {
    // name_ stays set, so the destructor still deletes the user.
    whyNot_ = "the user " + name_ + " made by useradd is not known";
    return;
  }
  uid_ = entry->pw_uid;
  gid_ = entry->pw_gid;
}

SecondUser::~SecondUser() {
  if (!name_.empty()) withRetries({"userdel", name_});
}

bool SecondUser::run(const std::function<bool()>& action) const {
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // The uid goes last: once no longer root, the process may not change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0) _exit(2);
    // _exit keeps the child from running the exit handlers and flushing the output buffers it
    // inherited.
    _exit(action() ? 0 : 1);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace zentab::test
