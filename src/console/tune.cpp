// The beeper's music macro text. Blanks are dropped before parsing, so they may stand anywhere,
// also between a note and its "-". A note may carry its own length like "C8"; "P" alone is a
// pause of the default length. Without "T", "O" or "L" the tune starts at T120 O4 L4.
//
// Pitch: octave 6 holds the equal-tempered frequencies rounded to whole hertz; a lower octave
// divides that whole-hertz value by its power of two and rounds once (half up), which keeps
// every note within half a hertz of the true pitch (octave 2 A = 7040 / 16 = 440 Hz).
//
// Timing: a length of 1/n at tempo T is 240 / (T * n) seconds, rounded to whole milliseconds;
// a note sounds for 7/8 of it (rounded) and is silent for the rest.
#include "console/tune.h"

#include <cctype>
#include <string>

#include "base/failure.h"
#include "base/sjis.h"

namespace zentab {
namespace {

constexpr int kOctave6[12] = {4186, 4435, 4699, 4978, 5274, 5588,
                              5920, 6272, 6645, 7040, 7459, 7902};
// Semitone of C, D, E, F, G, A, B within the octave.
constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // indexed from 'A'

[[noreturn]] void badTune() {
  throw Failure(err::kBadArgument, sjis("音楽の指定"));
}

class TuneParser {
 public:
  explicit TuneParser(std::string_view tune) {
    for (char c : tune) {
      if (c != ' ') text_.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
  }

  std::vector<Note> parse() {
    std::vector<Note> notes;
    while (pos_ < text_.size()) {
      char element = text_[pos_++];
      switch (element) {
        case 'T':
          tempo_ = number(32, 255, -1);
          break;
        case 'O':
          octave_ = number(0, 6, -1);
          break;
        case 'L':
          length_ = number(1, 64, -1);
          break;
        case 'P':
          notes.push_back(timed(0, number(1, 64, length_), true));
          break;
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'G': {
          int semitone = kSemitone[element - 'A'];
          if (pos_ < text_.size() && text_[pos_] == '-') {
            --semitone;
            ++pos_;
          } else if (pos_ < text_.size() && (text_[pos_] == '#' || text_[pos_] == '+')) {
            ++semitone;
            ++pos_;
          }
          notes.push_back(timed(frequency(octave_, semitone), number(1, 64, length_), false));
          break;
        }
        default:
          badTune();
      }
    }
    return notes;
  }

 private:
  // The number at the current place; `absent` when there is none (-1: a number is required).
  int number(int low, int high, int absent) {
    if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      if (absent < 0) badTune();
      return absent;
    }
    long value = 0;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      if (value <= high) value = value * 10 + (text_[pos_] - '0');
      ++pos_;
    }
    if (value < low || value > high) badTune();
    return static_cast<int>(value);
  }

  static int frequency(int octave, int semitone) {
    // C- and B# step into the neighbouring octave.
    if (semitone < 0) {
      semitone += 12;
      --octave;
    } else if (semitone > 11) {
      semitone -= 12;
      ++octave;
    }
    long base = kOctave6[semitone];
    if (octave >= 6) return static_cast<int>(base << (octave - 6));
    long divisor = 1L << (6 - octave);
    return static_cast<int>((base + divisor / 2) / divisor);
  }

  Note timed(int frequencyHz, int n, bool pause) const {
    // Microseconds first, so that the 7/8 split rounds from the exact length.
    long long whole = 240'000'000LL;
    long long lengthUs = (whole + tempo_ * n / 2) / (static_cast<long long>(tempo_) * n);
    int lengthMs = static_cast<int>((lengthUs + 500) / 1000);
    if (pause) return Note{0, lengthMs, 0};
    int soundMs = static_cast<int>((lengthUs * 7 / 8 + 500) / 1000);
    return Note{frequencyHz, soundMs, lengthMs - soundMs};
  }

  std::string text_;
  size_t pos_ = 0;
  int tempo_ = 120;
  int octave_ = 4;
  int length_ = 4;
};

}  // namespace

std::vector<Note> parseTune(std::string_view tune) {
  return TuneParser(tune).parse();
}

}  // namespace zentab
