// Regenerate the files with: make-sounds assets/sounds
//
// Makes every sound the game plays: the two effects (gulp.wav, explosion.wav)
// and the sixteen level tunes (slow1.mid ... vfast4.mid). Nothing here is
// sampled: the effects are synthesised and the tunes are composed by the code
// below from fixed seeds, so every run writes the same bytes.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// splitmix64: small, fast and the same on every platform.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    state_ += 0x9e3779b97f4a7c15ULL;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Signed() { return Uniform() * 2.0 - 1.0; }
  int Below(int n) { return static_cast<int>(Uniform() * n); }
  bool Chance(double p) { return Uniform() < p; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
  }

 private:
  uint64_t state_;
};

[[noreturn]] void Fail(const std::string& why) {
  std::cerr << "make-sounds: " << why << "\n";
  std::exit(1);
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// ===================================================================== effects

constexpr int kWaveRate = 44100;

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, std::string_view tag) {
  for (char c : tag) out.push_back(static_cast<uint8_t>(c));
}

// 16-bit PCM, mono.
std::vector<uint8_t> EncodeWav(const std::vector<double>& samples, int rate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  PutLe(out, 36 + dataBytes, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, static_cast<uint32_t>(rate), 4);
  PutLe(out, static_cast<uint32_t>(rate * 2), 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  PutTag(out, "data");
  PutLe(out, dataBytes, 4);
  for (double s : samples) {
    const long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
    PutLe(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))), 2);
  }
  return out;
}

double PeakOf(const std::vector<double>& samples) {
  double peak = 0.0;
  for (double s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

void ScaleToPeak(std::vector<double>& samples, double peak) {
  const double now = PeakOf(samples);
  if (now <= 0.0) return;
  for (double& s : samples) s *= peak / now;
}

// Raised-cosine ramps at both ends so nothing starts or stops with a click.
void FadeEdges(std::vector<double>& samples, int rate, double inSeconds, double outSeconds) {
  const size_t in = static_cast<size_t>(inSeconds * rate);
  const size_t out = static_cast<size_t>(outSeconds * rate);
  for (size_t i = 0; i < in && i < samples.size(); ++i)
    samples[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(in));
  for (size_t i = 0; i < out && i < samples.size(); ++i)
    samples[samples.size() - 1 - i] *=
        0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(out));
}

class LowPass {
 public:
  double Run(double x, double cutoffHz, int rate) {
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / rate);
    y_ += a * (x - y_);
    return y_;
  }

 private:
  double y_ = 0.0;
};

class HighPass {
 public:
  double Run(double x, double cutoffHz, int rate) { return x - low_.Run(x, cutoffHz, rate); }

 private:
  LowPass low_;
};

// Two quick swallows. Each is a low, rounded sine whose pitch drops and then
// rises sharply, the way a mouthful "gloops" down; a whisper of throat noise
// sits under the start of each.
std::vector<double> MakeGulp(int rate) {
  struct Swallow {
    double start, seconds, fromHz, lowHz, toHz, gain;
  };
  const Swallow swallows[] = {{0.000, 0.150, 210.0, 118.0, 360.0, 1.00},
                              {0.125, 0.175, 180.0, 100.0, 310.0, 0.80}};
  std::vector<double> out(static_cast<size_t>(0.32 * rate), 0.0);
  Rng rng(0x6a17);
  for (const Swallow& w : swallows) {
    const size_t first = static_cast<size_t>(w.start * rate);
    const size_t count = static_cast<size_t>(w.seconds * rate);
    double phase = 0.0;
    LowPass throat;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
      const double u = static_cast<double>(i) / static_cast<double>(count);
      const double t = static_cast<double>(i) / rate;
      const double hz = u < 0.3
                            ? w.fromHz * std::pow(w.lowHz / w.fromHz, u / 0.3)
                            : w.lowHz * std::pow(w.toHz / w.lowHz, std::pow((u - 0.3) / 0.7, 1.3));
      phase += 2.0 * kPi * hz / rate;
      double attack = std::min(1.0, t / 0.014);
      attack = attack * attack * (3.0 - 2.0 * attack);
      // Swells as the pitch turns upward, then fades out.
      const double env = attack * std::pow(std::sin(kPi * std::min(1.0, u * 1.15)), 0.8);
      const double tone = std::sin(phase) + 0.28 * (1.0 - u) * std::sin(2.0 * phase + 0.4) +
                          0.08 * std::sin(3.0 * phase);
      const double noise = throat.Run(rng.Signed(), 700.0, rate) * std::exp(-t / 0.012) * 0.9;
      out[first + i] += w.gain * (env * tone + noise);
    }
  }
  LowPass soften;
  for (double& s : out) s = soften.Run(s, 2600.0, rate);
  ScaleToPeak(out, 0.056);  // -25 dBFS: a soft sound, heard with every apple
  FadeEdges(out, rate, 0.002, 0.025);
  return out;
}

// A short, punchy blast: a sharp crack, a burst of noise whose brightness and
// loudness fall away fast, sparse crackle, and a low rumble that outlasts the
// rest. Left unsaturated, so its peak stands well above its average level.
std::vector<double> MakeExplosion(int rate) {
  const size_t count = static_cast<size_t>(0.85 * rate);
  std::vector<double> out(count, 0.0);
  Rng rng(0xb00b5);
  LowPass body1, body2, rumbleLp1, rumbleLp2, crackleLp;
  HighPass crackHp, crackleHp;
  double brown = 0.0;
  double thumpPhase = 0.0;
  double crackle = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double white = rng.Signed();
    const double attack = std::min(1.0, t / 0.0015);

    const double cutoff = 200.0 + 3800.0 * std::exp(-t / 0.06);
    const double body = body2.Run(body1.Run(white, cutoff, rate), cutoff, rate) *
                        (0.92 * std::exp(-t / 0.06) + 0.08 * std::exp(-t / 0.25));

    brown = 0.995 * brown + 0.06 * white;
    const double rumble =
        rumbleLp2.Run(rumbleLp1.Run(brown, 120.0, rate), 120.0, rate) * std::exp(-t / 0.28);

    const double thumpHz = 34.0 + 40.0 * std::exp(-t / 0.05);
    thumpPhase += 2.0 * kPi * thumpHz / rate;
    const double thump = std::sin(thumpPhase) * std::exp(-t / 0.07);

    const double crack = crackHp.Run(white, 1500.0, rate) * std::exp(-t / 0.005);

    if (t < 0.4 && rng.Chance(0.003 * std::exp(-t / 0.1))) crackle += rng.Signed() * 1.5;
    crackle *= 0.985;
    const double crackles = crackleLp.Run(crackleHp.Run(crackle, 400.0, rate), 5000.0, rate);

    out[i] = attack * (2.0 * body + 0.8 * rumble + 0.35 * thump + 1.6 * crack + 0.2 * crackles);
  }
  HighPass dc;
  for (double& s : out) s = dc.Run(s, 22.0, rate);
  ScaleToPeak(out, 0.45);  // -7 dBFS
  FadeEdges(out, rate, 0.0005, 0.12);
  return out;
}

// ======================================================================= MIDI

constexpr int64_t kPpq = 480;        // ticks per quarter note
constexpr int64_t kStep = kPpq / 4;  // one sixteenth

struct MidiNote {
  int64_t tick = 0;
  int64_t len = 0;
  int channel = 0;
  int key = 60;
  int velocity = 90;
};

struct MidiEvent {
  int64_t tick;
  int order;  // at one tick: note-offs, then settings, then note-ons
  std::vector<uint8_t> bytes;
};

void PutVarLen(std::vector<uint8_t>& out, uint64_t value) {
  uint8_t buffer[10];
  int n = 0;
  buffer[n++] = static_cast<uint8_t>(value & 0x7f);
  while ((value >>= 7) != 0) buffer[n++] = static_cast<uint8_t>(0x80 | (value & 0x7f));
  while (n > 0) out.push_back(buffer[--n]);
}

void PutBe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

class MidiTrack {
 public:
  void Meta(int64_t tick, uint8_t type, std::vector<uint8_t> data) {
    std::vector<uint8_t> bytes = {0xff, type};
    PutVarLen(bytes, data.size());
    bytes.insert(bytes.end(), data.begin(), data.end());
    events_.push_back({tick, 1, std::move(bytes)});
  }
  void Name(std::string_view name) {
    Meta(0, 0x03, std::vector<uint8_t>(name.begin(), name.end()));
  }
  void Control(int64_t tick, int channel, int controller, int value) {
    events_.push_back({tick,
                       1,
                       {static_cast<uint8_t>(0xb0 | channel), static_cast<uint8_t>(controller),
                        static_cast<uint8_t>(std::clamp(value, 0, 127))}});
  }
  void Program(int64_t tick, int channel, int program) {
    events_.push_back(
        {tick, 1, {static_cast<uint8_t>(0xc0 | channel), static_cast<uint8_t>(program)}});
  }
  void Add(const MidiNote& note) { notes_.push_back(note); }

