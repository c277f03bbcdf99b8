/*
 * Drives a Console against a ScriptDevice, whose clock moves by waits and explicit advances rather
 * than real time, so the tests can compare exact milliseconds. Output goes into the console's
 * screen model and reaches the device when shown; keys, notes, beeps and start or stop events are
 * recorded or supplied by the device. The last tests check the scripted device itself, since the
 * others rely on its key times and its clock.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "console/clock_text.h"
#include "console/keys.h"
#include "console/script_device.h"

namespace zentab {
namespace {

// 2026-12-20 12:00:00.00
constexpr LocalMs kStart = ScriptDevice::kDefaultStart;

// The device is declared before the console because members are constructed in that order and the
// console is built on it.
struct ConsoleTest : ::testing::Test {
  ScriptDevice device;
  Console console{device};
};

TEST_F(ConsoleTest, TakeAndReleaseFrameTheRun) {
  console.takeConsole();
  EXPECT_EQ(console.screen().viewTop(), 1);
  EXPECT_EQ(console.screen().viewBottom(), 24);
  EXPECT_EQ(console.screen().colour(), 7);
  console.print("bye");
  console.releaseConsole();
  EXPECT_EQ(device.events(), (std::vector<std::string>{"start", "stop"}));
  // By the time of the release the printed text must have reached the device, not just the model.
  EXPECT_EQ(device.shown().rowText(1).substr(0, 3), "bye");
}

TEST_F(ConsoleTest, PrintBeepsForEveryBellByte) {
  // A bell takes no column: the row reads "ab", and the two bells here plus the one below make 3.
  console.print("a\ab\a");
  console.printLine("\a");
  EXPECT_EQ(device.beeps(), 3);
  EXPECT_EQ(console.screen().rowText(1).substr(0, 3), "ab ");
  EXPECT_EQ(console.screen().cursorRow(), 2);
}

TEST_F(ConsoleTest, PrintFieldRightAligns) {
  console.printField(3, 3);
  console.printField(100, 3);
  console.printField(12345, 3);  // wider than the field: all digits
  console.printField(-7, 4);
  // The pieces are "  3", "100", "12345" and "  -7"; a minus sign counts towards the width.
  EXPECT_EQ(console.screen().rowText(1).substr(0, 15), "  310012345  -7");
}

TEST_F(ConsoleTest, DateAndTimeComeFromTheDeviceClock) {
  EXPECT_EQ(console.dateText(), "2026-12-20");
  EXPECT_EQ(console.timeText(), "12:00:00");
  // 12:00:01.50 rounds up, so the text shows :02.
  device.advance(1500);
  EXPECT_EQ(console.timeText(), "12:00:02");
}

TEST_F(ConsoleTest, ReadKeyNeverWaits) {
  EXPECT_EQ(console.readKey(), "");
  EXPECT_EQ(device.now(), kStart);
  device.addKeys({keys::kRollUp, keys::kRollDown});
  // These keys are two bytes beginning with NUL. The explicit length is needed because a plain
  // literal would end at that NUL.
  EXPECT_EQ(console.readKey(), Bytes("\0\x51", 2));
  EXPECT_EQ(console.readKey(), Bytes("\0\x49", 2));
  EXPECT_EQ(console.readKey(), "");
}

TEST_F(ConsoleTest, PlayTuneReturnsWhenTheLastNoteHasBegun) {
  console.print("shown");
  // At T240 a quarter note lasts 60,000 / 240 = 250 ms, and the eighth rest 125 ms, so the notes
  // begin at 0, 250 and 375. The 219 ms of sound is 7/8 of 250, rounded; a rest is passed on as
  // frequency 0.
  console.playTune("T240 O2 L4 C P8 A");
  EXPECT_EQ(console.notesQueued(), 0);
  ASSERT_EQ(device.notes().size(), 3u);
  EXPECT_EQ(device.notes()[0].at, kStart);
  EXPECT_EQ(device.notes()[0].frequencyHz, 262);
  EXPECT_EQ(device.notes()[0].soundMs, 219);
  EXPECT_EQ(device.notes()[1].at, kStart + 250);
  EXPECT_EQ(device.notes()[1].frequencyHz, 0);
  EXPECT_EQ(device.notes()[1].soundMs, 125);
  EXPECT_EQ(device.notes()[2].at, kStart + 375);
  EXPECT_EQ(device.notes()[2].frequencyHz, 440);
  // The last note still sounds: the clock stands where it began.
  EXPECT_EQ(device.now(), kStart + 375);
  EXPECT_EQ(device.shown().rowText(1).substr(0, 5), "shown");
}

TEST_F(ConsoleTest, ReleaseWaitsOutTheLastNote) {
  console.takeConsole();
  console.releaseConsole();
  EXPECT_EQ(device.now(), kStart);  // no tune: nothing to wait for

  console.playTune("T240 O2 L4 C A");
  // The A begins at 250 and sounds until 469. With the clock now at 350, the release has 119 ms
  // left to wait.
  device.advance(100);  // the program went on while the A sounds
  console.releaseConsole();
  EXPECT_EQ(device.now(), kStart + 250 + 219);
}

// Watches the count while the tune plays.
class CountingDevice : public ScriptDevice {
 public:
  // Set after construction, since the Console needs the device first. It must be set before a tune
  // plays, because startNote follows the pointer.
  const Console* console = nullptr;
  std::vector<int> queued;
  void startNote(int frequencyHz, int soundMs) override {
    queued.push_back(console->notesQueued());
    ScriptDevice::startNote(frequencyHz, soundMs);
  }
};

TEST(ConsoleTune, NotesQueuedCountsDownToZero) {
  CountingDevice device;
  Console console(device);
  device.console = &console;
  console.playTune("CDEF");
  // The count is taken as a note starts and leaves that note out: with four notes the first sees 3
  // and the last sees 0.
  EXPECT_EQ(device.queued, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(ConsoleTest, PauseWaitsTheSecondsOut) {
  console.pause(1);
  EXPECT_EQ(device.now(), kStart + 1000);
  console.pause(3);
  EXPECT_EQ(device.now(), kStart + 4000);
}

TEST_F(ConsoleTest, PauseEndsEarlyOnAKeyThatStaysQueued) {
  // The key arrives 300 ms into a pause of one second and cuts it short there.
  device.addKey("x", kStart + 300);
  console.print("before");
  console.pause(1);
  EXPECT_EQ(device.now(), kStart + 300);
  EXPECT_EQ(device.shown().rowText(1).substr(0, 6), "before");
  EXPECT_EQ(console.readKey(), "x");

  // A key already waiting ends the pause before any time passes.
  device.addKey("y");
  console.pause(1);
  EXPECT_EQ(device.now(), kStart + 300);
  EXPECT_EQ(console.readKey(), "y");
}

TEST_F(ConsoleTest, WaitForInputWakesWhenTheShownSecondChanges) {
  struct Case {
    LocalMs from, to;
  };
  // Time texts round at the half second, so the display changes at 500 and 1500 ms. Starting
  // exactly at 500, that change has already happened and the wait runs on to 1500.
  for (Case c : {Case{0, 500}, {499, 500}, {500, 1500}, {1200, 1500}, {999, 1500}}) {
    ScriptDevice d(kStart + c.from);
    Console con(d);
    con.waitForInput();
    EXPECT_EQ(d.now(), kStart + c.to) << c.from;
    EXPECT_NE(timeText(kStart + c.to - 1), timeText(kStart + c.to));
  }
}

TEST_F(ConsoleTest, DiscardKeysDropsOnlyWhatIsWaiting) {
  device.addKeys({"a", "b"});
  // Not yet arrived, so it must survive; discarding must not wait for it either.
  device.addKey("c", kStart + 10'000);
  console.discardKeys();
  EXPECT_EQ(device.keysLeft(), 1u);
  EXPECT_EQ(device.now(), kStart);
}

TEST_F(ConsoleTest, TerminalIsTakenBackOnEveryPath) {
  console.print("drawn");
  EXPECT_EQ(console.withTerminalHandedOver([&] {
    EXPECT_EQ(device.events().back(), "suspend");
    return 3;
  }),
            3);
  EXPECT_EQ(device.shown().rowText(1).substr(0, 5), "drawn");
  // The action throws, yet the event list below still ends in "resume". The lambda names its
  // return type because its body returns no value.
  EXPECT_THROW(console.withTerminalHandedOver([]() -> int { throw std::runtime_error("x"); }),
               std::runtime_error);
  EXPECT_EQ(device.events(), (std::vector<std::string>{"suspend", "resume", "suspend", "resume"}));
}

TEST(ScriptDeviceTest, KeysArriveInOrderAtTheirTimes) {
  ScriptDevice device(1000);
  device.addKey("a", 1500);
  device.addKey("b");  // behind "a", so no earlier than it
  EXPECT_EQ(device.readKey(), "");
  // The wait stops at the key's arrival, 1500, and not at its own limit of 5000.
  device.waitForInput(5000);
  EXPECT_EQ(device.now(), 1500);
  EXPECT_EQ(device.readKey(), "a");
  EXPECT_EQ(device.readKey(), "b");
  device.sleepUntil(1200);  // never backwards
  EXPECT_EQ(device.now(), 1500);
}

TEST(ScriptDeviceTest, StopsAProgramThatWaitsOnAfterTheLastKey) {
  ScriptDevice device(0);
  device.addKey("a", 60'000);
  device.waitForInput(100'000);
  EXPECT_EQ(device.readKey(), "a");
  // The idle time counts from the last key at 60,000, so 600 waits of one second are still allowed
  // and the next one throws.
  for (int i = 0; i < 600; ++i) device.waitForInput(device.now() + 1000);  // ten minutes idle
  EXPECT_THROW(device.waitForInput(device.now() + 1000), ScriptExhausted);
}

}  // namespace
}  // namespace zentab
