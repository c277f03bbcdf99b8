// Ending signals held while a command changes files: they wait in the kernel and end the
// process when the outermost hold goes, by the same signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include "process/ending_signals_held.h"

namespace zentab {
namespace {

struct ChildEnd {
  std::string said;  // what the child wrote before it ended
  int status = 0;
};

// Runs `body` in a child with the default disposition of the ending signals; `say` writes to
// the parent.
ChildEnd inChild(const std::function<void(const std::function<void(char)>&)>& body) {
  int pipeEnds[2];
  EXPECT_EQ(pipe(pipeEnds), 0);
  pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) signal(signalNumber, SIG_DFL);
    body([&](char mark) { (void)!write(pipeEnds[1], &mark, 1); });
    _exit(0);
  }
  close(pipeEnds[1]);
  ChildEnd end;
  char mark;
  while (read(pipeEnds[0], &mark, 1) == 1) end.said += mark;
  close(pipeEnds[0]);
  waitpid(child, &end.status, 0);
  return end;
}

TEST(EndingSignalsHold, ASignalWaitsForTheOutermostRelease) {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    ChildEnd end = inChild([&](const auto& say) {
      std::optional<EndingSignalsHeld> outer(std::in_place);
      std::optional<EndingSignalsHeld> inner(std::in_place);
      raise(signalNumber);
      say('1');
      inner.reset();
      say('2');
      outer.reset();
      say('3');
    });
    EXPECT_EQ(end.said, "12") << signalNumber;
    EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == signalNumber) << signalNumber;
  }
}

TEST(EndingSignalsHold, ASignalHeldBeforeStaysHeld) {
  ChildEnd end = inChild([](const auto& say) {
    sigset_t hangUp;
    sigemptyset(&hangUp);
    sigaddset(&hangUp, SIGHUP);
    sigprocmask(SIG_BLOCK, &hangUp, nullptr);
    {
      EndingSignalsHeld held;
      raise(SIGHUP);
    }
    say('1');
    raise(SIGTERM);  // not held: ends the process at once
    say('2');
  });
  EXPECT_EQ(end.said, "1");
  EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGTERM);
}

// P gives up at the next reply: what it half made goes on the way out, then the signal ends it.
TEST(EndingSignalsHold, AWaitingSignalStopsTheCommandThatAsksAndEndsItAfterItsCleanUp) {
  ChildEnd end = inChild([](const auto& say) {
    struct CleanUp {
      std::function<void(char)> say;
      ~CleanUp() { say('c'); }
    };
    EndingSignalsHeld held;
    held.stopIfSignalled();  // nothing waits yet
    say('1');
    try {
      CleanUp cleanUp{say};
      raise(SIGTERM);
      held.stopIfSignalled();
      say('x');
    } catch (const Failure&) {
      say('2');
    }
    held.release();
    say('y');
  });
  EXPECT_EQ(end.said, "1c2");
  EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGTERM);
}

}  // namespace
}  // namespace zentab