  // The MTrk chunk; End of Track comes at endTick or after the last event.
  std::vector<uint8_t> Chunk(int64_t endTick) const {
    // A note that runs into the next strike of the same key is cut short, so
    // its note-off can never silence the new note.
    std::vector<MidiNote> notes = notes_;
    std::stable_sort(notes.begin(), notes.end(), [](const MidiNote& a, const MidiNote& b) {
      if (a.channel != b.channel) return a.channel < b.channel;
      if (a.key != b.key) return a.key < b.key;
      return a.tick < b.tick;
    });
    for (size_t i = 0; i + 1 < notes.size(); ++i) {
      MidiNote& a = notes[i];
      const MidiNote& b = notes[i + 1];
      if (a.channel == b.channel && a.key == b.key && a.tick + a.len > b.tick)
        a.len = b.tick - a.tick;
    }
    std::vector<MidiEvent> events = events_;
    for (const MidiNote& n : notes) {
      if (n.len <= 0) continue;
      const auto key = static_cast<uint8_t>(std::clamp(n.key, 0, 127));
      const auto vel = static_cast<uint8_t>(std::clamp(n.velocity, 1, 127));
      events.push_back({n.tick, 2, {static_cast<uint8_t>(0x90 | n.channel), key, vel}});
      events.push_back({n.tick + n.len, 0, {static_cast<uint8_t>(0x80 | n.channel), key, 0x40}});
    }
    std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> body;
    int64_t now = 0;
    for (const MidiEvent& e : events) {
      PutVarLen(body, static_cast<uint64_t>(e.tick - now));
      body.insert(body.end(), e.bytes.begin(), e.bytes.end());
      now = e.tick;
    }
    PutVarLen(body, static_cast<uint64_t>(std::max<int64_t>(0, endTick - now)));
    body.insert(body.end(), {0xff, 0x2f, 0x00});
    std::vector<uint8_t> chunk;
    PutTag(chunk, "MTrk");
    PutBe(chunk, static_cast<uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
  }

  int64_t LastTick() const {
    int64_t last = 0;
    for (const MidiEvent& e : events_) last = std::max(last, e.tick);
    for (const MidiNote& n : notes_) last = std::max(last, n.tick + n.len);
    return last;
  }

 private:
  std::vector<MidiEvent> events_;
  std::vector<MidiNote> notes_;
};

std::vector<uint8_t> EncodeMidi(const std::vector<MidiTrack>& tracks, int64_t endTick) {
  std::vector<uint8_t> out;
  PutTag(out, "MThd");
  PutBe(out, 6, 4);
  PutBe(out, 1, 2);  // format 1: a conductor track and one track per part
  PutBe(out, static_cast<uint32_t>(tracks.size()), 2);
  PutBe(out, static_cast<uint32_t>(kPpq), 2);
  for (const MidiTrack& t : tracks) {
    const std::vector<uint8_t> chunk = t.Chunk(endTick);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

// ===================================================================== harmony

enum class Mode { kMajor, kMinor, kDorian, kMixolydian };

std::array<int, 7> ScaleOf(Mode mode) {
  switch (mode) {
    case Mode::kMajor:
      return {0, 2, 4, 5, 7, 9, 11};
    case Mode::kMinor:
      return {0, 2, 3, 5, 7, 8, 10};
    case Mode::kDorian:
      return {0, 2, 3, 5, 7, 9, 10};
    case Mode::kMixolydian:
      return {0, 2, 4, 5, 7, 9, 10};
  }
  return {0, 2, 4, 5, 7, 9, 11};
}

int Mod(int a, int n) {
  return ((a % n) + n) % n;
}
int FloorDiv(int a, int n) {
  return (a - Mod(a, n)) / n;
}

struct Key {
  int tonic = 0;  // pitch class, C = 0
  Mode mode = Mode::kMajor;
};

// Sharps (+) or flats (-) of the key signature, as the MIDI key meta wants.
int SignatureOf(const Key& key) {
  // Relative major of each mode, then its place on the circle of fifths.
  int major = key.tonic;
  if (key.mode == Mode::kMinor) major = key.tonic + 3;
  if (key.mode == Mode::kDorian) major = key.tonic - 2;
  if (key.mode == Mode::kMixolydian) major = key.tonic + 5;
  static constexpr int kFifths[12] = {0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
  return kFifths[Mod(major, 12)];
}

struct Chord {
  int degree = 0;          // letter steps above the tonic, 0..6
  int root = 0;            // semitones above the tonic
  std::vector<int> semis;  // tones above the root, root first
  std::vector<int> steps;  // the same tones as letter steps above the root
};

// Roman numerals relative to the tonic's major scale: "I", "vi", "bVII",
// "V7", "ii7", "IVmaj7", "Vsus4", "viio", "I6".
Chord ParseChord(std::string_view text) {
  static constexpr int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11};
  static const std::string_view kNumerals[7] = {"I", "II", "III", "IV", "V", "VI", "VII"};
  size_t i = 0;
  int accidental = 0;
  if (i < text.size() && text[i] == 'b') accidental = -1, ++i;
  if (i < text.size() && text[i] == '#') accidental = 1, ++i;
  size_t j = i;
  while (j < text.size() && std::string_view("IViv").find(text[j]) != std::string_view::npos) ++j;
  if (j == i) Fail("bad chord " + std::string(text));
  std::string numeral(text.substr(i, j - i));
  const bool major = std::isupper(static_cast<unsigned char>(numeral[0])) != 0;
  for (char& c : numeral) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  int degree = -1;
  for (int d = 0; d < 7; ++d)
    if (numeral == kNumerals[d]) degree = d;
  if (degree < 0) Fail("bad chord " + std::string(text));
  Chord chord;
  chord.degree = degree;
  chord.root = Mod(kMajorScale[degree] + accidental, 12);
  const std::string_view suffix = text.substr(j);
  const int third = major ? 4 : 3;
  if (suffix.empty()) {
    chord.semis = {0, third, 7}, chord.steps = {0, 2, 4};
  } else if (suffix == "7") {
    chord.semis = {0, third, 7, 10}, chord.steps = {0, 2, 4, 6};
  } else if (suffix == "maj7") {
    chord.semis = {0, 4, 7, 11}, chord.steps = {0, 2, 4, 6};
  } else if (suffix == "o") {
    chord.semis = {0, 3, 6}, chord.steps = {0, 2, 4};
  } else if (suffix == "sus4") {
    chord.semis = {0, 5, 7}, chord.steps = {0, 3, 4};
  } else if (suffix == "6") {
    chord.semis = {0, third, 7, 9}, chord.steps = {0, 2, 4, 5};
  } else {
    Fail("bad chord " + std::string(text));
  }
  return chord;
}

// Bars separated by '|'; a bar may hold two chords separated by a space.
std::vector<std::vector<Chord>> ParseProgression(std::string_view text) {
  std::vector<std::vector<Chord>> bars(1);
  std::string word;
  auto flush = [&] {
    if (!word.empty()) bars.back().push_back(ParseChord(word));
    word.clear();
  };
  for (char c : text) {
    if (c == '|') {
      flush();
      bars.emplace_back();
    } else if (c == ' ') {
      flush();
    } else {
      word += c;
    }
  }
  flush();
  for (const auto& bar : bars)
    if (bar.empty() || bar.size() > 2) Fail("bad progression " + std::string(text));
  return bars;
}

// The seven pitches (semitones above the tonic, one per letter) a melody uses
// over a chord: the key's scale with the chord's own tones put in.
std::array<int, 7> ChordScale(const Key& key, const Chord& chord) {
  std::array<int, 7> scale = ScaleOf(key.mode);
  for (size_t k = 0; k < chord.steps.size(); ++k) {
    const int letter = Mod(chord.degree + chord.steps[k], 7);
    int semis = chord.root + chord.semis[k];
    while (semis - scale[static_cast<size_t>(letter)] > 6) semis -= 12;
    while (scale[static_cast<size_t>(letter)] - semis > 6) semis += 12;
    scale[static_cast<size_t>(letter)] = semis;
  }
  return scale;
}

// Chord tones a melody may rest on: root, third and fifth (or the fourth of a sus chord).
bool IsStable(int idx, const Chord& chord) {
  const int letter = Mod(idx, 7);
  for (size_t k = 0; k < chord.steps.size() && k < 3; ++k)
    if (Mod(chord.degree + chord.steps[k], 7) == letter) return true;
  return false;
}

// Pitch classes of the chord, root first, in absolute terms.
std::vector<int> ChordPitchClasses(const Key& key, const Chord& chord) {
  std::vector<int> pcs;
  for (int s : chord.semis) pcs.push_back(Mod(key.tonic + chord.root + s, 12));
  return pcs;
}

// =================================================================== the tunes

enum class Groove { kBallad, kPop, kRock, kDisco, kSwing, kPolka, kWaltz, kHalfTime, kDrive };
enum class BassStyle { kRoots, kEighths, kWalking, kOctaves, kBoomChick, kSyncopated, kWaltz };
enum class CompStyle { kPad, kOffbeat, kPush, kPulse, kWaltz, kCharleston };
enum class ArpStyle { kNone, kUpDown8, kUp16, kAlberti };

struct TuneDesc {
  const char* file;
  const char* title;
  int bpm;
  int beatsPerBar;  // 4 or 3
  Key key;
  int leadTonic;              // MIDI key of the tonic the melody centres on
  int lead, bass, comp, arp;  // General MIDI programs, 0-based
  Groove groove;
  BassStyle bassStyle;
  CompStyle compStyle;
  ArpStyle arpStyle;
  double swing;  // 0 straight, 1/3 triplet feel
  const char* progA;
  const char* progB;
  const char* progC;
  const char* outro;
  int bars;  // 32, 40, 48 or 56: picks the form
  int lift;  // semitones the last A section (and the ending) moves up
  uint64_t seed;
  double trimDb;  // evens out the loudness of the tunes (0 or less)
};

// GM programs used below, for reading the table.
// clang-format off
enum Gm {
    kPiano = 0, kEPiano1 = 4, kEPiano2 = 5, kCelesta = 8, kGlock = 9, kMusicBox = 10,
    kVibes = 11, kMarimba = 12, kXylophone = 13, kOrgan = 16, kRockOrgan = 18, kAccordion = 21,
    kHarmonica = 22, kNylon = 24, kSteel = 25, kCleanGtr = 27, kMutedGtr = 28, kDriveGtr = 29,
    kAcBass = 32, kFingerBass = 33, kPickBass = 34, kFretless = 35, kSlapBass = 36,
    kSynBass1 = 38, kSynBass2 = 39, kViolin = 40, kCello = 42, kPizzicato = 45, kHarp = 46,
    kStrings = 48, kSlowStrings = 49, kSynStrings = 50, kChoir = 52, kTrumpet = 56, kTuba = 58,
    kHorn = 60, kBrass = 61, kSynBrass = 62, kAltoSax = 65, kOboe = 68, kClarinet = 71,
    kPiccolo = 72, kFlute = 73, kPanFlute = 75, kOcarina = 79, kSquare = 80, kSaw = 81,
    kCalliope = 82, kWarmPad = 89, kPolySynth = 90, kBanjo = 105, kKalimba = 108,
    kSteelDrums = 114
};
// clang-format on

const std::vector<TuneDesc>& Tunes() {
  using enum Mode;
  // Each tune: file, title, bpm, beats per bar, key, MIDI key of the melody's tonic;
  // instruments for melody, bass, chords and arpeggio; groove, bass, chord and
  // arpeggio styles, swing; the A and B progressions; the interlude's and the
  // ending's; bars in all, semitones the last A rises, seed, loudness trim.
  // clang-format off
  static const std::vector<TuneDesc> tunes = {
      // ---- slow: 80-95 bpm
      {"slow1.mid", "Meadow", 84, 4, {5, kMajor}, 77,
       kFlute, kAcBass, kWarmPad, kNylon,
       Groove::kBallad, BassStyle::kRoots, CompStyle::kPad, ArpStyle::kUp16, 0.0,
       "I | vi | IV | V | I | vi | IV V | I",
       "IV | V | iii | vi | ii | V | IV | V7",
       "vi | IV | I | V", "IV | V | IV V | I",
       32, 0, 0x5101, -0.8},
      {"slow2.mid", "Lantern Waltz", 90, 3, {2, kMinor}, 74,
       kVibes, kAcBass, kStrings, kHarp,
       Groove::kWaltz, BassStyle::kWaltz, CompStyle::kWaltz, ArpStyle::kNone, 0.0,
       "i | iv | bVII | bIII | bVI | iv | V7 | i",
       "bVI | bVII | i | i | iv | bVII | bIII | V7",
       "bVI | bVII | i | V", "iv | V | bVI V | i",
       40, 0, 0x5102, -4.0},
      {"slow3.mid", "Deep Pond", 80, 4, {4, kDorian}, 64,
       kClarinet, kFretless, kChoir, kMarimba,
       Groove::kHalfTime, BassStyle::kSyncopated, CompStyle::kPad, ArpStyle::kAlberti, 0.0,
       "i | IV | i | IV | bIII | IV | v IV | i",
       "bIII | bVII | IV | i | bIII | bVII | IV | V",
       "bVII | IV | i | i", "IV | bVII | IV V | i",
       32, 0, 0x5103, 0.0},
      {"slow4.mid", "Evening Shuffle", 92, 4, {10, kMajor}, 70,
       kAltoSax, kAcBass, kEPiano1, kVibes,
       Groove::kSwing, BassStyle::kWalking, CompStyle::kCharleston, ArpStyle::kNone, 1.0 / 3.0,
       "I | vi7 | ii7 | V7 | iii7 | vi7 | ii7 V7 | I",
       "IV | IV | I | vi7 | ii7 | V7 | iii7 vi7 | ii7 V7",
       "IV | I | ii7 | V7", "ii7 | V7 | ii7 V7 | I6",
       32, 0, 0x5104, 0.0},
      // ---- medium: 105-126 bpm
      {"med1.mid", "Orchard Run", 112, 4, {7, kMajor}, 79,
       kXylophone, kFingerBass, kStrings, kCleanGtr,
       Groove::kPop, BassStyle::kEighths, CompStyle::kPad, ArpStyle::kUpDown8, 0.0,
       "I | V | vi | IV | I | V | IV V | I",
       "vi | IV | I | V | vi | IV | ii | V",
       "IV | V | iii | vi", "IV | V | IV V | I",
       40, 0, 0x6101, -3.7},
      {"med2.mid", "Copper Caves", 118, 4, {9, kMinor}, 69,
       kSquare, kSynBass1, kPolySynth, kMarimba,
       Groove::kRock, BassStyle::kSyncopated, CompStyle::kPush, ArpStyle::kUpDown8, 0.0,
       "i | bVI | bIII | bVII | i | bVI | iv V | i",
       "iv | v | bVI | bVII | iv | bIII | bVI | V",
       "bVI | bVII | i | i", "iv | V | bVI V | i",
       40, 0, 0x6102, -1.4},
      {"med3.mid", "Honey Trail", 126, 3, {2, kMajor}, 74,
       kAccordion, kAcBass, kNylon, kGlock,
       Groove::kWaltz, BassStyle::kWaltz, CompStyle::kWaltz, ArpStyle::kNone, 0.0,
       "I | IV | V | I | I | IV | V7 | I",
       "vi | iii | IV | I | ii | V | IV | V7",
       "IV | I | ii | V", "IV | V7 | I | I",
       56, 0, 0x6103, 0.0},
      {"med4.mid", "Glass Garden", 122, 4, {4, kMinor}, 76,
       kKalimba, kFretless, kWarmPad, kEPiano2,
       Groove::kDisco, BassStyle::kOctaves, CompStyle::kPad, ArpStyle::kUp16, 0.0,
       "i | bVII | bVI | bVII | i | bVII | bVI V | i",
       "bIII | bVII | iv | i | bIII | bVII | iv | V7",
       "bVI | bIII | bVII | V", "iv | bVII | bVI V | i",
       40, 2, 0x6104, 0.0},
      // ---- fast: 135-155 bpm
      {"fast1.mid", "Burrow Dash", 140, 4, {2, kMajor}, 74,
       kSaw, kPickBass, kSynStrings, kSquare,
       Groove::kRock, BassStyle::kEighths, CompStyle::kPad, ArpStyle::kUpDown8, 0.0,
       "I | IV | vi | V | I | IV | ii V | I",
       "IV | I | V | vi | IV | I | ii | V",
       "vi | IV | I | V", "IV | V | IV V | I",
       48, 0, 0x7101, -3.0},
      {"fast2.mid", "Beetle Polka", 144, 4, {7, kMajor}, 67,
       kTrumpet, kTuba, kBanjo, kPiccolo,
       Groove::kPolka, BassStyle::kBoomChick, CompStyle::kOffbeat, ArpStyle::kNone, 0.0,
       "I | V7 | V7 | I | I | IV | V7 | I",
       "IV | IV | I | vi | ii | V7 | I | V7",
       "IV | I | V7 | I", "IV | V7 | I V7 | I",
       48, 0, 0x7102, 0.0},
      {"fast3.mid", "Rust Tunnels", 150, 4, {0, kMinor}, 67,
       kDriveGtr, kPickBass, kRockOrgan, kSynBrass,
       Groove::kDrive, BassStyle::kEighths, CompStyle::kPulse, ArpStyle::kNone, 0.0,
       "i | bVII | bVI | V | i | bVII | iv V | i",
       "bVI | bVII | i | i | bVI | bVII | V | V",
       "iv | i | bVI | V", "iv | bVII | bVI V | i",
       48, 0, 0x7103, 0.0},
      {"fast4.mid", "Tin Robot", 136, 4, {7, kDorian}, 67,
       kCalliope, kSynBass2, kMutedGtr, kSquare,
       Groove::kDisco, BassStyle::kOctaves, CompStyle::kOffbeat, ArpStyle::kAlberti, 0.0,
       "i | IV | bVII | i | i | IV | bVII V | i",
       "bIII | IV | i | i | bVI | bVII | IV | V",
       "IV | i | bVII | V", "IV | bVII | IV V | i",
       48, 0, 0x7104, -1.6},
      // ---- very fast: 160-180 bpm
      {"vfast1.mid", "Swarm", 168, 4, {4, kMinor}, 76,
       kSynBrass, kSynBass1, kSynStrings, kSaw,
       Groove::kDrive, BassStyle::kEighths, CompStyle::kPad, ArpStyle::kUpDown8, 0.0,
       "i | bVI | bVII | i | i | bVI | bVII V | i",
       "iv | bVII | bIII | bVI | iv | bVII | V | V",
       "bVI | bVII | i | V", "iv | bVII | bVI V | i",
       56, 0, 0x8101, -1.4},
      {"vfast2.mid", "Hornet Hop", 172, 4, {9, kMajor}, 69,
       kSteelDrums, kSlapBass, kEPiano1, kMarimba,
       Groove::kPolka, BassStyle::kSyncopated, CompStyle::kOffbeat, ArpStyle::kNone, 0.0,
       "I | V | IV | V | I | V | IV V | I",
       "vi | V | IV | V | vi | V | ii | V",
       "IV | I | IV | V", "IV | V | IV V | I",
       56, 0, 0x8102, 0.0},
      {"vfast3.mid", "Last Apple", 176, 4, {11, kMinor}, 71,
       kViolin, kAcBass, kPizzicato, kHarp,
       Groove::kPop, BassStyle::kBoomChick, CompStyle::kPulse, ArpStyle::kUpDown8, 0.0,
       "i | iv | V | i | i | iv | V7 | i",
       "bVI | bIII | iv | V | bVI | bIII | iv | V7",
       "iv | i | bVI | V", "iv | V | bVI V | i",
       56, 0, 0x8103, -1.3},
      {"vfast4.mid", "Final Rush", 180, 4, {0, kMajor}, 72,
       kBrass, kFingerBass, kSynStrings, kSquare,
       Groove::kDisco, BassStyle::kOctaves, CompStyle::kPush, ArpStyle::kUpDown8, 0.0,
       "I | iii | IV | V | I | iii | IV V | I",
       "vi | IV | I | V | vi | IV | bVII | V",
       "IV | V | vi | V", "IV | V | IV V | I",
       56, 2, 0x8104, 0.0},
  };
  // clang-format on
  return tunes;
}

// ------------------------------------------------------------------ the form

enum class Part { kIntro, kA, kA2, kA3, kB, kB2, kC, kOutro };

std::vector<Part> FormOf(int bars) {
  using enum Part;
  switch (bars) {
    case 32:  // the intro and the outro are four bars, the rest eight
      return {kIntro, kA, kB, kA3, kOutro};
    case 40:
      return {kIntro, kA, kA2, kB, kA3, kOutro};
    case 48:
      return {kIntro, kA, kA2, kB, kB2, kA3, kOutro};
    case 56:
      return {kIntro, kA, kA2, kB, kB2, kC, kA3, kOutro};
    default:
      Fail("no form of " + std::to_string(bars) + " bars");
  }
}

int BarsOf(Part part) {
  return part == Part::kIntro || part == Part::kOutro ? 4 : 8;
}

struct ChordSpan {
  int64_t tick;  // from the start of its section
  int64_t len;
  Chord chord;
};

struct MelNote {
  int64_t tick;  // from the start of its phrase
  int64_t len;
  int idx;  // scale steps above the tonic the part centres on
};

struct Section {
  Part part;
  int64_t start;
  int bars;
  Key key;
  std::vector<ChordSpan> chords;
  std::vector<MelNote> melody;   // the lead
  std::vector<MelNote> counter;  // a tune of the arpeggio instrument's own
};

std::vector<ChordSpan> SpansOf(const std::vector<std::vector<Chord>>& bars, int count,
                               int beatsPerBar) {
  const int64_t barTicks = beatsPerBar * kPpq;
  std::vector<ChordSpan> spans;
  for (int b = 0; b < count; ++b) {
    const auto& bar = bars[static_cast<size_t>(b) % bars.size()];
    const int64_t start = b * barTicks;
    if (bar.size() == 1) {
      spans.push_back({start, barTicks, bar[0]});
    } else {
      const int64_t first = (beatsPerBar == 3 ? 2 : 2) * kPpq;
      spans.push_back({start, first, bar[0]});
      spans.push_back({start + first, barTicks - first, bar[1]});
    }
  }
  return spans;
}

const ChordSpan& SpanAt(const std::vector<ChordSpan>& spans, int64_t tick) {
  for (const ChordSpan& s : spans)
    if (tick >= s.tick && tick < s.tick + s.len) return s;
  return spans.back();
}

// ------------------------------------------------------------------- melody

// Rhythms are one bar on a sixteenth grid: 'x' strikes a note, '.' holds it,
// '-' rests.
struct Slot {
  int64_t tick;
  int64_t len;
};

std::vector<Slot> SlotsOf(std::string_view pattern, int64_t barStart) {
  std::vector<Slot> slots;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != 'x') continue;
    size_t j = i + 1;
    while (j < pattern.size() && pattern[j] == '.') ++j;
    slots.push_back(
        {barStart + static_cast<int64_t>(i) * kStep, static_cast<int64_t>(j - i) * kStep});
  }
  return slots;
}

struct RhythmBook {
  std::vector<std::string> motif, busy, half, full, slow;
};

RhythmBook RhythmsFor(int beatsPerBar, int bpm) {
  RhythmBook book;
  if (beatsPerBar == 3) {
    book.motif = {"x...x...x...", "x.....x.x...", "x.x.x...x...", "x.......x.x.", "-.x.x.x.x..."};
    book.busy = {"x.x.x.x.x...", "x...x.x.x.x.", "x.x.x.x.x.x."};
    book.half = {"x.......x...", "x...x.......", "x..........."};
    book.full = {"x...........", "x.......----"};
    book.slow = {"x.......x...", "x...........", "x.....x....."};
    if (bpm < 110) book.motif.push_back("x..xx...x...");
    return book;
  }
  book.motif = {"x...x.x.x...x...", "x.x.x...x.x.x...", "x...x...x.x.x...",
                "x.......x.x.x.x.", "-.x.x.x.x...x...", "x.x...x.x...x..."};
  book.busy = {"x.x.x.x.x...x...", "x.x.x.x.x.x.x...", "x...x.x.x.x.x.x."};
  book.half = {"x...x...x.......", "x.x.x...x.......", "x.......x.......", "x...x.......----"};
  book.full = {"x...x...x.......", "x...............", "x.......x......."};
  book.slow = {"x.......x.......", "x...........x...", "x.......x...x...", "x..............."};
  if (bpm < 100) {
    book.motif.push_back("x..xx...x.x.x...");
    book.motif.push_back("x...x.xxx...x...");
    book.busy.push_back("x.xxx.x.x.xxx...");
  }
  return book;
}

// How a phrase is built: per bar, a rhythm, whether it restates an earlier
// bar (shifted to fit the new chord) and whether it closes a cadence.
struct PhrasePlan {
  int bars = 8;
  int beatsPerBar = 4;
  std::vector<int> source;  // -1: new material; 0..: restate that bar;
                            // 100+n: restate bar n of the motif phrase
  std::vector<std::string> rhythm;
  std::string cadence;  // per bar: '-' none, 'h' half close, 'f' full close on the tonic
  int startIdx = 2;
  int peakIdx = 8;
  double peakAt = 0.65;
  int endIdx = 0;
  int lo = -3;
  int hi = 10;
};

class PhraseWriter {
 public:
  PhraseWriter(const PhrasePlan& plan, const std::vector<ChordSpan>& chords, Rng& rng)
      : plan_(plan), chords_(chords), rng_(rng), barTicks_(plan.beatsPerBar * kPpq) {}

