// bench/run's driver: runs ZENTAB and its peers on pseudo-terminals, alternating them key by
// key or run by run, and prints one table of medians, ratios and goals.
//
//   bench_run --zentab BIN --clock BIN --demo DIR [--quick] [--out FILE] [--only GROUPS]
//
// --only takes a comma-separated list of keys, idle, pad, start-up, big-files, demo: a faster
// way to repeat the rows one change is about.
#include <fcntl.h>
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

constexpr int kQuietMs = 10;

struct Options {
  std::string zentab, clock, demo, out;
  bool quick = false;
  int keys = 200;       // per key figure
  int cpuKeys = 1000;   // for CPU per key
  int traceKeys = 200;  // under strace
  int idleSeconds = 20;
  int runs = 5;                   // PAD, start-up, big files
  std::vector<std::string> only;  // empty: every group

  bool wants(const std::string& group) const {
    return only.empty() || std::find(only.begin(), only.end(), group) != only.end();
  }
};

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> items;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

struct Peers {
  std::string less, strace, cat, head, sync, sh;
};

std::string onPath(const std::string& name) {
  for (const char* directory : {"/usr/bin/", "/bin/", "/usr/sbin/", "/usr/local/bin/"}) {
    std::string path = std::string(directory) + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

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

double ms(std::int64_t ns) {
  return static_cast<double>(ns) / 1e6;
}

// Keys go out only where no clock tick can fall into the burst they cause: ZENTAB's clock
// turns at the half second (it rounds), the clock program's at the whole second.
void calmMoment() {
  for (;;) {
    std::int64_t intoSecond = realNs() % 1'000'000'000LL / 1'000'000;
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
  static void require(const Reply& reply, const PtySession& session, const std::string& what) {
    if (reply.ok) return;
    const std::string& out = session.output();
    std::string tail;
    for (char c : out.substr(out.size() > 300 ? out.size() - 300 : 0)) {
      auto byte = static_cast<unsigned char>(c);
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
  void demoMemory(std::vector<Row>& rows);

  Options o_;
  Fixtures f_;
  Peers p_;
  std::size_t fullRepaintBytes_ = 0;
  std::vector<double> cursorBytes_, quitNoBytes_, tickBytes_;
  long bigRssKiB_ = 0;
  int unansweredInRow_ = 0;
};

// Turns less's pages back and forth so that it never meets the end of its file.
class LessPager {
 public:
  explicit LessPager(PtySession& session) : session_(session) {}
  double turn(int quietMs = kQuietMs) {
    calmMoment();
    Reply reply = session_.exchange(turns_++ % 2 == 0 ? kPageDown : kPageUp, {}, quietMs, 3000);
    return reply.ok ? ms(reply.latencyNs) : -1;
  }

 private:
  PtySession& session_;
  int turns_ = 0;
};

void addLatencies(std::vector<double>& into, double value) {
  if (value >= 0) into.push_back(value);
}

double timedKey(PtySession& session, const std::string& key, std::vector<double>* bytes = nullptr,
                int quietMs = kQuietMs) {
  calmMoment();
  Reply reply = session.exchange(key, {}, quietMs, 3000);
  if (bytes != nullptr && reply.ok) bytes->push_back(static_cast<double>(reply.bytes));
  return reply.ok ? ms(reply.latencyNs) : -1;
}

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

pid_t spawnTracer(const std::string& strace, pid_t target, const std::string& out) {
  std::vector<std::string> argv = {strace, "-f", "-c", "-o", out, "-p", std::to_string(target)};
  std::vector<char*> args;
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int failed = posix_spawn(&pid, strace.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// The calls of strace -c's "total" line, or -1.
double tracedCalls(pid_t tracer, const std::string& out) {
  if (tracer <= 0) return -1;
  kill(tracer, SIGINT);
  int status = 0;
  waitpid(tracer, &status, 0);
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    if (fields.size() >= 4 && fields.back() == "total") return std::atof(fields[3].c_str());
  }
  return -1;
}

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
  std::optional<LessPager> pager;
  if (lessSession) pager.emplace(*lessSession);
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
  for (int i = 0; i < o_.keys; ++i) {
    addLatencies(times[2], key(list, kEnter));
    key(list, kEnter);  // back to the list, on the next reply
    lessTurn(lessTimes[2]);
  }
  for (int i = 0; i < o_.keys; ++i) {
    addLatencies(times[3], key(viewer, i % 2 == 0 ? kPageDown : kPageUp));
    lessTurn(lessTimes[3]);
  }
  for (int i = 0; i < 5; ++i) {
    calmMoment();
    require(list.exchange(kEscape, {kQuitQuestion}, 50, 3000), "the quit question");
    key(list, "n", &quitNoBytes_);
  }

  const char* names[4] = {"list page key", "list cursor move", "Enter into the viewer",
                          "viewer page turn"};
  for (int i = 0; i < 4; ++i) {
    rows.push_back({names[i], "ms", summarize(times[i]), "less page turn", summarize(lessTimes[i]),
                    Goal::Ratio, 1.0, "ratio ≤ 1.0"});
  }

  // CPU per page key: the scheduler's account, read every tenth of the keys so that the
  // blocks give a spread; the three programs take turns key by key.
  PtySession* measured[3] = {&list, &viewer, lessSession ? &*lessSession : nullptr};
  std::vector<double> cpuPerKey[3];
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
      if (before[p] >= 0 && after >= 0) {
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
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    for (int i = 0; i < o_.traceKeys; ++i) {
      key(list, i % 2 == 0 ? kPageDown : kPageUp, nullptr, 5);
      key(viewer, i % 2 == 0 ? kPageDown : kPageUp, nullptr, 5);
      if (lessSession) timedKey(*lessSession, i % 2 == 0 ? kPageDown : kPageUp, nullptr, 5);
    }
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
    session->drain();
    cpuBefore.push_back(session->cpuNs());
  }
  std::int64_t started = steadyNs();
  std::int64_t until = started + seconds * 1'000'000'000LL;
  std::vector<pollfd> fds;
  for (auto* session : sessions) fds.push_back({session->fd(), POLLIN, 0});
  for (std::int64_t now; (now = steadyNs()) < until;) {
    int wait = static_cast<int>((until - now) / 1'000'000) + 1;
    if (poll(fds.data(), fds.size(), wait) <= 0) continue;
    std::int64_t arrived = realNs();
    for (std::size_t i = 0; i < sessions.size(); ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      long got = sessions[i]->readSome(0);
      if (got <= 0) {
        fds[i].fd = -1;
        continue;
      }
      auto& mine = bursts[i];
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
    cpuPercent.push_back(after < 0 || cpuBefore[i] < 0 ? -1
                                                       : 100.0 * (after - cpuBefore[i]) / wall);
  }
  return bursts;
}

std::vector<double> lagsMs(const std::vector<Burst>& bursts, std::int64_t dueOffsetNs) {
  std::vector<double> lags;
  for (const auto& burst : bursts) {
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
  for (const auto& burst : bursts[0]) tickBytes_.push_back(static_cast<double>(burst.bytes));
  anchor.send("q");
}

void Bench::padFigure(std::vector<Row>& rows) {
  std::vector<double> zentab, peer;
  fs::path replies = f_.replyOf(f_.pad);
  std::vector<std::string> catArgs = {p_.cat};
  for (const auto& entry : fs::directory_iterator(replies)) catArgs.push_back(entry.path());
  std::sort(catArgs.begin() + 1, catArgs.end());
  std::string copy = (f_.root / "cat.pad").string();
  for (int run = 0; run < o_.runs; ++run) {
    {
      PtySession session(zentabIn(f_.pad));
      startList(session, "100");
      require(session.exchange(kEnter, {kPageMark}, 50, 10'000), "the viewer");
      require(session.exchange("p", {kPadQuestion}, 50, 5000), "the PAD question");
      Reply written = session.exchange("y", {kQuitQuestion}, 30, 120'000);
      require(written, "the quit question after the PAD");
      zentab.push_back(ms(written.latencyNs));
      session.send("y");
      session.finish();
    }
    fs::remove(copy);
    std::int64_t cat = runToEnd(tool(catArgs), copy);
    std::int64_t sync = runToEnd(tool({p_.sync, copy}));
    if (cat >= 0 && sync >= 0) peer.push_back(ms(cat + sync));
  }
  rows.push_back({"PAD of 100 replies of 1 MiB", "ms", summarize(zentab), "cat + fsync",
                  summarize(peer), Goal::Ratio, 1.3, "ratio ≤ 1.3"});
}

void Bench::startUpFigures(std::vector<Row>& rows) {
  struct Case {
    const char* figure;
    fs::path directory;
  };
  std::vector<Case> cases = {{"start-up, 100 replies among 10,000 files", f_.start10k}};
  if (!f_.start100k.empty()) {
    cases.push_back({"start-up, 100 replies among 100,000 files", f_.start100k});
  }
  for (const auto& c : cases) {
    std::vector<double> zentab, peer;
    for (int run = 0; run < o_.runs; ++run) {
      {
        PtySession session(zentabIn(c.directory));
        Reply shown = startList(session, "100");
        zentab.push_back(ms(shown.latencyNs));
      }
      std::int64_t listed = runToEnd(tool({p_.sh, "-c", "ls -l REPLY | sort"}, c.directory));
      if (listed >= 0) peer.push_back(ms(listed));
    }
    rows.push_back({c.figure, "ms", summarize(zentab), "ls -l | sort", summarize(peer), Goal::Ratio,
                    1.2, "ratio ≤ 1.2"});
  }
}

void Bench::bigFileFigures(std::vector<Row>& rows) {
  struct Case {
    const char* figure;
    fs::path directory;
    std::string peerName;
    std::vector<std::string> peer;
  };
  std::string line = (f_.replyOf(f_.hugeLine) / "ABC00001.UP").string();
  std::string lines = (f_.replyOf(f_.hugeLines) / "ABC00001.UP").string();
  std::vector<Case> cases = {
      {"first viewer page, 64 MiB without CR", f_.hugeLine, "cat FILE", {p_.cat, line}},
      {"first viewer page, 64 MiB of short lines",
       f_.hugeLines,
       "head -n 655360 FILE",
       {p_.head, "-n", "655360", lines}},
  };
  for (const auto& c : cases) {
    std::vector<double> zentab, peer;
    for (int run = 0; run < o_.runs; ++run) {
      {
        PtySession session(zentabIn(c.directory));
        startList(session, "1");
        // A long line scrolls the status line away before the page is shown: any bytes do.
        Reply page = session.exchange(kEnter, {}, 50, 60'000);
        require(page, session, c.figure);
        zentab.push_back(ms(page.latencyNs));
        bigRssKiB_ = std::max(bigRssKiB_, session.finish().maxRssKiB);
      }
      std::int64_t took = runToEnd(tool(c.peer));
      if (took >= 0) peer.push_back(ms(took));
    }
    rows.push_back({c.figure, "ms", summarize(zentab), c.peerName, summarize(peer), Goal::Ratio,
                    3.0, "ratio ≤ 3"});
  }
}

void Bench::demoMemory(std::vector<Row>& rows) {
  PtySession session(zentabIn(f_.demo));
  startList(session, "25");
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
  rows.push_back({"peak RSS, 64 MiB replies", "MiB", mib(bigRssKiB_), "", std::nullopt,
                  Goal::Absolute, 200, "≤ 200 MiB"});
}

std::vector<Row> Bench::run() {
  std::vector<Row> rows;
  auto step = [&](const char* what, void (Bench::*figure)(std::vector<Row>&)) {
    if (!o_.wants(what)) return;
    std::int64_t began = steadyNs();
    (this->*figure)(rows);
    std::fprintf(stderr, "bench: %s, %.1f s\n", what,
                 static_cast<double>(steadyNs() - began) / 1e9);
  };
  step("keys", &Bench::keyFigures);
  step("idle", &Bench::idleFigures);
  step("pad", &Bench::padFigure);
  step("start-up", &Bench::startUpFigures);
  step("big-files", &Bench::bigFileFigures);
  step("demo", &Bench::demoMemory);

  // The bytes come from the key and idle figures.
  if (!o_.wants("keys") || !o_.wants("idle")) return rows;
  auto one = [](double value) { return summarize({value}); };
  std::optional<Summary> full;
  if (fullRepaintBytes_ > 0) full = one(static_cast<double>(fullRepaintBytes_));
  rows.push_back({"bytes, one cursor move", "bytes", summarize(cursorBytes_), "full repaint", full,
                  Goal::Absolute, 200, "≤ 200"});
  rows.push_back({"bytes, one clock tick", "bytes", summarize(tickBytes_), "full repaint", full,
                  Goal::Absolute, 40, "≤ 40"});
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
               "usage: bench_run --zentab BIN --clock BIN --demo DIR [--quick] [--out FILE]"
               " [--only keys,idle,pad,start-up,big-files,demo]\n");
  return 2;
}

}  // namespace

}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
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
      options.only = splitList(value());
      for (const auto& group : options.only) {
        static const char* const kGroups[] = {"keys",     "idle",      "pad",
                                              "start-up", "big-files", "demo"};
        if (std::none_of(std::begin(kGroups), std::end(kGroups),
                         [&](const char* known) { return group == known; })) {
          return usage();
        }
      }
    } else if (arg == "--quick") {
      options.quick = true;
    } else {
      return usage();
    }
  }
  if (options.zentab.empty() || options.clock.empty() || options.demo.empty()) return usage();
  // The programs start in the fixture directories.
  options.zentab = fs::absolute(options.zentab).string();
  options.clock = fs::absolute(options.clock).string();
  if (options.quick) {
    options.keys = 20;
    options.cpuKeys = 60;
    options.traceKeys = 20;
    options.idleSeconds = 3;
    options.runs = 1;
  }
  // A program that ends while a key is being written must not end the benchmark.
  signal(SIGPIPE, SIG_IGN);

  Peers peers{onPath("less"), onPath("strace"), onPath("cat"),
              onPath("head"), onPath("sync"),   onPath("sh")};
  Fixtures fixtures;
  int status = 0;
  try {
    std::fprintf(stderr, "bench: laying out the fixtures\n");
    fixtures = layFixtures(options.demo, options.wants("start-up"));
    Bench bench(options, fixtures, peers);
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
