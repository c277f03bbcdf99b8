// bench/run's driver: runs ZENTAB and its peers on pseudo-terminals, alternating them key by
// key or run by run, and prints one table of medians, ratios and goals.
//
//   bench_run --zentab BIN --clock BIN --demo DIR [--quick] [--growth [--huge]] [--cores N]
//             [--only PARTS] [--out FILE]
//
// PARTS: a comma-separated choice of keys, idle, pad, start-up, big-files, search, demo,
// growth. The search part (100 replies of 0.1, 1 and 10 MiB) runs in the full run, not with
// --quick unless --only names it. The growth part (sizes from 1 to 256 MiB, up to 100,000
// entries; with --huge also 1 GiB and 1,000,000 entries) runs with --growth or when --only
// names it, never with --quick. --cores N runs ZENTAB and every peer on the cores 0 to N-1
// alike.
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "fixtures.h"
#include "pty_session.h"
#include "report.h"

namespace bench {

namespace {

// Times how fast programs answer keys, start, search and write, and what they cost in CPU, memory
// and bytes. main turns the command line into Options, lays out the fixtures and gives both to
// Bench, whose run() calls the wanted parts one after another; they append rows to one list that
// becomes the table. Some parts also leave results in Bench's members for later rows, so their
// order matters. A missing answer at a step that must succeed throws, which ends the run without a
// table, and main then removes the fixtures.
const std::string kPageDown = "\x1b[6~";
const std::string kPageUp = "\x1b[5~";
const std::string kDown = "\x1bOB";  // keypad mode, as the terminal entry says
const std::string kEnter = "\r";
const std::string kEscape = "\x1b";

// Texts that stay put while the screens change around them.
const std::string kTitle = "ZENTAB.EXE";
const std::string kQuitQuestion = "終わりにしますか";
const std::string kPadQuestion = "ＰＡＤに書き換えますか";
const std::string kPageMark = "**";
const std::string kSearchPrompt = "探す文字列";
const std::string kNotFound = "見つかりません";

// The default quiet time of a timed key, in milliseconds. The CPU and strace loops pass 3 and 5
// instead; they throw the latency away and look only at what the keys cost.
constexpr int kQuietMs = 10;

struct Options {
  std::string zentab, clock, demo, out;
  bool quick = false;
  bool growth = false;
  bool huge = false;  // the growth part's 1 GiB replies and 1,000,000 entries
  int cores = 0;
  std::string only;  // empty: every part
  // Commas go round both the list and the name so that only whole names match: with
  // "start-up,pad", ",pad," is found, while "start" alone is not. Blanks are not trimmed, so
  // "keys, idle" does not name idle.
  bool named(const std::string& part) const {
    return ("," + only + ",").find("," + part + ",") != std::string::npos;
  }
  // Growth and search are tested first because the last line would select them whenever `only` is
  // empty. --growth adds to a choice made with --only: "--only keys --growth" runs both parts.
  // Names given here must be spelled as in run(), or a part is never selected.
  bool wants(const std::string& part) const {
    if (part == "growth") return !quick && (growth || named(part));
    if (part == "search") return named(part) || (only.empty() && !quick);
    return only.empty() || named(part);
  }
  int keys = 200;       // per key figure
  int cpuKeys = 1000;   // for CPU per key
  int traceKeys = 200;  // under strace
  int idleSeconds = 20;
  int runs = 5;  // PAD, start-up, big files
};

// Full paths of the peer programs, empty where onPath found none. main fills the fields by
// position, and since they all have the same type, the compiler does not notice two that are
// swapped.
struct Peers {
  std::string less, strace, cat, head, sync, sh, vim, w3m, grep;
};

// Looks in these four directories in this order, not along the user's PATH, and takes the first
// file that may be executed. An empty result means not installed; keyFigures tests for it and
// leaves out that peer or notes its absence in the row.
std::string onPath(const std::string& name) {
  for (const char* directory : {"/usr/bin/", "/bin/", "/usr/sbin/", "/usr/local/bin/"}) {
    std::string path = std::string(directory) + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// The whole environment of a started program; apart from TZ nothing of the harness's own is handed
// on, so the user's settings for less or the locale cannot change a figure. search() removes
// "LC_ALL=C.UTF-8" again by comparing the full string, so a change of that entry must be made
// there too.
std::vector<std::string> environmentFor(const fs::path& home) {
  std::vector<std::string> environment = {
      "PATH=/usr/local/bin:/usr/bin:/bin",
      "TERM=xterm-256color",
      "LANG=C.UTF-8",
      "LC_ALL=C.UTF-8",
      "HOME=" + home.string(),
      "LESSHISTFILE=-",
  };
  if (const char* zone = std::getenv("TZ")) environment.push_back(std::string("TZ=") + zone);
  return environment;
}

// A program's peak resident set counts the harness's own memory that its fork copied, so the
// harness gives back what it freed before it starts one whose peak is taken.
void shrinkBeforeStarting() {
  malloc_trim(0);
}

double ms(std::int64_t ns) {
  return static_cast<double>(ns) / 1e6;
}

// Keys go out only where no clock tick can fall into the burst they cause: ZENTAB's clock
// turns at the half second (it rounds), the clock program's at the whole second.
void calmMoment() {
  for (;;) {
    std::int64_t intoSecond = realNs() % 1'000'000'000LL / 1'000'000;
    // Milliseconds into the wall-clock second. Sending is held back from 440 to 579, round the
    // half second, and from 940 over the turn to 79. A call at 450 sleeps in steps of 5 ms until
    // 580 or later; a call at 300 returns at once. The margin before a tick leaves time for the
    // answer to finish.
    bool nearTick = (intoSecond >= 440 && intoSecond < 580) || intoSecond >= 940 || intoSecond < 80;
    if (!nearTick) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

class Bench {
 public:
  Bench(Options options, Fixtures fixtures, Peers peers)
      : o_(std::move(options)), f_(std::move(fixtures)), p_(std::move(peers)) {}

  std::vector<Row> run();

 private:
  Launch zentabIn(const fs::path& directory) const {
    return {{o_.zentab}, directory.string(), environmentFor(f_.root)};
  }
  Launch tool(std::vector<std::string> argv, const fs::path& directory = {}) const {
    return {std::move(argv), directory.string(), environmentFor(f_.root)};
  }
  static void require(const Reply& reply, const std::string& what) {
    if (!reply.ok) throw std::runtime_error("no answer from the program: " + what);
  }
  // Puts the end of the session's output, at most 300 bytes, into the message, so that a failure
  // shows which screen the program was really on.
  static void require(const Reply& reply, const PtySession& session, const std::string& what) {
    if (reply.ok) return;
    const std::string& out = session.output();
    std::string tail;
    for (char c : out.substr(out.size() > 300 ? out.size() - 300 : 0)) {
      auto byte = static_cast<unsigned char>(c);
      // Control bytes are spelled out, an escape as \x1b, so that the program's screen commands do
      // not act on the terminal that shows the message. Bytes from 0x80 up pass unchanged, which
      // keeps UTF-8 text readable.
      if (byte < 0x20 || byte == 0x7f) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        tail += escaped;
      } else {
        tail += c;
      }
    }
    throw std::runtime_error("no answer from the program: " + what + "; its last bytes: " + tail);
  }
  // Sends no key: a new session draws its list by itself, and this waits for the title and for the
  // count followed by a bracket. `count` must therefore match the replies in the fixture, such as
  // "40" for f_.keys. Callers use the returned reply for its latency or its bytes.
  Reply startList(PtySession& session, const std::string& count) const {
    Reply reply = session.exchange("", {kTitle, count + "]"}, 50, 60'000, true);
    require(reply, session, "the first list");
    return reply;
  }

  // A timed key whose answer must come: a program that stops answering (a harness out of
  // step with its screens) ends the benchmark instead of timing out key after key.
  double key(PtySession& session, const std::string& keys, std::vector<double>* bytes = nullptr,
             int quietMs = kQuietMs);

  void keyFigures(std::vector<Row>& rows);
  void idleFigures(std::vector<Row>& rows);
  void padFigure(std::vector<Row>& rows);
  void startUpFigures(std::vector<Row>& rows);
  void bigFileFigures(std::vector<Row>& rows);
  void searchFigures(std::vector<Row>& rows);
  void growthFigures(std::vector<Row>& rows);
  Row startUp(const std::string& figure, const fs::path& directory, int runs);
  Row firstPage(const std::string& figure, const fs::path& directory, const std::string& expect,
                const std::string& peerName, const std::vector<std::string>& peerArgs, double limit,
                int runs);
  Row search(const std::string& figure, const fs::path& directory, const std::string& text,
             bool found, int runs);
  void demoMemory(std::vector<Row>& rows);

  Options o_;
  Fixtures f_;
  Peers p_;
  // Size of the first full list screen, set by keyFigures and 0 until then. run() sets the byte
  // counts of small redraws beside it.
  std::size_t fullRepaintBytes_ = 0;
  // Bytes per answer, collected while other things are measured: keyFigures fills the first two
  // lists, idleFigures the third. run() turns them into rows at the end.
  std::vector<double> cursorBytes_, quitNoBytes_, tickBytes_;
  // The highest peak of all firstPage runs so far. bigFileFigures reports it as the peak for 64
  // MiB replies, which holds only while the growth part, which also calls firstPage with other
  // sizes, runs after it.
  long bigRssKiB_ = 0;
  // Counted over all sessions that key() serves, not per session; any answer sets it back to 0.
  int unansweredInRow_ = 0;
};

// Turns a pager's pages back and forth so that it never meets the end of its file.
class Pager {
 public:
  // Keeps a reference to the session, so the session must outlive the pager.
  explicit Pager(PtySession& session, std::string forward = kPageDown, std::string back = kPageUp)
      : session_(session), forward_(std::move(forward)), back_(std::move(back)) {}
  double turn(int quietMs = kQuietMs) {
    calmMoment();
    // Even turns go forward and odd ones back. The count goes on over the pager's whole life and
    // also counts unanswered turns, since their key was sent too, so a new loop continues from the
    // page where the last one stopped. The result is -1 when no answer came.
    Reply reply = session_.exchange(turns_++ % 2 == 0 ? forward_ : back_, {}, quietMs, 3000);
    return reply.ok ? ms(reply.latencyNs) : -1;
  }

 private:
  PtySession& session_;
  std::string forward_, back_;
  int turns_ = 0;
};

// Drops the -1 that stands for an unanswered key. A list can thus hold fewer values than keys were
// sent, but a timeout never enters a median as a time.
void addLatencies(std::vector<double>& into, double value) {
  if (value >= 0) into.push_back(value);
}

// Waits for a calm moment, sends one key and returns its latency in milliseconds, or -1. The size
// of the answer is recorded only when one came. Peers are timed with this directly; ZENTAB's keys
// go through Bench::key, which also gives up on a dead program.
double timedKey(PtySession& session, const std::string& key, std::vector<double>* bytes = nullptr,
                int quietMs = kQuietMs) {
  calmMoment();
  Reply reply = session.exchange(key, {}, quietMs, 3000);
  if (bytes != nullptr && reply.ok) bytes->push_back(static_cast<double>(reply.bytes));
  return reply.ok ? ms(reply.latencyNs) : -1;
}

// Single misses return -1 and are tolerated. The fifth in a row throws: four misses, an answer and
// four more misses go on, because the answer starts the count again.
double Bench::key(PtySession& session, const std::string& keys, std::vector<double>* bytes,
                  int quietMs) {
  double latency = timedKey(session, keys, bytes, quietMs);
  if (latency >= 0) {
    unansweredInRow_ = 0;
  } else if (++unansweredInRow_ >= 5) {
    throw std::runtime_error("ZENTAB answers no keys any more (pid " +
                             std::to_string(session.pid()) + ")");
  }
  return latency;
}

// Attaches strace to a running program and has it count calls (-c) in all its threads and children
// (-f) into the file `out`. The returned process belongs to the caller, who must pass it to
// tracedCalls to be ended and waited for; -1 means it could not be started.
pid_t spawnTracer(const std::string& strace, pid_t target, const std::string& out) {
  std::vector<std::string> argv = {strace, "-f", "-c", "-o", out, "-p", std::to_string(target)};
  std::vector<char*> args;
  // The pointers lead into the strings of `argv`, so that vector must stay unchanged until
  // posix_spawn has returned. The null pointer marks the end of the list.
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // What strace says on attaching and detaching goes to /dev/null; otherwise it would mix with the
  // harness's progress lines on the same stderr.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int failed = posix_spawn(&pid, strace.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// The calls of strace -c's "total" line, or -1.
double tracedCalls(pid_t tracer, const std::string& out) {
  if (tracer <= 0) return -1;
  // An interrupt makes strace let go of the program and write its summary. The file is read only
  // after waitpid, when strace has ended and the summary is complete; waiting also clears away the
  // child process.
  kill(tracer, SIGINT);
  int status = 0;
  waitpid(tracer, &status, 0);
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    // The line must end in the word "total" and have at least four words, of which the fourth is
    // taken: "100.00 0.002 4 500 total" gives 500.
    if (fields.size() >= 4 && fields.back() == "total") return std::atof(fields[3].c_str());
  }
  return -1;
}

// Keeps one list, one viewer and, where installed, one less running for all its figures. In the
// loops a ZENTAB key and a less turn alternate, so a change in the machine's load touches both
// sides. Tracing must stay the last step: a program under strace runs slower, which would spoil
// latencies and CPU figures taken meanwhile.
void Bench::keyFigures(std::vector<Row>& rows) {
  PtySession list(zentabIn(f_.keys));
  PtySession viewer(zentabIn(f_.view));
  std::optional<PtySession> lessSession;
  if (!p_.less.empty()) lessSession.emplace(tool({p_.less, f_.viewText.string()}));

  fullRepaintBytes_ = startList(list, "40").bytes;
  startList(viewer, "1");
  require(viewer.exchange(kEnter, {"**More**"}, 50, 10'000), "the viewer's first page");
  if (lessSession) lessSession->exchange("", {"Line 00001"}, 50, 10'000, true);

  std::vector<double> lessTimes[4], times[4];
  std::optional<Pager> pager;
  if (lessSession) pager.emplace(*lessSession);
  // Does nothing without less, so the loops need no test of their own; the peer lists then simply
  // stay empty.
  auto lessTurn = [&](std::vector<double>& into) {
    if (pager) addLatencies(into, pager->turn());
  };

  for (int i = 0; i < o_.keys; ++i) {
    addLatencies(times[0], key(list, i % 2 == 0 ? kPageDown : kPageUp));
    lessTurn(lessTimes[0]);
  }
  for (int i = 0; i < o_.keys; ++i) {
    addLatencies(times[1], key(list, kDown, &cursorBytes_));
    lessTurn(lessTimes[1]);
  }
  // The first Enter opens the reply and is timed; the second leads back and only goes through
  // key() so that a program that has stopped answering is still noticed.
  for (int i = 0; i < o_.keys; ++i) {
    addLatencies(times[2], key(list, kEnter));
    key(list, kEnter);  // back to the list, on the next reply
    lessTurn(lessTimes[2]);
  }
  // The number of keys, 200 or 20, is even, so the loop leaves the viewer on the page where it
  // began and the later loops can start from there. With an odd number each loop would move it one
  // page on.
  for (int i = 0; i < o_.keys; ++i) {
    addLatencies(times[3], key(viewer, i % 2 == 0 ? kPageDown : kPageUp));
    lessTurn(lessTimes[3]);
  }
  for (int i = 0; i < 5; ++i) {
    // exchange is called directly here, so the calm moment has to be awaited by hand. Only the
    // bytes of the redraw after "n" are kept; run() makes their row, since it compares them with
    // the full repaint.
    calmMoment();
    require(list.exchange(kEscape, {kQuitQuestion}, 50, 3000), "the quit question");
    key(list, "n", &quitNoBytes_);
  }

  // The order is that of the four loops above: names[i] labels times[i] and lessTimes[i].
  const char* names[4] = {"list page key", "list cursor move", "Enter into the viewer",
                          "viewer page turn"};
  for (int i = 0; i < 4; ++i) {
    rows.push_back({names[i], "ms", summarize(times[i]), "less page turn", summarize(lessTimes[i]),
                    Goal::Ratio, 1.0, "ratio ≤ 1.0"});
  }

  // The other key peers where they are installed, each turn beside a viewer page turn (some
  // draw blanks as cursor moves, so only the number of the first line is looked for).
  struct OtherPeer {
    std::string name, program;
    std::vector<std::string> argv;
    std::string forward, back;
  };
  const std::string text = f_.viewText.string();
  const OtherPeer others[] = {
      {"vim -R page turn", p_.vim, {p_.vim, "-R", "-n", "-u", "NONE", text}, "\x06", "\x02"},
      {"w3m page turn", p_.w3m, {p_.w3m, "-T", "text/plain", text}, " ", "b"},
  };
  for (const auto& other : others) {
    // The row begins without figures, so a peer that is not installed still appears in the table,
    // with a note in their place.
    Row row{"viewer page turn", "ms", std::nullopt, other.name};
    row.goal = Goal::Ratio;
    row.limit = 1.0;
    row.goalText = "ratio ≤ 1.0";
    if (other.program.empty()) {
      // Works because both names begin with a program name of three letters: "vim -R page turn"
      // gives "vim". A peer with a longer name would be cut short.
      row.note = other.name.substr(0, 3) + " not installed";
      rows.push_back(row);
      continue;
    }
    PtySession session(tool(other.argv));
    require(session.exchange("", {"00001"}, 100, 10'000, true), other.name);
    Pager peerPager(session, other.forward, other.back);
    std::vector<double> ours, theirs;
    for (int i = 0; i < o_.keys; ++i) {
      addLatencies(ours, key(viewer, i % 2 == 0 ? kPageDown : kPageUp));
      addLatencies(theirs, peerPager.turn());
    }
    row.zentab = summarize(ours);
    row.peer = summarize(theirs);
    rows.push_back(row);
  }

  // CPU per page key: the scheduler's account, read every tenth of the keys so that the
  // blocks give a spread; the three programs take turns key by key.
  PtySession* measured[3] = {&list, &viewer, lessSession ? &*lessSession : nullptr};
  std::vector<double> cpuPerKey[3];
  // 1000 keys make ten blocks of 100, the 60 of --quick ten blocks of 6. At least 1 is needed,
  // because with fewer than ten keys the division gives 0 and the loop would never advance.
  const int blockKeys = std::max(1, o_.cpuKeys / 10);
  for (int done = 0; done < o_.cpuKeys; done += blockKeys) {
    std::int64_t before[3];
    for (int p = 0; p < 3; ++p) before[p] = measured[p] ? measured[p]->cpuNs() : -1;
    for (int i = 0; i < blockKeys; ++i) {
      const std::string& page = i % 2 == 0 ? kPageDown : kPageUp;
      key(list, page, nullptr, 3);
      key(viewer, page, nullptr, 3);
      if (lessSession) timedKey(*lessSession, page, nullptr, 3);
    }
    for (int p = 0; p < 3; ++p) {
      std::int64_t after = measured[p] ? measured[p]->cpuNs() : -1;
      // -1 stands for a program that does not run or whose CPU time could not be read, before or
      // after the block; such a block is left out for that program alone.
      if (before[p] >= 0 && after >= 0) {
        // Nanoseconds of the block per key, then in microseconds: 50,000,000 ns over 100 keys are
        // 500 µs.
        cpuPerKey[p].push_back(static_cast<double>(after - before[p]) / blockKeys / 1000.0);
      }
    }
  }
  rows.push_back({"CPU per list page key", "µs", summarize(cpuPerKey[0]), "less page turn",
                  summarize(cpuPerKey[2]), Goal::Ratio, 1.0, "ratio ≤ 1.0"});
  rows.push_back({"CPU per viewer page turn", "µs", summarize(cpuPerKey[1]), "less page turn",
                  summarize(cpuPerKey[2]), Goal::Ratio, 1.0, "ratio ≤ 1.0"});

  // System calls per key under strace, all three traced over the same keys.
  Row listCalls{"system calls per list page key", "calls", std::nullopt, "less page turn"};
  Row viewerCalls{"system calls per viewer page turn", "calls", std::nullopt, "less page turn"};
  listCalls.goalText = viewerCalls.goalText = "reported";
  if (p_.strace.empty()) {
    listCalls.note = viewerCalls.note = "strace not installed";
  } else {
    std::string base = (f_.root / "strace-").string();
    pid_t tracers[3] = {
        spawnTracer(p_.strace, list.pid(), base + "list"),
        spawnTracer(p_.strace, viewer.pid(), base + "viewer"),
        lessSession ? spawnTracer(p_.strace, lessSession->pid(), base + "less") : -1};
    // strace needs a moment to attach. Keys sent before that would go uncounted, yet the total is
    // still divided by all of them, which would make the result too low.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    for (int i = 0; i < o_.traceKeys; ++i) {
      key(list, i % 2 == 0 ? kPageDown : kPageUp, nullptr, 5);
      key(viewer, i % 2 == 0 ? kPageDown : kPageUp, nullptr, 5);
      if (lessSession) timedKey(*lessSession, i % 2 == 0 ? kPageDown : kPageUp, nullptr, 5);
    }
    // Turns a total into calls per key, 1,400 over 200 keys giving 7, and a failed trace (-1) into
    // an empty cell. The total holds everything called while strace was attached, so work that no
    // key caused, such as clock ticks, is spread over the keys as well.
    auto perKey = [&](double calls) -> std::optional<Summary> {
      if (calls < 0) return std::nullopt;
      return summarize({calls / o_.traceKeys});
    };
    listCalls.zentab = perKey(tracedCalls(tracers[0], base + "list"));
    viewerCalls.zentab = perKey(tracedCalls(tracers[1], base + "viewer"));
    listCalls.peer = viewerCalls.peer = perKey(tracedCalls(tracers[2], base + "less"));
    if (!listCalls.zentab) listCalls.note = viewerCalls.note = "strace could not attach";
  }
  rows.push_back(listCalls);
  rows.push_back(viewerCalls);
}

// Output that came without a pause of 20 ms or more: the wall-clock time of its last read and the
// sum of its bytes. One redraw may arrive in several reads.
struct Burst {
  std::int64_t lastRealNs = 0;
  std::size_t bytes = 0;
};

// Watches idle programs together: their CPU over the same wall time and each burst of bytes.
std::vector<std::vector<Burst>> watchIdle(std::vector<PtySession*> sessions, int seconds,
                                          std::vector<double>& cpuPercent) {
  std::vector<std::vector<Burst>> bursts(sessions.size());
  std::vector<std::int64_t> cpuBefore;
  for (auto* session : sessions) {
    // Throws away output from before the watch so that it does not count as a first burst; only
    // then is the CPU time to subtract taken.
    session->drain();
    cpuBefore.push_back(session->cpuNs());
  }
  // The length of the watch goes by the steady clock, which no clock adjustment can stretch or
  // shorten. Arrivals are stamped with the wall clock instead, because the moments the clocks are
  // due are wall-clock moments.
  std::int64_t started = steadyNs();
  std::int64_t until = started + seconds * 1'000'000'000LL;
  std::vector<pollfd> fds;
  for (auto* session : sessions) fds.push_back({session->fd(), POLLIN, 0});
  for (std::int64_t now; (now = steadyNs()) < until;) {
    // The division rounds down, so 1 is added: with 0.4 ms left the wait would otherwise be 0 and
    // the loop would spin, adding load to the very machine whose idle cost is measured.
    int wait = static_cast<int>((until - now) / 1'000'000) + 1;
    if (poll(fds.data(), fds.size(), wait) <= 0) continue;
    std::int64_t arrived = realNs();
    for (std::size_t i = 0; i < sessions.size(); ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      long got = sessions[i]->readSome(0);
      if (got <= 0) {
        // poll skips entries with a negative descriptor. Without this a session that has ended
        // would be reported at once on each call, and the loop would run hot until the time is up.
        fds[i].fd = -1;
        continue;
      }
      auto& mine = bursts[i];
      // Reads at 0, 5 and 12 ms join into one burst that ends at 12, since each gap is under 20
      // ms; a read at 40 ms begins the next. The gap is measured from the last read, not from the
      // start of the burst.
      if (!mine.empty() && arrived - mine.back().lastRealNs < 20'000'000) {
        mine.back().lastRealNs = arrived;
        mine.back().bytes += static_cast<std::size_t>(got);
      } else {
        mine.push_back({arrived, static_cast<std::size_t>(got)});
      }
    }
  }
  double wall = static_cast<double>(steadyNs() - started);
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    std::int64_t after = sessions[i]->cpuNs();
    // CPU time as a share of the time really watched: 0.2 s in 20 s is 1 percent. An unreadable
    // counter gives -1, which idleFigures shows as an empty cell.
    cpuPercent.push_back(after < 0 || cpuBefore[i] < 0 ? -1
                                                       : 100.0 * (after - cpuBefore[i]) / wall);
  }
  return bursts;
}

std::vector<double> lagsMs(const std::vector<Burst>& bursts, std::int64_t dueOffsetNs) {
  std::vector<double> lags;
  for (const auto& burst : bursts) {
    // Time since the latest due moment, which comes once a second at `dueOffsetNs`. With an offset
    // of 500 ms a burst that ends at .503 has a lag of 3 ms. One that ends just before the moment
    // is counted from the one before: .498 gives 998 ms.
    std::int64_t since = (burst.lastRealNs - dueOffsetNs) % 1'000'000'000LL;
    lags.push_back(ms(since));
  }
  return lags;
}

void Bench::idleFigures(std::vector<Row>& rows) {
  PtySession list(zentabIn(f_.keys));
  PtySession viewer(zentabIn(f_.keys));
  PtySession anchor(tool({o_.clock}));
  startList(list, "40");
  startList(viewer, "40");
  require(viewer.exchange(kEnter, {kPageMark}, 50, 5000), "the viewer");
  require(anchor.exchange("", {":"}, 50, 5000, true), "the clock program");

  std::vector<double> cpu;
  // All three are watched in one call and so over the same seconds. `bursts` and `cpu` keep the
  // order of this list, and the indexes below depend on it: 0 the list, 1 the viewer, 2 the clock
  // program.
  auto bursts = watchIdle({&list, &viewer, &anchor}, o_.idleSeconds, cpu);
  auto percent = [](double value) -> std::optional<Summary> {
    if (value < 0) return std::nullopt;
    return summarize({value});
  };
  rows.push_back({"idle CPU, list screen", "%", percent(cpu[0]), "clock program", percent(cpu[2]),
                  Goal::Ratio, 2.0, "ratio ≤ 2"});
  rows.push_back({"idle CPU, viewer", "%", percent(cpu[1]), "clock program", percent(cpu[2]),
                  Goal::Ratio, 2.0, "ratio ≤ 2"});

  // ZENTAB rounds its clock to the nearest second, so its value is due at the half second.
  std::vector<double> zentabLags = lagsMs(bursts[0], 500'000'000);
  auto viewerLags = lagsMs(bursts[1], 500'000'000);
  zentabLags.insert(zentabLags.end(), viewerLags.begin(), viewerLags.end());
  std::vector<double> anchorLags = lagsMs(bursts[2], 0);
  rows.push_back({"clock lag behind its due moment", "ms", summarize(zentabLags), "clock program",
                  summarize(anchorLags), Goal::Margin, 2.0, "median ≤ peer + 2 ms"});
  auto maxOf = [](const std::vector<double>& values) -> std::optional<Summary> {
    if (values.empty()) return std::nullopt;
    return summarize({*std::max_element(values.begin(), values.end())});
  };
  rows.push_back({"clock lag, worst", "ms", maxOf(zentabLags), "clock program", maxOf(anchorLags),
                  Goal::None, 0, "reported"});
  // Only the list's bursts are taken, because their row sets them beside the full repaint of the
  // list screen.
  for (const auto& burst : bursts[0]) tickBytes_.push_back(static_cast<double>(burst.bytes));
  anchor.send("q");
}

void Bench::padFigure(std::vector<Row>& rows) {
  shrinkBeforeStarting();
  std::vector<double> zentab, peer;
  fs::path replies = f_.replyOf(f_.pad);
  std::vector<std::string> catArgs = {p_.cat};
  for (const auto& entry : fs::directory_iterator(replies)) catArgs.push_back(entry.path());
  // The order in which a directory is read is not defined, so the files are sorted by name. The
  // sort begins at the second element to keep the program's own path in front.
  std::sort(catArgs.begin() + 1, catArgs.end());
  std::string copy = (f_.root / "cat.pad").string();
  long rss = 0, peerRss = 0;
  // The inner block ends ZENTAB's session before the peer starts, so the two never compete. The
  // times of all runs are kept for the summary, but of the memory peaks only the highest.
  for (int run = 0; run < o_.runs; ++run) {
    {
      PtySession session(zentabIn(f_.pad));
      startList(session, "100");
      require(session.exchange(kEnter, {kPageMark}, 50, 10'000), "the viewer");
      require(session.exchange("p", {kPadQuestion}, 50, 5000), "the PAD question");
      // The clock runs from the "y" until the quit question appears, which comes after the PAD.
      // The two questions before it are answered outside the timed span.
      Reply written = session.exchange("y", {kQuitQuestion}, 30, 120'000);
      require(written, "the quit question after the PAD");
      zentab.push_back(ms(written.latencyNs));
      session.send("y");
      rss = std::max(rss, session.finish().maxRssKiB);
    }
    // Removing the last run's copy lets cat write a new file each time instead of first having to
    // empty an old one of the same size.
    fs::remove(copy);
    Run cat = runToEnd(tool(catArgs), copy);
    Run sync = runToEnd(tool({p_.sync, copy}));
    // The peer's time is the copy plus its way to the disk. If either command failed, the run
    // gives no peer value, since half the work would look too fast.
    if (cat.ns >= 0 && sync.ns >= 0) peer.push_back(ms(cat.ns + sync.ns));
    peerRss = std::max(peerRss, cat.maxRssKiB);
  }
  Row row{"PAD of 100 replies of about 1 MiB",
          "ms",
          summarize(zentab),
          "cat + fsync",
          summarize(peer),
          Goal::Ratio,
          1.3,
          "ratio ≤ 1.3"};
  row.zentabRssMiB = static_cast<double>(rss) / 1024;
  row.peerRssMiB = static_cast<double>(peerRss) / 1024;
  rows.push_back(row);
}

// A row of the peak resident sets of `measured`'s programs, judged (at most the peer's) or
// only reported.
Row peakRss(const std::string& figure, const Row& measured, bool judged) {
  Row row{figure, "MiB", summarize({measured.zentabRssMiB}), measured.peerName,
          summarize({measured.peerRssMiB})};
  if (judged) {
    row.goal = Goal::Ratio;
    row.limit = 1.0;
    row.goalText = "ratio ≤ 1.0";
  }
  return row;
}

// The first full list of 100 replies in `directory`, ZENTAB and ls -l | sort in turn.
Row Bench::startUp(const std::string& figure, const fs::path& directory, int runs) {
  shrinkBeforeStarting();
  std::vector<double> zentab, peer;
  long rss = 0, peerRss = 0;
  for (int run = 0; run < runs; ++run) {
    {
      PtySession session(zentabIn(directory));
      Reply shown = startList(session, "100");
      zentab.push_back(ms(shown.latencyNs));
      rss = std::max(rss, session.finish().maxRssKiB);
    }
    // REPLY is a relative name, so the shell has to start in `directory`. Its time includes
    // starting the shell, ls and sort, as ZENTAB's includes its own start.
    Run listed = runToEnd(tool({p_.sh, "-c", "ls -l REPLY | sort"}, directory));
    if (listed.ns >= 0) peer.push_back(ms(listed.ns));
    peerRss = std::max(peerRss, listed.maxRssKiB);
  }
  Row row{figure,      "ms", summarize(zentab), "ls -l | sort", summarize(peer),
          Goal::Ratio, 1.2,  "ratio ≤ 1.2"};
  row.zentabRssMiB = static_cast<double>(rss) / 1024;
  row.peerRssMiB = static_cast<double>(peerRss) / 1024;
  return row;
}

void Bench::startUpFigures(std::vector<Row>& rows) {
  rows.push_back(startUp("start-up, 100 replies among 100 entries", f_.start100, o_.runs));
  rows.push_back(startUp("start-up, 100 replies among 1,000 entries", f_.start1k, o_.runs));
  Row tenThousand = startUp("start-up, 100 replies among 10,000 files", f_.start10k, o_.runs);
  rows.push_back(tenThousand);
  rows.push_back(peakRss("peak RSS, start-up among 10,000 files", tenThousand, true));
  // The path is empty when this large fixture was not laid out; the rows are then left out.
  if (!f_.start100k.empty()) {
    Row hundredThousand =
        startUp("start-up, 100 replies among 100,000 files", f_.start100k, o_.runs);
    rows.push_back(hundredThousand);
    rows.push_back(peakRss("peak RSS, start-up among 100,000 files", hundredThousand, true));
  }
}

// The first viewer page of the one reply in `directory`: from Enter on the list until the
// page has come (`expect` is on it), ZENTAB and the peer in turn. The key goes out away from
// the clock's tick, which would otherwise fall into the burst's quiet.
Row Bench::firstPage(const std::string& figure, const fs::path& directory,
                     const std::string& expect, const std::string& peerName,
                     const std::vector<std::string>& peerArgs, double limit, int runs) {
  shrinkBeforeStarting();
  std::vector<double> zentab, peer;
  long rss = 0, peerRss = 0;
  for (int run = 0; run < runs; ++run) {
    {
      PtySession session(zentabIn(directory));
      startList(session, "1");
      calmMoment();
      Reply page = session.exchange(kEnter, {expect}, 20, 120'000);
      require(page, session, figure);
      zentab.push_back(ms(page.latencyNs));
      rss = std::max(rss, session.finish().maxRssKiB);
    }
    Run took = runToEnd(tool(peerArgs));
    if (took.ns >= 0) peer.push_back(ms(took.ns));
    peerRss = std::max(peerRss, took.maxRssKiB);
  }
  char goal[32];
  std::snprintf(goal, sizeof goal, "ratio ≤ %.1f", limit);
  Row row{figure, "ms", summarize(zentab), peerName, summarize(peer), Goal::Ratio, limit, goal};
  row.zentabRssMiB = static_cast<double>(rss) / 1024;
  row.peerRssMiB = static_cast<double>(peerRss) / 1024;
  // Kept beyond this row for bigFileFigures, which reports one peak for both of its files.
  bigRssKiB_ = std::max(bigRssKiB_, rss);
  return row;
}

void Bench::bigFileFigures(std::vector<Row>& rows) {
  std::string line = (f_.replyOf(f_.hugeLine) / "ABC00001.UP").string();
  std::string lines = (f_.replyOf(f_.hugeLines) / "ABC00001.UP").string();
  rows.push_back(firstPage("first viewer page, 64 MiB without CR", f_.hugeLine, kLineEndMark,
                           "cat FILE", {p_.cat, line}, 3.0, o_.runs));
  rows.push_back(firstPage("first viewer page, 64 MiB of short lines", f_.hugeLines, "**More**",
                           "head -n 655360 FILE", {p_.head, "-n", "655360", lines}, 3.0, o_.runs));
  std::optional<Summary> peak;
  // 0 means nothing was measured and leaves the cell empty, where a 0 would pass the goal.
  if (bigRssKiB_ > 0) peak = summarize({bigRssKiB_ / 1024.0});
  rows.push_back({"peak RSS, 64 MiB replies", "MiB", peak, "", std::nullopt, Goal::Absolute, 200,
                  "≤ 200 MiB"});
}

// A search from the viewer on the first of 100 replies, from the Enter that ends the text
// until the page of the match (or the notice of none) has come, beside grep over the files.
Row Bench::search(const std::string& figure, const fs::path& directory, const std::string& text,
                  bool found, int runs) {
  // -c prints counts instead of lines, -i ignores case and -F takes the text literally, so that
  // characters special to a pattern mean nothing.
  std::vector<std::string> grepArgs = {p_.grep, "-c", "-i", "-F", text};
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(f_.replyOf(directory))) {
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  grepArgs.insert(grepArgs.end(), files.begin(), files.end());
  shrinkBeforeStarting();
  std::vector<double> zentab, peer;
  long rss = 0, peerRss = 0;
  for (int run = 0; run < runs; ++run) {
    {
      PtySession session(zentabIn(directory));
      startList(session, "100");
      require(session.exchange(kEnter, {kPageMark}, 50, 60'000), session, "the viewer");
      require(session.exchange("/", {kSearchPrompt}, 30, 5000), session, "the search prompt");
      // The text is typed and its echo awaited before the timed Enter, so typing does not count as
      // searching.
      require(session.exchange(text, {text}, 30, 5000), session, "the search text");
      calmMoment();
      Reply answer = session.exchange(kEnter, {found ? kPageMark : kNotFound}, 20, 120'000);
      require(answer, session, figure);
      zentab.push_back(ms(answer.latencyNs));
      rss = std::max(rss, session.finish().maxRssKiB);
    }
    Launch grep = tool(grepArgs);
    grep.environment.push_back("LC_ALL=C");  // bytes, as ZENTAB compares them
    // The old entry must go, not just be followed by the new one: with two entries of one name,
    // which of them counts depends on the program. The change is made to this run's copy; tool()
    // builds a new environment each time.
    std::erase(grep.environment, std::string("LC_ALL=C.UTF-8"));
    // grep ends with status 1 when no line matches, which is the expected outcome of the search
    // for an absent text.
    Run took = runToEnd(grep, "/dev/null", 1);
    if (took.ns >= 0) peer.push_back(ms(took.ns));
    peerRss = std::max(peerRss, took.maxRssKiB);
  }
  Row row{figure,      "ms", summarize(zentab), "grep -ci", summarize(peer),
          Goal::Ratio, 1.3,  "ratio ≤ 1.3"};
  row.zentabRssMiB = static_cast<double>(rss) / 1024;
  row.peerRssMiB = static_cast<double>(peerRss) / 1024;
  return row;
}

std::string mebibytes(double value) {
  char text[16];
  // Sizes below 1 keep one decimal and others none: 0.1 gives "0.1 MiB" and 10 gives "10 MiB".
  std::snprintf(text, sizeof text, value < 1 ? "%.1f MiB" : "%.0f MiB", value);
  return text;
}

void Bench::searchFigures(std::vector<Row>& rows) {
  for (const auto& sized : f_.search) {
    const std::string replies = "search, 100 replies of " + mebibytes(sized.mib);
    rows.push_back(search(replies + ", no match", sized.directory, kAbsentText, false, o_.runs));
    rows.push_back(search(replies + ", in the last", sized.directory, kLastText, true, o_.runs));
  }
}

void Bench::growthFigures(std::vector<Row>& rows) {
  // Fixed at three and independent of o_.runs, because the large sizes take long.
  const int runs = 3;
  for (const auto& sized : f_.withoutCr) {
    const std::string file = (f_.replyOf(sized.directory) / "ABC00001.UP").string();
    rows.push_back(firstPage("growth: first page, " + mebibytes(sized.mib) + " without CR",
                             sized.directory, kLineEndMark, "cat FILE", {p_.cat, file}, 1.3, runs));
  }
  if (!f_.shortLines.empty()) {
    const std::string file = (f_.replyOf(f_.shortLines) / "ABC00001.UP").string();
    rows.push_back(firstPage("growth: first page, 1 GiB of short lines", f_.shortLines, "**More**",
                             "head -n 655360 FILE", {p_.head, "-n", "655360", file}, 1.3, runs));
  }
  for (const auto& sized : f_.entries) {
    char figure[96];
    // In these fixtures the field `mib` holds a number of entries, not a size, so it is printed
    // without a unit and compared with 10,000 below.
    std::snprintf(figure, sizeof figure, "growth: start-up, 100 replies among %.0f entries",
                  sized.mib);
    Row row = startUp(figure, sized.directory, runs);
    rows.push_back(row);
    // Memory is judged beside ls -l | sort's from 10,000 entries on.
    rows.push_back(peakRss(std::string(figure) + ", peak RSS", row, sized.mib >= 10'000));
  }
}

void Bench::demoMemory(std::vector<Row>& rows) {
  shrinkBeforeStarting();
  PtySession session(zentabIn(f_.demo));
  startList(session, "25");
  // Visits both kinds of screen before the peak is read: the list is paged down and back, then a
  // reply is opened and paged twice.
  for (const auto& k : {kPageDown, kPageUp, kEnter, kPageDown, kPageDown}) key(session, k);
  require(session.exchange(kEscape, {kQuitQuestion}, 50, 3000), "the quit question");
  session.send("y");
  Usage demo = session.finish();
  auto mib = [](long kib) -> std::optional<Summary> {
    if (kib <= 0) return std::nullopt;
    return summarize({kib / 1024.0});
  };
  rows.push_back({"peak RSS, demo", "MiB", mib(demo.maxRssKiB), "", std::nullopt, Goal::Absolute, 8,
                  "≤ 8 MiB"});
}

std::vector<Row> Bench::run() {
  std::vector<Row> rows;
  // Runs one part if it was asked for and reports its duration on stderr, because stdout carries
  // the table and may be redirected to a file.
  auto step = [&](const char* what, void (Bench::*figure)(std::vector<Row>&)) {
    if (!o_.wants(what)) return;
    std::int64_t began = steadyNs();
    (this->*figure)(rows);
    std::fprintf(stderr, "bench: %s, %.1f s\n", what,
                 static_cast<double>(steadyNs() - began) / 1e9);
  };
  // This order is also that of the table's rows. bigFileFigures must come before growthFigures,
  // since both raise bigRssKiB_.
  step("keys", &Bench::keyFigures);
  step("idle", &Bench::idleFigures);
  step("pad", &Bench::padFigure);
  step("start-up", &Bench::startUpFigures);
  step("big-files", &Bench::bigFileFigures);
  step("search", &Bench::searchFigures);
  step("demo", &Bench::demoMemory);
  step("growth", &Bench::growthFigures);
  // The rows below need the full repaint and the byte lists that only keyFigures collects, so
  // without that part the table ends here.
  if (!o_.wants("keys")) return rows;

  auto one = [](double value) { return summarize({value}); };
  std::optional<Summary> full;
  if (fullRepaintBytes_ > 0) full = one(static_cast<double>(fullRepaintBytes_));
  rows.push_back({"bytes, one cursor move", "bytes", summarize(cursorBytes_), "full repaint", full,
                  Goal::Absolute, 200, "≤ 200"});
  if (o_.wants("idle")) {
    rows.push_back({"bytes, one clock tick", "bytes", summarize(tickBytes_), "full repaint", full,
                    Goal::Absolute, 40, "≤ 40"});
  }
  Row quitNo{"bytes, redraw after the quit question's No",
             "bytes",
             summarize(quitNoBytes_),
             "full repaint",
             full,
             Goal::Ratio,
             0.05,
             "ratio ≤ 5%"};
  quitNo.percentRatio = true;
  rows.push_back(quitNo);
  return rows;
}

int usage() {
  std::fprintf(stderr,
               "usage: bench_run --zentab BIN --clock BIN --demo DIR [--quick] [--growth [--huge]] "
               "[--cores N] [--only PARTS] [--out FILE]\n"
               "PARTS: a comma-separated choice of keys, idle, pad, start-up, big-files, "
               "search, demo, growth\n");
  return 2;
}

}  // namespace

}  // namespace bench

// Returns 2 for a command line it cannot use, 1 when the benchmark failed and 0 otherwise. Nothing
// is laid out or started before the options have been checked.
int main(int argc, char** argv) {
  using namespace bench;
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument and moves `i` past it, so the loop does not read it as an option. At
    // the end of the line it gives an empty text, which the check of the three required paths
    // catches; for --cores it becomes 0 and leads to the usage message.
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--zentab") {
      options.zentab = value();
    } else if (arg == "--clock") {
      options.clock = value();
    } else if (arg == "--demo") {
      options.demo = value();
    } else if (arg == "--out") {
      options.out = value();
    } else if (arg == "--only") {
      options.only = value();
    } else if (arg == "--quick") {
      options.quick = true;
    } else if (arg == "--growth") {
      options.growth = true;
    } else if (arg == "--huge") {
      options.huge = true;
    } else if (arg == "--cores") {
      options.cores = std::atoi(value().c_str());
      if (options.cores < 1) return usage();
    } else {
      return usage();
    }
  }
  if (options.zentab.empty() || options.clock.empty() || options.demo.empty()) return usage();
  // The programs start in the fixture directories.
  options.zentab = fs::absolute(options.zentab).string();
  options.clock = fs::absolute(options.clock).string();
  // Applied after the whole command line is read, so --quick works at any position.
  if (options.quick) {
    options.keys = 20;
    options.cpuKeys = 60;
    options.traceKeys = 20;
    options.idleSeconds = 3;
    options.runs = 1;
  }
  // A program that ends while a key is being written must not end the benchmark.
  signal(SIGPIPE, SIG_IGN);

  // The order must be that of the fields in Peers.
  Peers peers{onPath("less"), onPath("strace"), onPath("cat"), onPath("head"), onPath("sync"),
              onPath("sh"),   onPath("vim"),    onPath("w3m"), onPath("grep")};
  // Comes before any program is started so that it holds for all of them; the value is 0 when
  // --cores was not given.
  pinProgramsTo(options.cores);
  // Declared outside the try block so that removeFixtures can still reach it after a failure.
  Fixtures fixtures;
  int status = 0;
  try {
    std::fprintf(stderr, "bench: laying out the fixtures\n");
    fixtures = layFixtures(options.demo, options.wants("start-up"));
    if (options.wants("search")) laySearchFixtures(fixtures, options.demo);
    if (options.wants("growth")) layGrowthFixtures(fixtures, options.demo, options.huge);
    Bench bench(options, fixtures, peers);
    // The table is made only when all parts have finished, so a run that throws prints an error
    // and no half table.
    std::string table = renderTable(bench.run());
    std::cout << table << std::flush;
    if (!options.out.empty()) std::ofstream(options.out) << table;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "bench: %s\n", failure.what());
    status = 1;
  }
  removeFixtures(fixtures);
  return status;
}