  // keep: bars [0, keepBars) are taken unchanged from it. motif: the phrase
  // that sources of 100+ refer to.
  std::vector<MelNote> Write(const std::vector<MelNote>* keep = nullptr, int keepBars = 0,
                             const std::vector<MelNote>* motif = nullptr) {
    std::vector<MelNote> notes;
    if (keep != nullptr)
      for (const MelNote& n : *keep)
        if (n.tick < keepBars * barTicks_) notes.push_back(n);
    for (int b = keepBars; b < plan_.bars; ++b) {
      const int64_t barStart = b * barTicks_;
      const int src = plan_.source[static_cast<size_t>(b)];
      if (src >= 0) {
        const std::vector<MelNote>& from = src >= 100 ? *motif : notes;
        Restate(from, src % 100, barStart, notes);
      } else {
        for (const Slot& s : SlotsOf(plan_.rhythm[static_cast<size_t>(b)], barStart))
          notes.push_back({s.tick, s.len, Choose(s, notes)});
      }
      if (notes.empty()) continue;
      const char cad = plan_.cadence[static_cast<size_t>(b)];
      if (cad == 'f') CloseOnTonic(notes, barStart);
      if (cad == 'h') CloseOnChord(notes, barStart);
    }
    return notes;
  }

 private:
  const Chord& ChordAt(int64_t tick) const { return SpanAt(chords_, tick).chord; }

