// The beeper on ALSA: a background thread writes a square wave for the current note. The
// samples are paced by the clock, never by the device blocking, because some devices (the
// "null" one) swallow data at once. The sound library is loaded at the first note, not at the
// start: most sessions sound none, and its pages and relocations cost the start its time and
// memory. Without the library the beeper is silent.
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "terminal/beeper.h"

namespace zentab {
namespace {

using Clock = std::chrono::steady_clock;

// The calls of the sound library that the beeper makes, found once it is loaded.
struct Alsa {
  decltype(&snd_lib_error_set_handler) setErrorHandler;
  decltype(&snd_pcm_open) open;
  decltype(&snd_pcm_set_params) setParams;
  decltype(&snd_pcm_close) close;
  decltype(&snd_pcm_drop) drop;
  decltype(&snd_pcm_prepare) prepare;
  decltype(&snd_pcm_writei) writei;
  decltype(&snd_pcm_recover) recover;
};

// The library stays loaded to the end once opened: a closed device may leave its own threads
// and handlers behind.
const Alsa* loadAlsa() {
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  auto find = [&]<typename Function>(Function& into, const char* name) {
    into = reinterpret_cast<Function>(dlsym(library, name));
    return into != nullptr;
  };
  static Alsa alsa;
  if (find(alsa.setErrorHandler, "snd_lib_error_set_handler") && find(alsa.open, "snd_pcm_open") &&
      find(alsa.setParams, "snd_pcm_set_params") && find(alsa.close, "snd_pcm_close") &&
      find(alsa.drop, "snd_pcm_drop") && find(alsa.prepare, "snd_pcm_prepare") &&
      find(alsa.writei, "snd_pcm_writei") && find(alsa.recover, "snd_pcm_recover")) {
    return &alsa;
  }
  dlclose(library);
  return nullptr;
}

constexpr unsigned kRate = 44100;
constexpr unsigned kLatencyUs = 50000;
constexpr long kLeadFrames = kRate / 40;    // written ahead of the clock: 25 ms
constexpr long kChunkFrames = kRate / 200;  // 5 ms per write
constexpr std::int16_t kAmplitude = 6000;

class AlsaBeeper : public Beeper {
 public:
  AlsaBeeper(const Alsa& alsa, snd_pcm_t* pcm) : alsa_(alsa), pcm_(pcm) {
    // Signals from outside belong to the main thread: a resize has to wake its poll, and the
    // ending signals restore the terminal there. Faults still reach the thread that has them.
    sigset_t quiet, previous;
    sigfillset(&quiet);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigdelset(&quiet, fault);
    pthread_sigmask(SIG_BLOCK, &quiet, &previous);
    thread_ = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  ~AlsaBeeper() override {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
    alsa_.close(pcm_);
  }

  AlsaBeeper(const AlsaBeeper&) = delete;
  AlsaBeeper& operator=(const AlsaBeeper&) = delete;

  void startNote(int frequencyHz, int soundMs) override {
    {
      std::lock_guard lock(mutex_);
      auto now = Clock::now();
      note_ = Note{std::max(frequencyHz, 0), now, now + std::chrono::milliseconds(soundMs),
                   note_.serial + 1};
    }
    wake_.notify_all();
  }

  bool silent() const override { return false; }

 private:
  struct Note {
    int frequencyHz = 0;
    Clock::time_point start, end;
    std::uint64_t serial = 0;
  };

  void run() {
    std::vector<std::int16_t> samples(kChunkFrames);
    std::uint64_t writingSerial = 0;
    long written = 0;
    double phase = 0;
    bool playing = false;
    std::unique_lock lock(mutex_);
    while (!quit_) {
      auto now = Clock::now();
      if (note_.frequencyHz == 0 || now >= note_.end) {
        if (playing) {
          alsa_.drop(pcm_);
          playing = false;
        }
        std::uint64_t seen = note_.serial;
        wake_.wait(lock, [&] { return quit_ || note_.serial != seen; });
        continue;
      }
      if (note_.serial != writingSerial) {
        writingSerial = note_.serial;
        written = 0;
      }
      auto elapsedUs =
          std::chrono::duration_cast<std::chrono::microseconds>(now - note_.start).count();
      long due =
          static_cast<long>(elapsedUs * static_cast<long long>(kRate) / 1000000) + kLeadFrames;
      if (written >= due) {
        wake_.wait_for(lock, std::chrono::milliseconds(3));
        continue;
      }
      double step = static_cast<double>(note_.frequencyHz) / kRate;
      lock.unlock();

      long frames = std::min(kChunkFrames, due - written);
      for (long i = 0; i < frames; ++i) {
        samples[static_cast<size_t>(i)] = phase < 0.5 ? kAmplitude : -kAmplitude;
        phase = std::fmod(phase + step, 1.0);
      }
      if (!playing) {
        alsa_.prepare(pcm_);
        playing = true;
      }
      snd_pcm_sframes_t result =
          alsa_.writei(pcm_, samples.data(), static_cast<snd_pcm_uframes_t>(frames));
      if (result == -EAGAIN) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      } else if (result < 0) {
        alsa_.recover(pcm_, static_cast<int>(result), 1);
      } else {
        written += static_cast<long>(result);
      }
      lock.lock();
    }
  }

  const Alsa& alsa_;
  snd_pcm_t* pcm_;
  std::mutex mutex_;
  std::condition_variable wake_;
  Note note_;
  bool quit_ = false;
  std::thread thread_;
};

// ALSA reports a missing sound card on stderr, right over the screen; the silent beeper is
// the answer to that, so its messages are dropped.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::unique_ptr<Beeper> openBeeper() {
  static const Alsa* const alsa = loadAlsa();
  if (alsa == nullptr) return std::make_unique<SilentBeeper>();
  alsa->setErrorHandler(ignoreAlsaMessage);
  snd_pcm_t* pcm = nullptr;
  if (alsa->open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    return std::make_unique<SilentBeeper>();
  }
  if (alsa->setParams(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                      kLatencyUs) < 0) {
    alsa->close(pcm);
    return std::make_unique<SilentBeeper>();
  }
  return std::make_unique<AlsaBeeper>(*alsa, pcm);
}

}  // namespace zentab