  bool NeedsRest(const Slot& s) const {
    const int64_t pos = s.tick % barTicks_;
    const bool strongBeat =
        pos % kPpq == 0 && (plan_.beatsPerBar == 3 ? pos == 0 : (pos / kPpq) % 2 == 0);
    const bool chordChange = SpanAt(chords_, s.tick).tick == s.tick;
    return strongBeat || chordChange || s.len >= kPpq;
  }

  int Target(int64_t tick) const {
    const double u = static_cast<double>(tick) / static_cast<double>(plan_.bars * barTicks_);
    if (u < plan_.peakAt)
      return static_cast<int>(
          std::lround(plan_.startIdx + (plan_.peakIdx - plan_.startIdx) * u / plan_.peakAt));
    return static_cast<int>(
        std::lround(plan_.peakIdx +
                    (plan_.endIdx - plan_.peakIdx) * (u - plan_.peakAt) / (1.0 - plan_.peakAt)));
  }

  // The stable tone of chord nearest to idx; ties go the way dir points.
  int NearestStable(int idx, const Chord& chord, int dir) const {
    for (int d = 0; d <= 4; ++d) {
      const int first = idx + (dir >= 0 ? d : -d), second = idx - (dir >= 0 ? d : -d);
      if (IsStable(first, chord) && first >= plan_.lo - 1 && first <= plan_.hi + 1) return first;
      if (IsStable(second, chord) && second >= plan_.lo - 1 && second <= plan_.hi + 1)
        return second;
    }
    return idx;
  }

  int Choose(const Slot& s, const std::vector<MelNote>& notes) {
    const Chord& chord = ChordAt(s.tick);
    const bool rest = NeedsRest(s);
    if (notes.empty()) return NearestStable(plan_.startIdx, chord, 1);
    const int prev = notes.back().idx;
    const int target = Target(s.tick);
    int dir = prev < target - 1 ? 1 : prev > target + 1 ? -1 : (rng_.Chance(0.5) ? 1 : -1);
    if (rng_.Chance(0.18)) dir = -dir;
    if (prev >= plan_.hi) dir = -1;
    if (prev <= plan_.lo) dir = 1;

    const int lastMove = notes.size() >= 2 ? prev - notes[notes.size() - 2].idx : 0;
    const bool prevStable = IsStable(prev, ChordAt(notes.back().tick));
    int next;
    if (std::abs(lastMove) >= 3) {
      // A leap is answered by a step back the other way.
      next = prev - (lastMove > 0 ? 1 : -1);
      if (rest && !IsStable(next, chord)) next = NearestStable(next, chord, -lastMove);
    } else if (!prevStable) {
      // A passing or neighbour tone moves on by step.
      const int way = lastMove != 0 ? (lastMove > 0 ? 1 : -1) : dir;
      next = prev + way;
      if (rest && !IsStable(next, chord)) next = prev - way;
      if (rest && !IsStable(next, chord)) next = NearestStable(prev, chord, way);
    } else if (rest) {
      // Chord tones near by, nearer ones and those on the way preferred.
      std::vector<int> options;
      std::vector<double> weights;
      for (int c = prev - 5; c <= prev + 5; ++c) {
        if (!IsStable(c, chord) || c < plan_.lo || c > plan_.hi) continue;
        const int dist = std::abs(c - prev);
        double w = dist == 0 ? 0.1 : dist <= 2 ? 1.0 : dist <= 3 ? 0.55 : 0.2;
        if ((c - prev) * dir > 0) w *= 2.2;
        options.push_back(c);
        weights.push_back(w);
      }
      if (options.empty()) return NearestStable(prev, chord, dir);
      double total = 0;
      for (double w : weights) total += w;
      double r = rng_.Uniform() * total;
      next = options.back();
      for (size_t i = 0; i < options.size(); ++i) {
        if (r < weights[i]) {
          next = options[i];
          break;
        }
        r -= weights[i];
      }
    } else {
      const double r = rng_.Uniform();
      if (r < 0.62) {
        next = prev + dir;
      } else if (r < 0.82) {
        next = prev + 2 * dir;
        if (!IsStable(next, chord)) next = prev + dir;
      } else if (r < 0.9) {
        next = prev;
      } else {
        next = prev - dir;
      }
    }
    // Not three strikes of one pitch in a row.
    if (notes.size() >= 2 && next == prev && notes[notes.size() - 2].idx == prev)
      next = rest ? NearestStable(prev + dir, chord, dir) : prev + dir;
    if (next > plan_.hi) next = rest ? NearestStable(plan_.hi - 1, chord, -1) : plan_.hi - 1;
    if (next < plan_.lo) next = rest ? NearestStable(plan_.lo + 1, chord, 1) : plan_.lo + 1;
    return next;
  }

  // Restates bar `bar` of `from` here, moved as a whole to where its shape
  // fits this bar's chords best; only notes that still clash are nudged.
  void Restate(const std::vector<MelNote>& from, int bar, int64_t barStart,
               std::vector<MelNote>& notes) {
    std::vector<MelNote> copy;
    for (const MelNote& n : from)
      if (n.tick >= bar * barTicks_ && n.tick < (bar + 1) * barTicks_)
        copy.push_back({n.tick - bar * barTicks_ + barStart, n.len, n.idx});
    if (copy.empty()) return;
    int best = 0;
    double bestCost = 1e9;
    for (int shift = -4; shift <= 4; ++shift) {
      double cost = 0.35 * std::abs(shift);
      for (const MelNote& n : copy) {
        const int idx = n.idx + shift;
        if (NeedsRest({n.tick, n.len}) && !IsStable(idx, ChordAt(n.tick))) cost += 2.0;
        if (idx > plan_.hi + 1 || idx < plan_.lo - 1) cost += 3.0;
      }
      cost += 0.15 * std::abs(copy[0].idx + shift - Target(copy[0].tick));
      if (!notes.empty())
        cost += 0.25 * std::max(0, std::abs(copy[0].idx + shift - notes.back().idx) - 2);
      if (cost < bestCost) bestCost = cost, best = shift;
    }
    for (size_t i = 0; i < copy.size(); ++i) {
      MelNote& n = copy[i];
      const int original = n.idx;
      n.idx += best;
      const Chord& c = ChordAt(n.tick);
      if (NeedsRest({n.tick, n.len}) && !IsStable(n.idx, c)) {
        // Nudge the way the motif was moving, so the shape survives.
        const int way = i > 0 ? original - from[0].idx : 1;
        n.idx = NearestStable(n.idx, c, way >= 0 ? 1 : -1);
      }
      notes.push_back(n);
    }
  }

  // Ends the bar on the tonic nearest to where the line has been, reached by
  // step from the leading tone or the second degree.
  void CloseOnTonic(std::vector<MelNote>& notes, int64_t barStart) {
    const size_t n = notes.size();
    MelNote& last = notes.back();
    if (last.tick < barStart) return;
    const int context = n >= 3 ? notes[n - 3].idx : n >= 2 ? notes[n - 2].idx : last.idx;
    int tonic = 7 * FloorDiv(context + 3, 7);
    if (tonic > plan_.hi) tonic -= 7;
    if (tonic < plan_.lo) tonic += 7;
    last.idx = tonic;
    if (n >= 2) {
      MelNote& lead = notes[n - 2];
      if (std::abs(lead.idx - tonic) > 2 || lead.idx == tonic)
        lead.idx = context >= tonic ? tonic + 1 : tonic - 1;
    }
  }

  void CloseOnChord(std::vector<MelNote>& notes, int64_t barStart) {
    MelNote& last = notes.back();
    if (last.tick < barStart) return;
    const int before = notes.size() >= 2 ? notes[notes.size() - 2].idx : last.idx;
    last.idx = NearestStable(before, ChordAt(last.tick), Target(last.tick) - before);
  }

  const PhrasePlan& plan_;
  const std::vector<ChordSpan>& chords_;
  Rng& rng_;
  int64_t barTicks_;
};

// Decorates a phrase: some longer notes split into two, the second a passing
// or neighbour tone on the way to what follows.
std::vector<MelNote> Ornament(const std::vector<MelNote>& notes, int64_t minSplit, double chance,
                              int64_t barTicks, int bars, Rng& rng) {
  std::vector<MelNote> out;
  for (size_t i = 0; i < notes.size(); ++i) {
    const MelNote& n = notes[i];
    const bool lastBar = n.tick >= (bars - 1) * barTicks;
    const bool cadenceBar = (n.tick / barTicks) % 4 == 3;
    // Only notes up to a beat long, so the added note never lands on a beat.
    if (i + 1 < notes.size() && !lastBar && !cadenceBar && n.len >= minSplit && n.len <= kPpq &&
        rng.Chance(chance)) {
      const int next = notes[i + 1].idx;
      const int64_t half = n.len / 2;
      int added = n.idx + 1;                                                     // upper neighbour
      if (std::abs(next - n.idx) == 1) added = next;                             // anticipation
      if (std::abs(next - n.idx) >= 2) added = n.idx + (next > n.idx ? 1 : -1);  // passing
      out.push_back({n.tick, half, n.idx});
      out.push_back({n.tick + half, n.len - half, added});
    } else {
      out.push_back(n);
    }
  }
  return out;
}

// --------------------------------------------------------------- arranging

struct Parts {
  std::vector<MidiNote> lead, bass, comp, arp, drums;
};

constexpr int kLeadCh = 0, kBassCh = 1, kCompCh = 2, kArpCh = 3, kDrumCh = 9;

double EnergyOf(Part part) {
  switch (part) {
    case Part::kIntro:
      return 0.9;
    case Part::kA:
    case Part::kB:
      return 0.92;
    case Part::kA2:
    case Part::kB2:
      return 0.98;
    case Part::kA3:
      return 1.04;
    case Part::kC:
      return 0.80;
    case Part::kOutro:
      return 1.0;
  }
  return 1.0;
}

// Velocities are written for a soft mix and lifted as a whole, keeping the
// accents in proportion.
int Vel(double base, double energy, Rng& rng, int spread = 5) {
  const double lifted = base * energy * 1.15;
  return std::clamp(static_cast<int>(std::lround(lifted + rng.Signed() * spread)), 20, 127);
}

int BassKey(int pc) {
  int key = 36 + Mod(pc - 0, 12);  // C2..B2
  if (key > 42) key -= 12;         // keep it G1..F#2
  return key;
}

// Close voicings around middle C, each chosen to move as little as possible
// from the one before.
std::vector<int> Voice(const std::vector<int>& pcs, const std::vector<int>& prev) {
  std::vector<int> tones = pcs;
  if (tones.size() > 4) tones.resize(4);
  std::vector<int> best;
  double bestCost = 1e9;
  for (size_t inversion = 0; inversion < tones.size(); ++inversion) {
    for (int low = 52; low <= 64; ++low) {
      if (Mod(low, 12) != tones[inversion]) continue;
      std::vector<int> v = {low};
      for (size_t k = 1; k < tones.size(); ++k) {
        const int pc = tones[(inversion + k) % tones.size()];
        int key = v.back() + 1;
        while (Mod(key, 12) != pc) ++key;
        v.push_back(key);
      }
      if (v.back() > 76) continue;
      double cost = 0;
      if (prev.empty()) {
        double mean = 0;
        for (int k : v) mean += k;
        cost = std::abs(mean / static_cast<double>(v.size()) - 63.0);
      } else {
        for (int k : v) {
          int nearest = 99;
          for (int p : prev) nearest = std::min(nearest, std::abs(k - p));
          cost += nearest;
        }
        for (int p : prev) {
          int nearest = 99;
          for (int k : v) nearest = std::min(nearest, std::abs(k - p));
          cost += nearest;
        }
      }
      if (cost < bestCost) bestCost = cost, best = v;
    }
  }
  return best;
}

class Arranger {
 public:
  Arranger(const TuneDesc& tune, Parts& parts)
      : tune_(tune), parts_(parts), rng_(tune.seed ^ 0xa11a), barTicks_(tune.beatsPerBar * kPpq) {}

  // following: the section after this one, if any.
  void Play(const Section& s, const Section* following) {
    section_ = &s;
    following_ = following;
    const bool finalSection = following == nullptr;
    energy_ = EnergyOf(s.part);
    finalSection_ = finalSection;
    Lead(s);
    Bass(s);
    Comp(s);
    Arp(s);
    Drums(s);
  }

 private:
  bool Fast() const { return tune_.bpm >= 130; }
  int64_t FinalBarStart(const Section& s) const { return (s.bars - 1) * barTicks_; }
  bool InFinalBar(const Section& s, int64_t tick) const {
    return finalSection_ && tick >= FinalBarStart(s);
  }

  void Lead(const Section& s) {
    const double legato = Fast() ? 0.86 : 0.93;
    for (size_t i = 0; i < s.melody.size(); ++i) {
      const MelNote& n = s.melody[i];
      const ChordSpan& span = SpanAt(s.chords, n.tick);
      const int key = tune_.leadTonic + (s.key.tonic - tune_.key.tonic) + 12 * FloorDiv(n.idx, 7) +
                      ChordScale(s.key, span.chord)[static_cast<size_t>(Mod(n.idx, 7))];
      const int64_t pos = n.tick % barTicks_;
      double base = 92;
      if (pos == 0)
        base += 10;
      else if (pos % kPpq == 0)
        base += 4;
      else
        base -= 4;
      int64_t len = static_cast<int64_t>(static_cast<double>(n.len) * legato);
      if (n.len >= kPpq) len = n.len - 30;
      if (InFinalBar(s, n.tick)) len = barTicks_ - 20;
      parts_.lead.push_back({s.start + n.tick, len, kLeadCh, key, Vel(base, energy_, rng_)});
    }
  }

  // The fifth under the root where the bass reaches it, else above.
  static int LowFifth(int fifth) { return fifth - 12 >= 28 ? fifth - 12 : fifth; }

  int Root(const Section& s, const Chord& c) const {
    return BassKey(Mod(s.key.tonic + c.root, 12));
  }

  void BassNote(int64_t tick, int64_t len, int key, double base) {
    parts_.bass.push_back({section_->start + tick, len, kBassCh, key, Vel(base, energy_, rng_, 4)});
  }

  void Bass(const Section& s) {
    for (size_t i = 0; i < s.chords.size(); ++i) {
      const ChordSpan& span = s.chords[i];
      const int root = Root(s, span.chord);
      const int fifth = root + (span.chord.semis.size() > 2 ? span.chord.semis[2] : 7);
      const int third = root + span.chord.semis[1];
      const ChordSpan* next = i + 1 < s.chords.size() ? &s.chords[i + 1]
                              : following_            ? &following_->chords.front()
                                                      : nullptr;
      const int nextRoot =
          next ? Root(i + 1 < s.chords.size() ? s : *following_, next->chord) : root;
      if (InFinalBar(s, span.tick)) {
        BassNote(span.tick, span.len - 20, root, 96);
        continue;
      }
      if (s.part == Part::kC || (s.part == Part::kIntro && span.tick < 2 * barTicks_)) {
        BassNote(span.tick, span.len - 30, root, 88);
        continue;
      }
      const int64_t end = span.tick + span.len;
      switch (tune_.bassStyle) {
        case BassStyle::kRoots:
          if (span.len >= 2 * kPpq) {
            BassNote(span.tick, span.len / 2 - 20, root, 94);
            BassNote(span.tick + span.len / 2, span.len / 2 - 20,
                     rng_.Chance(0.6) ? fifth : root + 12, 84);
          } else {
            BassNote(span.tick, span.len - 20, root, 94);
          }
          break;
        case BassStyle::kEighths:
          for (int64_t t = span.tick; t < end; t += kPpq / 2) {
            int key = root;
            if (t + kPpq / 2 >= end && next && nextRoot != root)
              key = rng_.Chance(0.5) ? fifth : root + 12;
            BassNote(t, kPpq / 2 - 40, key, t % kPpq == 0 ? 96 : 82);
          }
          break;
        case BassStyle::kOctaves:
          for (int64_t t = span.tick; t < end; t += kPpq / 2)
            BassNote(t, kPpq / 2 - 50, (t / (kPpq / 2)) % 2 == 0 ? root : root + 12,
                     (t / (kPpq / 2)) % 2 == 0 ? 98 : 84);
          break;
        case BassStyle::kWalking: {
          // Root first, chord tones between, and a half-step into the next root.
          const int beats = static_cast<int>(span.len / kPpq);
          int last = -1;
          for (int b = 0; b < beats; ++b) {
            int key = root;
            if (b == beats - 1 && next && b > 0) {
              key = nextRoot + (rng_.Chance(0.5) ? -1 : 1);
            } else if (b > 0) {
              const int options[] = {third, fifth, root + 12, root + 9};
              do key = options[rng_.Below(4)];
              while (key == last);
            }
            if (key > 52) key -= 12;
            BassNote(span.tick + b * kPpq, kPpq - 40, key, b % 2 == 0 ? 92 : 84);
            last = key;
          }
          break;
        }
        case BassStyle::kBoomChick:
          for (int64_t t = span.tick; t < end; t += kPpq) {
            const bool boom = ((t % barTicks_) / kPpq) % 2 == 0;
            if (!boom) continue;
            BassNote(t, kPpq - 120, ((t % barTicks_) / kPpq) == 0 ? root : LowFifth(fifth), 96);
          }
          break;
        case BassStyle::kSyncopated: {
          static constexpr std::string_view kGroove = "x..x..x...x.x...";
          for (size_t k = 0; k < kGroove.size(); ++k) {
            const int64_t t = (span.tick / barTicks_) * barTicks_ + static_cast<int64_t>(k) * kStep;
            if (kGroove[k] != 'x' || t < span.tick || t >= end) continue;
            const int key = k == 6 ? fifth : k == 12 ? root + 12 : root;
            BassNote(t, (k == 6 || k == 0 ? 2 : 1) * kStep * 2 - 30, key, k == 0 ? 98 : 86);
          }
          break;
        }
        case BassStyle::kWaltz:
          for (int64_t t = span.tick; t < end; t += kPpq)
            if (t % barTicks_ == 0)
              BassNote(t, kPpq - 60, ((t / barTicks_) % 2 == 0) ? root : LowFifth(fifth), 94);
          break;
      }
    }
  }

  void CompChord(int64_t tick, int64_t len, const std::vector<int>& voicing, double base) {
    for (int key : voicing)
      parts_.comp.push_back(
          {section_->start + tick, len, kCompCh, key, Vel(base, energy_, rng_, 4)});
  }

  void Comp(const Section& s) {
    for (const ChordSpan& span : s.chords) {
      voicing_ = Voice(ChordPitchClasses(s.key, span.chord), voicing_);
      const int64_t end = span.tick + span.len;
      if (InFinalBar(s, span.tick) || s.part == Part::kC || s.part == Part::kIntro ||
          tune_.compStyle == CompStyle::kPad) {
        CompChord(span.tick, span.len - 10, voicing_, s.part == Part::kIntro ? 76 : 66);
        continue;
      }
      std::string_view pattern;
      int64_t len = 180;
      double base = 70;
      switch (tune_.compStyle) {
        case CompStyle::kOffbeat:
          pattern = tune_.beatsPerBar == 3 ? "..x...x...x." : "..x...x...x...x.";
          len = 150;
          break;
        case CompStyle::kPush:
          pattern = "x.....x.....x...";
          len = 2 * kPpq / 2;
          base = 68;
          break;
        case CompStyle::kPulse:
          pattern = "x.x.x.x.x.x.x.x.";
          len = 200;
          base = 62;
          break;
        case CompStyle::kWaltz:
          pattern = "....x...x...";
          len = kPpq - 80;
          break;
        case CompStyle::kCharleston:
          pattern = "x.....x.........";
          len = 200;
          break;
        case CompStyle::kPad:
          break;
      }
      const int64_t barStart = (span.tick / barTicks_) * barTicks_;
      for (size_t k = 0; k < pattern.size(); ++k) {
        const int64_t t = barStart + static_cast<int64_t>(k) * kStep;
        if (pattern[k] != 'x' || t < span.tick || t >= end) continue;
        CompChord(t, std::min(len, end - t - 10), voicing_, base + (t % kPpq == 0 ? 4 : 0));
      }
    }
  }

  void Arp(const Section& s) {
    // Below a high melody, above a low one, so the two do not tangle.
    const int shift = tune_.leadTonic >= 69 ? 0 : 12;
    if (s.part == Part::kC) {
      for (const MelNote& n : s.counter) {
        const ChordSpan& span = SpanAt(s.chords, n.tick);
        const int key = tune_.leadTonic - 12 + (s.key.tonic - tune_.key.tonic) +
                        12 * FloorDiv(n.idx, 7) +
                        ChordScale(s.key, span.chord)[static_cast<size_t>(Mod(n.idx, 7))];
        parts_.arp.push_back({s.start + n.tick, n.len - 30, kArpCh, key, Vel(88, 1.0, rng_)});
      }
      return;
    }
    const bool plays = s.part == Part::kIntro || s.part == Part::kA2 || s.part == Part::kA3 ||
                       s.part == Part::kB2 || s.part == Part::kOutro;
    if (!plays || tune_.arpStyle == ArpStyle::kNone) return;
    std::vector<int> voicing;
    for (const ChordSpan& span : s.chords) {
      voicing = Voice(ChordPitchClasses(s.key, span.chord), voicing);
      std::vector<int> tones = voicing;
      tones.push_back(voicing[0] + 12);
      if (InFinalBar(s, span.tick)) {
        for (size_t k = 0; k < tones.size(); ++k)
          parts_.arp.push_back({s.start + span.tick + static_cast<int64_t>(k) * 40,
                                span.len - 40 - static_cast<int64_t>(k) * 40, kArpCh,
                                tones[k] + shift, Vel(70, energy_, rng_)});
        continue;
      }
      std::vector<size_t> order;
      int64_t unit = kPpq / 2;
      switch (tune_.arpStyle) {
        case ArpStyle::kUpDown8:
          order = {0, 1, 2, 3, 2, 1};
          break;
        case ArpStyle::kUp16:
          order = {0, 1, 2, 3};
          unit = kStep;
          break;
        case ArpStyle::kAlberti:
          order = {0, 2, 1, 2};
          break;
        case ArpStyle::kNone:
          return;
      }
      size_t k = 0;
      for (int64_t t = span.tick; t < span.tick + span.len; t += unit, ++k) {
        const int key = tones[std::min(order[k % order.size()], tones.size() - 1)] + shift;
        parts_.arp.push_back(
            {s.start + t, unit - 20, kArpCh, key, Vel(t % kPpq == 0 ? 70 : 60, energy_, rng_, 4)});
      }
    }
  }

  // ------------------------------------------------------------- drums

  struct Kit {
    std::string_view kick, snare, hat, open, ride;
    int snareKey = 38;
    int hatKey = 42;
  };

  Kit KitFor(Part part) const {
    const bool three = tune_.beatsPerBar == 3;
    const bool alt = part == Part::kB || part == Part::kB2;
    if (three) {
      if (alt) return {"X.......x...", "....x...x...", "", "", "x.x.x.x.x.x.", 37, 42};
      return {"X...........", "....x...x...", "x.x.x.x.x.x.", "", "", 37, 42};
    }
    switch (tune_.groove) {
      case Groove::kBallad:
        if (alt)
          return {"X.......x.x.....", "....x.......x...", "", "", "x.x.x.x.x.x.x.x.", 38, 42};
        return {"X.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "", "", 37, 42};
      case Groove::kPop:
        if (alt)
          return {"X.....x.x.x.....",
                  "....X.......X...",
                  "x.x.x.x.x.x.x...",
                  "..............x.",
                  "",
                  38,
                  42};
        return {"X.....x.x.......", "....X.......X...", "x.x.x.x.x.x.x.x.", "", "", 38, 42};
      case Groove::kRock:
        if (alt)
          return {"X.....x.X.x.....", "....X.......X...", "", "", "X.x.X.x.X.x.X.x.", 38, 42};
        return {"X.....x.X.......", "....X.......X...", "X.x.X.x.X.x.X.x.", "", "", 38, 42};
      case Groove::kDisco:
        if (alt)
          return {"X...x...X...x...", "....X.......X...", "x.x.x.x.x.x.x.x.", "", "", 38, 42};
        return {"X...x...X...x...",
                "....X.......X...",
                "x...x...x...x...",
                "..x...x...x...x.",
                "",
                38,
                42};
      case Groove::kSwing:
        return {"o.......o.......",
                "..........o.....",
                "....x.......x...",
                "",
                "x...x.x.x...x.x.",
                38,
                44};
      case Groove::kPolka:
        if (alt)
          return {"X.......x.......", "....x.......x...", "", "", "..x...x...x...x.", 38, 42};
        return {"X.......x.......", "....x.......x...", "..x...x...x...x.", "", "", 38, 42};
      case Groove::kHalfTime:
        if (alt)
          return {"X.........x.....", "........X.......", "", "", "x.x.x.x.x.x.x.x.", 38, 42};
        return {"X.........x.....", "........x.......", "x.x.x.x.x.x.x.x.", "", "", 37, 42};
      case Groove::kDrive:
        if (alt)
          return {"X.x...x.X.x...x.", "....X.......X...", "", "", "X.x.X.x.X.x.X.x.", 38, 42};
        return {"X.....x.X.....x.", "....X.......X...", "X.x.X.x.X.x.X.x.", "", "", 38, 42};
      case Groove::kWaltz:
        break;
    }
    return {"X.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", "", "", 38, 42};
  }

  void Hit(int64_t tick, int key, int vel) {
    parts_.drums.push_back({section_->start + tick, 60, kDrumCh, key, vel});
  }

  void Lane(int64_t barStart, std::string_view lane, int key, double scale, int64_t upTo) {
    for (size_t k = 0; k < lane.size(); ++k) {
      const int64_t pos = static_cast<int64_t>(k) * kStep;
      if (pos >= upTo) break;
      const char c = lane[k];
      if (c == '.' || c == ' ') continue;
      const double base = c == 'X' ? 104 : c == 'o' ? 46 : 82;
      Hit(barStart + pos, key, Vel(base * scale, energy_, rng_, 6));
    }
  }

  void Drums(const Section& s) {
    const Kit kit = KitFor(s.part);
    const int steps = tune_.beatsPerBar * 4;
    for (int b = 0; b < s.bars; ++b) {
      const int64_t barStart = b * barTicks_;
      if (finalSection_ && b == s.bars - 1) {
        Hit(barStart, 36, Vel(110, 1.0, rng_, 2));
        Hit(barStart, 49, Vel(108, 1.0, rng_, 2));
        Hit(barStart, 57, Vel(90, 1.0, rng_, 2));
        continue;
      }
      const bool fill = b == s.bars - 1;
      const int64_t grooveEnd = fill ? barTicks_ / 2 : barTicks_;
      if (b == 0 && s.part != Part::kIntro) Hit(barStart, 49, Vel(100, energy_, rng_));
      if (s.part == Part::kIntro && b < 2) {
        const std::string_view lane = !kit.hat.empty() ? kit.hat : kit.ride;
        Lane(barStart, lane, !kit.hat.empty() ? kit.hatKey : 51, 0.75, barTicks_);
        if (b == 1) Lane(barStart, kit.kick, 36, 0.7, barTicks_);
        continue;
      }
      if (s.part == Part::kC) {
        Lane(barStart, kit.kick.substr(0, 1), 36, 0.9, grooveEnd);
        Lane(barStart, tune_.beatsPerBar == 3 ? "x...x...x..." : "x...x...x...x...", 42, 0.7,
             grooveEnd);
        if (fill) Fill(barStart, steps);
        continue;
      }
      Lane(barStart, kit.kick, 36, 1.0, grooveEnd);
      Lane(barStart, kit.snare, kit.snareKey, 1.0, grooveEnd);
      Lane(barStart, kit.hat, kit.hatKey, 0.9, grooveEnd);
      Lane(barStart, kit.open, 46, 0.8, grooveEnd);
      Lane(barStart, kit.ride, 51, 0.9, grooveEnd);
      if ((s.part == Part::kA2 || s.part == Part::kA3 || s.part == Part::kB2) &&
          tune_.groove != Groove::kSwing)
        Lane(barStart, tune_.beatsPerBar == 3 ? "..x...x...x." : "....x.......x...", 54, 0.7,
             grooveEnd);
      if (fill) Fill(barStart, steps);
    }
  }

  void Fill(int64_t barStart, int steps) {
    struct Stroke {
      int step, key;
      double vel;
    };
    const bool sixteenths = !Fast();
    std::vector<Stroke> strokes;
    const int half = steps / 2;
    const int kind = rng_.Below(3);
    if (kind == 0) {
      for (int k = half; k < steps; k += sixteenths ? 1 : 2)
        strokes.push_back({k, 38, 60.0 + 40.0 * (k - half) / half});
    } else if (kind == 1) {
      static constexpr int kToms[] = {50, 48, 47, 45, 43, 41};
      int t = 0;
      for (int k = half; k < steps; k += sixteenths && k >= steps - 4 ? 1 : 2, ++t)
        strokes.push_back({k, kToms[std::min(t, 5)], 92});
    } else {
      strokes = {{half, 38, 96}, {half + 2, 50, 90}, {steps - 4, 47, 92}, {steps - 2, 43, 100}};
      if (sixteenths) strokes.push_back({steps - 1, 43, 90});
    }
    for (const Stroke& s : strokes)
      Hit(barStart + s.step * kStep, s.key, Vel(s.vel, energy_, rng_, 4));
    Hit(barStart + half * kStep, 36, Vel(90, energy_, rng_));
  }

  const TuneDesc& tune_;
  Parts& parts_;
  Rng rng_;
  int64_t barTicks_;
  const Section* section_ = nullptr;
  const Section* following_ = nullptr;
  double energy_ = 1.0;
  bool finalSection_ = false;
  std::vector<int> voicing_;
};

// ---------------------------------------------------------------- swing

// Moves every off-beat eighth later, squeezing the time around it.
int64_t Swung(int64_t tick, double swing) {
  if (swing <= 0) return tick;
  const int64_t beat = FloorDiv(static_cast<int>(tick), static_cast<int>(kPpq)) * kPpq;
  const double pos = static_cast<double>(tick - beat);
  const double half = kPpq / 2.0;
  const double offbeat = half * (1.0 + swing);
  const double mapped =
      pos <= half ? pos * offbeat / half : offbeat + (pos - half) * (kPpq - offbeat) / half;
  return beat + static_cast<int64_t>(std::lround(mapped));
}

// --------------------------------------------------------------- composing

struct Composed {
  std::vector<uint8_t> bytes;
  int bars = 0;
  double seconds = 0;
};

Composed Compose(const TuneDesc& tune) {
  Rng rng(tune.seed);
  const bool fast = tune.bpm >= 130;
  const int64_t barTicks = tune.beatsPerBar * kPpq;
  const RhythmBook book = RhythmsFor(tune.beatsPerBar, tune.bpm);
  const auto progA = ParseProgression(tune.progA);
  const auto progB = ParseProgression(tune.progB);
  const auto progC = ParseProgression(tune.progC);
  const auto outro = ParseProgression(tune.outro);
  if (progA.size() != 8 || progB.size() != 8 || outro.size() != 4)
    Fail(std::string(tune.file) + ": progressions must be 8, 8 and 4 bars");

  const auto spansA = SpansOf(progA, 8, tune.beatsPerBar);
  const auto spansB = SpansOf(progB, 8, tune.beatsPerBar);
  const auto spansC = SpansOf(progC, 8, tune.beatsPerBar);
  const auto spansIntro = SpansOf(progA, 4, tune.beatsPerBar);
  const auto spansOutro = SpansOf(outro, 4, tune.beatsPerBar);

  auto pickOther = [&](const std::vector<std::string>& pool, const std::string& avoid) {
    for (int tries = 0; tries < 8; ++tries) {
      const std::string& r = rng.Pick(pool);
      if (r != avoid) return r;
    }
    return pool.front();
  };

  // The A tune: a motif, its answer, the motif again, a half close; then the
  // motif, the answer, a climbing bar and the close on the tonic.
  PhrasePlan planA;
  planA.beatsPerBar = tune.beatsPerBar;
  const std::string a0 = rng.Pick(book.motif);
  const std::string a1 = pickOther(book.motif, a0);
  const std::string a6 = rng.Pick(book.busy);
  planA.rhythm = {a0, a1, a0, rng.Pick(book.half), a0, a1, a6, rng.Pick(book.full)};
  planA.source = {-1, -1, 0, -1, 0, 1, -1, -1};
  planA.cadence = "---h---f";
  planA.startIdx = rng.Chance(0.5) ? 2 : 4;
  planA.peakIdx = 6 + rng.Below(2);
  planA.hi = 9;
  planA.peakAt = 0.72;
  planA.endIdx = 0;
  const std::vector<MelNote> melA = PhraseWriter(planA, spansA, rng).Write();

  // A2: the first six bars again, decorated, and a new way to the close.
  std::vector<MelNote> melA2 = PhraseWriter(planA, spansA, rng).Write(&melA, 6);
  melA2 = Ornament(melA2, fast ? kPpq : kPpq / 2, 0.28, barTicks, 8, rng);

  // A3: the tune once more, reaching higher on the way to another ending.
  std::vector<MelNote> melA3;
  {
    PhrasePlan higher = planA;
    higher.peakIdx = std::min(planA.hi, planA.peakIdx + 2);
    melA3 = PhraseWriter(higher, spansA, rng).Write(&melA, 6);
    melA3 = Ornament(melA3, fast ? kPpq : kPpq / 2, 0.15, barTicks, 8, rng);
  }

  // B: a new motif that is answered by its own sequence, higher, ending open.
  PhrasePlan planB;
  planB.beatsPerBar = tune.beatsPerBar;
  const std::string b0 = pickOther(book.motif, a0);
  const std::string b2 = pickOther(book.motif, b0);
  planB.rhythm = {
      b0, b0, b2, rng.Pick(book.half), b0, b0, rng.Pick(book.busy), rng.Pick(book.half)};
  planB.source = {-1, 0, -1, -1, 0, 1, -1, -1};
  planB.cadence = "---h---h";
  planB.startIdx = 4 + rng.Below(2);
  planB.peakIdx = 8;
  planB.hi = 9;
  planB.peakAt = 0.35;
  planB.endIdx = 4;
  const std::vector<MelNote> melB = PhraseWriter(planB, spansB, rng).Write();
  std::vector<MelNote> melB2 = PhraseWriter(planB, spansB, rng).Write(&melB, 4);
  melB2 = Ornament(melB2, fast ? kPpq : kPpq / 2, 0.22, barTicks, 8, rng);

  // C: an interlude; the arpeggio instrument sings slow notes of its own.
  PhrasePlan planC;
  planC.beatsPerBar = tune.beatsPerBar;
  const std::string c0 = rng.Pick(book.slow);
  const std::string c1 = pickOther(book.slow, c0);
  planC.rhythm = {
      c0, c1, c0, rng.Pick(book.slow), c0, c1, rng.Pick(book.slow), rng.Pick(book.half)};
  planC.source = {-1, -1, 0, -1, 0, 1, -1, -1};
  planC.cadence = "-------h";
  planC.startIdx = 4;
  planC.peakIdx = 9;
  planC.peakAt = 0.6;
  planC.endIdx = 4;
  planC.lo = 0;
  planC.hi = 11;
  const std::vector<MelNote> melC = PhraseWriter(planC, spansC, rng).Write();

  // Outro: the motif once more over the closing chords, and the last note.
  PhrasePlan planO;
  planO.bars = 4;
  planO.beatsPerBar = tune.beatsPerBar;
  planO.rhythm = {a0, a1, rng.Pick(book.busy),
                  tune.beatsPerBar == 3 ? "x..........." : "x..............."};
  planO.source = {100, -1, -1, -1};
  planO.cadence = "---f";
  planO.startIdx = melA.front().idx;
  planO.peakIdx = 6;
  planO.peakAt = 0.3;
  planO.endIdx = 0;
  const std::vector<MelNote> melO = PhraseWriter(planO, spansOutro, rng).Write(nullptr, 0, &melA);

  // Lay the sections end to end.
  std::vector<Section> sections;
  int64_t at = 0;
  for (Part part : FormOf(tune.bars)) {
    Section s{part, at, BarsOf(part), tune.key, {}, {}, {}};
    switch (part) {
      case Part::kIntro:
        s.chords = spansIntro;
        break;
      case Part::kA:
        s.chords = spansA, s.melody = melA;
        break;
      case Part::kA2:
        s.chords = spansA, s.melody = melA2;
        break;
      case Part::kA3:
        s.chords = spansA, s.melody = melA3;
        s.key.tonic = Mod(tune.key.tonic + tune.lift, 12);
        break;
      case Part::kB:
        s.chords = spansB, s.melody = melB;
        break;
      case Part::kB2:
        s.chords = spansB, s.melody = melB2;
        break;
      case Part::kC:
        s.chords = spansC, s.counter = melC;
        break;
      case Part::kOutro:
        s.chords = spansOutro, s.melody = melO;
        s.key.tonic = Mod(tune.key.tonic + tune.lift, 12);
        break;
    }
    // A lifted key keeps the melody near its old register.
    if (s.key.tonic != tune.key.tonic && s.key.tonic < tune.key.tonic) s.key.tonic += 12;
    sections.push_back(std::move(s));
    at += BarsOf(part) * barTicks;
  }
  const int totalBars = static_cast<int>(at / barTicks);
  if (totalBars != tune.bars) Fail(std::string(tune.file) + ": form does not add up");

  Parts parts;
  Arranger arranger(tune, parts);
  for (size_t i = 0; i < sections.size(); ++i)
    arranger.Play(sections[i], i + 1 < sections.size() ? &sections[i + 1] : nullptr);

  // The conductor track: metre, key and tempo, slowing over the last two bars.
  MidiTrack conductor;
  conductor.Name(tune.title);
  conductor.Meta(0, 0x58, {static_cast<uint8_t>(tune.beatsPerBar), 2, 24, 8});
  int lastKey = -100;
  for (const Section& s : sections) {
    const Key k{Mod(s.key.tonic, 12), s.key.mode};
    const int sig = SignatureOf(k);
    if (sig != lastKey)
      conductor.Meta(s.start, 0x59,
                     {static_cast<uint8_t>(static_cast<int8_t>(sig)),
                      k.mode == Mode::kMinor ? uint8_t{1} : uint8_t{0}});
    lastKey = sig;
  }
  auto tempo = [&](int64_t tick, double bpm) {
    const uint32_t us = static_cast<uint32_t>(std::lround(60000000.0 / bpm));
    conductor.Meta(
        tick, 0x51,
        {static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8), static_cast<uint8_t>(us)});
  };
  tempo(0, tune.bpm);
  const int64_t ritStart = at - 2 * barTicks;
  const int ritBeats = 2 * tune.beatsPerBar;
  for (int b = 1; b <= ritBeats; ++b)
    tempo(ritStart + (b - 1) * kPpq, tune.bpm * (1.0 - 0.28 * b / ritBeats));

  // Everything else, with the swing put in.
  std::vector<MidiTrack> tracks(6);
  tracks[0] = std::move(conductor);
  struct Setup {
    const char* name;
    int channel, program, volume, pan, reverb;
    const std::vector<MidiNote>* notes;
  };
  const Setup setups[] = {
      {"Melody", kLeadCh, tune.lead, 125, 64, 48, &parts.lead},
      {"Bass", kBassCh, tune.bass, 127, 64, 20, &parts.bass},
      {"Chords", kCompCh, tune.comp, 98, 40, 60, &parts.comp},
      {"Arpeggio", kArpCh, tune.arp, 90, 88, 55, &parts.arp},
      {"Drums", kDrumCh, 0, 120, 64, 36, &parts.drums},
  };
  int64_t lastTick = 0;
  for (size_t i = 0; i < std::size(setups); ++i) {
    const Setup& setup = setups[i];
    MidiTrack& track = tracks[i + 1];
    track.Name(setup.name);
    if (setup.channel != kDrumCh) track.Program(0, setup.channel, setup.program);
    track.Control(0, setup.channel, 7,
                  static_cast<int>(std::lround(setup.volume * std::pow(10.0, tune.trimDb / 40.0))));
    track.Control(0, setup.channel, 10, setup.pan);
    track.Control(0, setup.channel, 91, setup.reverb);
    for (MidiNote n : *setup.notes) {
      const int64_t end = Swung(n.tick + n.len, tune.swing);
      n.tick = Swung(n.tick, tune.swing);
      n.len = end - n.tick;
      track.Add(n);
    }
    lastTick = std::max(lastTick, track.LastTick());
  }
  // Let the last chord ring before the end.
  const int64_t endTick = std::max(lastTick, at) + kPpq;

  Composed result;
  result.bytes = EncodeMidi(tracks, endTick);
  result.bars = totalBars;
  // Length from the tempo map.
  double seconds = 0;
  double bpm = tune.bpm;
  int64_t from = 0;
  for (int b = 1; b <= ritBeats; ++b) {
    const int64_t tick = ritStart + (b - 1) * kPpq;
    seconds += static_cast<double>(tick - from) / kPpq * 60.0 / bpm;
    from = tick;
    bpm = tune.bpm * (1.0 - 0.28 * b / ritBeats);
  }
  seconds += static_cast<double>(endTick - from) / kPpq * 60.0 / bpm;
  result.seconds = seconds;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-sounds OUTDIR\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) Fail("cannot create " + dir.string());

  const struct {
    const char* name;
    std::vector<double> samples;
  } effects[] = {{"gulp.wav", MakeGulp(kWaveRate)}, {"explosion.wav", MakeExplosion(kWaveRate)}};
  for (const auto& e : effects) {
    if (!WriteFile(dir / e.name, EncodeWav(e.samples, kWaveRate)))
      Fail("cannot write " + std::string(e.name));
    std::cout << e.name << ": " << static_cast<double>(e.samples.size()) / kWaveRate << " s\n";
  }
  for (const TuneDesc& tune : Tunes()) {
    const Composed c = Compose(tune);
    if (c.seconds < 60.0 || c.seconds > 120.0)
      Fail(std::string(tune.file) + " lasts " + std::to_string(c.seconds) + " s");
    if (!WriteFile(dir / tune.file, c.bytes)) Fail(std::string("cannot write ") + tune.file);
    std::cout << tune.file << ": \"" << tune.title << "\", " << tune.bpm << " bpm, " << c.bars
              << " bars, " << c.seconds << " s\n";
  }
  return 0;
}
