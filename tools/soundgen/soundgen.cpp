// soundgen: synthesises the game's clips as 16-bit mono WAV files: the short
// effects at 44.1 kHz, and one seamless music loop per environment at 22.05 kHz
// (music has nothing above 8 kHz worth the doubled size).
//
//   soundgen <output-folder>
//
// Every clip opens with a stretch of silence: the game starts playback 0.05-0.1 s
// into a clip (coin at 0.1 s, boost at 0.07 s, the others at 0.05 s), so each attack
// begins just after the offset it is played from, with a short ramp so that neither
// a full play nor an offset play clicks. Peaks are normalised to -6 dBFS and the last
// 10 ms fade to zero. Music loops start at once, are normalised to -12 dBFS (they
// sit under every effect) and wrap their note tails around, so the last sample
// flows into the first with no gap or click. Output is deterministic: the noise comes from a fixed seed.
// Standard library only, so it builds anywhere: g++ -std=c++20 -O2 soundgen.cpp -o soundgen

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

int kRate = 44100;  // samples per second of the clip being made (music switches it)
constexpr double kPi = 3.14159265358979323846;
constexpr double kPeak = 0.5012;      // -6 dBFS
constexpr double kMusicPeak = 0.2512; // -12 dBFS
constexpr int kEffectRate = 44100;
constexpr int kMusicRate = 22050;
constexpr double kEndFade = 0.010;    // seconds of fade-out at the end of every clip

using Signal = std::vector<double>;

int At(double seconds) { return int(std::lround(seconds * kRate)); }

// Deterministic white noise in -1..1 (xorshift32).
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed) {}
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483647.5 - 1.0;
    }
    double Range(double a, double b) { return a + (b - a) * (Next() * 0.5 + 0.5); }
};

// Attack-then-exponential-decay envelope; the attack is a raised cosine so the
// onset has no corner. `t` is seconds since the note started.
double Env(double t, double attack, double decayTau) {
    if (t < 0) return 0;
    double rise = t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0;
    double fall = t < attack ? 1.0 : std::exp(-(t - attack) / decayTau);
    return rise * fall;
}

// Adds a tone whose frequency (Hz) may change over time. Partials are
// {multiple of the fundamental, relative level}.
void AddTone(Signal& s, double start, double length, double amp, double attack, double decayTau,
             const std::function<double(double)>& freqAt, const std::vector<std::pair<double, double>>& partials) {
    int first = At(start), count = At(length);
    std::vector<double> phase(partials.size(), 0.0);
    for (int i = 0; i < count && first + i < int(s.size()); ++i) {
        double t = double(i) / kRate;
        double f = freqAt(t);
        double v = 0;
        for (std::size_t p = 0; p < partials.size(); ++p) {
            phase[p] += 2 * kPi * f * partials[p].first / kRate;
            v += partials[p].second * std::sin(phase[p]);
        }
        // End each note with a 5 ms fade so a cut-off tail never clicks.
        double tail = std::min(1.0, (length - t) / 0.005);
        s[std::size_t(first + i)] += amp * Env(t, attack, decayTau) * tail * v;
    }
}

void AddNote(Signal& s, double start, double length, double amp, double hz, double attack, double decayTau,
             const std::vector<std::pair<double, double>>& partials = {{1, 1}}) {
    AddTone(s, start, length, amp, attack, decayTau, [hz](double) { return hz; }, partials);
}

// Adds band-passed noise (state-variable filter) with a centre frequency and
// an envelope that may both change over time.
void AddNoise(Signal& s, Noise& rng, double start, double length, double q,
              const std::function<double(double)>& centreAt, const std::function<double(double)>& envAt) {
    int first = At(start), count = At(length);
    double low = 0, band = 0;
    for (int i = 0; i < count && first + i < int(s.size()); ++i) {
        double t = double(i) / kRate;
        double f = 2 * std::sin(kPi * std::min(centreAt(t), kRate / 6.0) / kRate);
        double high = rng.Next() - low - band / q;
        band += f * high;
        low += f * band;
        s[std::size_t(first + i)] += envAt(t) * band;
    }
}

// Scales to the target peak and fades the end to silence.
void FinishClip(Signal& s) {
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (double& v : s) v *= kPeak / peak;
    int fade = At(kEndFade);
    for (int i = 0; i < fade && i < int(s.size()); ++i) {
        double k = 0.5 - 0.5 * std::cos(kPi * double(i) / fade);
        s[s.size() - 1 - std::size_t(i)] *= k;
    }
}

const std::vector<std::pair<double, double>> kBell = {{1, 1}, {2, 0.35}, {3, 0.12}, {4.2, 0.06}};
const std::vector<std::pair<double, double>> kSoftSquare = {{1, 1}, {3, 0.22}, {5, 0.08}};

// Coin: bright two-note chime, B5 then E6, attack at 0.105 s (played from 0.1 s).
Signal Coin() {
    Signal s(std::size_t(At(0.46)), 0.0);
    AddNote(s, 0.105, 0.12, 0.8, 987.77, 0.002, 0.05, kBell);
    AddNote(s, 0.175, 0.285, 1.0, 1318.51, 0.002, 0.09, kBell);
    return s;
}

// Button: soft tick, a short damped body with a little filtered click.
Signal Button() {
    Signal s(std::size_t(At(0.16)), 0.0);
    Noise rng(11);
    AddNote(s, 0.06, 0.06, 0.7, 1650, 0.002, 0.008);
    AddNote(s, 0.06, 0.09, 0.5, 620, 0.002, 0.016);
    AddNoise(s, rng, 0.06, 0.03, 1.5, [](double) { return 3200.0; },
             [](double t) { return 0.4 * Env(t, 0.002, 0.003); });
    return s;
}

// Upgrade: quick rising arpeggio C5 E5 G5 C6.
Signal Upgrade() {
    Signal s(std::size_t(At(0.47)), 0.0);
    const double notes[] = {523.25, 659.26, 783.99, 1046.50};
    for (int i = 0; i < 4; ++i) {
        double start = 0.06 + 0.055 * i;
        bool last = i == 3;
        AddNote(s, start, last ? 0.47 - start : 0.16, last ? 1.0 : 0.8, notes[i], 0.003, last ? 0.12 : 0.06,
                kSoftSquare);
    }
    return s;
}

// Boost: noise whoosh sweeping up through the band, swelling and fading.
Signal Boost() {
    Signal s(std::size_t(At(0.58)), 0.0);
    Noise rng(23);
    double start = 0.075;  // played from 0.07 s
    double length = 0.58 - start;
    AddNoise(s, rng, start, length, 2.2,
             [](double t) { return 350.0 * std::pow(8.0, std::min(t / 0.3, 1.0)) * (t > 0.3 ? 1.0 - 0.25 * (t - 0.3) : 1.0); },
             [length](double t) {
                 double swell = t < 0.12 ? 0.5 - 0.5 * std::cos(kPi * t / 0.12) : 1.0;
                 double fade = t < 0.15 ? 1.0 : std::exp(-(t - 0.15) / 0.11);
                 double tail = std::min(1.0, (length - t) / 0.03);
                 return swell * fade * tail;
             });
    return s;
}

// Knock: punchy thud, a pitch-dropping body with a click on top.
Signal Knock() {
    Signal s(std::size_t(At(0.36)), 0.0);
    Noise rng(37);
    AddTone(s, 0.06, 0.3, 1.0, 0.002, 0.07, [](double t) { return 55.0 + 130.0 * std::exp(-t / 0.04); },
            {{1, 1}, {2, 0.25}});
    AddNote(s, 0.06, 0.08, 0.35, 420, 0.001, 0.02);
    AddNoise(s, rng, 0.06, 0.04, 0.9, [](double) { return 1800.0; },
             [](double t) { return 0.8 * Env(t, 0.001, 0.006); });
    return s;
}

// Jump: springy rising sweep with a wobble.
Signal Jump() {
    Signal s(std::size_t(At(0.30)), 0.0);
    AddTone(s, 0.06, 0.24, 1.0, 0.004, 0.09,
            [](double t) { return (260.0 + 560.0 * std::min(t / 0.16, 1.0)) * (1.0 + 0.07 * std::sin(2 * kPi * 17 * t)); },
            {{1, 1}, {2, 0.2}});
    return s;
}

// Land: soft low thump with a short scuff.
Signal Land() {
    Signal s(std::size_t(At(0.28)), 0.0);
    Noise rng(41);
    AddTone(s, 0.06, 0.22, 1.0, 0.003, 0.06, [](double t) { return 45.0 + 80.0 * std::exp(-t / 0.05); },
            {{1, 1}, {2, 0.15}});
    AddNoise(s, rng, 0.06, 0.12, 0.7, [](double) { return 900.0; },
             [](double t) { return 0.5 * Env(t, 0.003, 0.035); });
    return s;
}

// Confetti: a soft pop followed by a spray of short high sparkles.
Signal Confetti() {
    Signal s(std::size_t(At(0.45)), 0.0);
    Noise rng(53);
    AddNoise(s, rng, 0.06, 0.1, 1.2, [](double) { return 2500.0; },
             [](double t) { return 0.7 * Env(t, 0.002, 0.02); });
    for (int i = 0; i < 18; ++i) {
        double start = 0.07 + 0.28 * std::pow(rng.Range(0, 1), 1.6);  // denser at the start
        double hz = rng.Range(2600, 6200);
        AddNote(s, start, 0.05, rng.Range(0.25, 0.5), hz, 0.0015, 0.015);
    }
    return s;
}

// Chest: a wooden knock, then a rolled, shimmering G major chord.
Signal Chest() {
    Signal s(std::size_t(At(0.48)), 0.0);
    Noise rng(67);
    AddNote(s, 0.06, 0.1, 0.8, 210, 0.002, 0.03, {{1, 1}, {2.3, 0.3}});
    AddNoise(s, rng, 0.06, 0.05, 1.0, [](double) { return 1200.0; },
             [](double t) { return 0.6 * Env(t, 0.001, 0.008); });
    const double chord[] = {783.99, 987.77, 1174.66, 1567.98};
    for (int i = 0; i < 4; ++i) {
        double start = 0.11 + 0.03 * i;
        AddTone(s, start, 0.48 - start, 0.55, 0.004, 0.12,
                [hz = chord[i]](double t) { return hz * (1.0 + 0.004 * std::sin(2 * kPi * 6 * t)); }, kBell);
    }
    return s;
}

// Finish line: a quick bright fanfare, G5 C6 E6 rising into a held G6 with its fifth below.
Signal Finish() {
    Signal s(std::size_t(At(0.49)), 0.0);
    const double notes[] = {783.99, 1046.50, 1318.51};
    for (int i = 0; i < 3; ++i) AddNote(s, 0.06 + 0.05 * i, 0.12, 0.75, notes[i], 0.002, 0.05, kSoftSquare);
    AddNote(s, 0.21, 0.28, 1.0, 1567.98, 0.003, 0.14, kSoftSquare);
    AddNote(s, 0.21, 0.28, 0.6, 1046.50, 0.003, 0.14, kBell);
    return s;
}

// Launch off the barrier: a springy boing sweeping up under a rising whoosh.
Signal Launch() {
    Signal s(std::size_t(At(0.48)), 0.0);
    Noise rng(71);
    AddTone(s, 0.06, 0.4, 1.0, 0.003, 0.14,
            [](double t) { return (140.0 + 700.0 * std::min(t / 0.22, 1.0)) * (1.0 + 0.09 * std::sin(2 * kPi * 23 * t)); },
            {{1, 1}, {2, 0.3}, {3, 0.1}});
    AddNoise(s, rng, 0.06, 0.4, 2.0, [](double t) { return 500.0 * std::pow(6.0, std::min(t / 0.3, 1.0)); },
             [](double t) { return 0.9 * Env(t, 0.08, 0.12); });
    return s;
}

// End-of-level reward: "ta-da", a short pickup then a bright C major chord with coin sparkle on top.
Signal Reward() {
    Signal s(std::size_t(At(0.49)), 0.0);
    AddNote(s, 0.06, 0.08, 0.7, 783.99, 0.002, 0.04, kSoftSquare);
    const double chord[] = {523.25, 659.26, 783.99, 1046.50};
    for (double hz : chord) AddNote(s, 0.13, 0.36, 0.5, hz, 0.003, 0.16, kSoftSquare);
    AddNote(s, 0.16, 0.2, 0.35, 2093.0, 0.002, 0.05, kBell);
    AddNote(s, 0.22, 0.27, 0.35, 2637.0, 0.002, 0.07, kBell);
    return s;
}

// ---- Music loops ------------------------------------------------------------

// One environment's loop: four bars of four beats, one chord per bar. A plucked
// eighth-note arpeggio over the chord, a bass note on beats 1 and 3, a soft
// kick on 1 and 3 and a hat on the off-beats; a short lead phrase in the last
// two bars gives the loop a shape.
struct MusicStyle {
    double bpm;
    std::vector<std::vector<double>> chords;  // Hz of each bar's chord tones, low to high
    std::vector<std::pair<double, double>> pluck;  // partials of the arpeggio voice
    double pluckDecay;                         // seconds
    std::vector<double> lead;                  // Hz per beat of bars 3-4, 0 = rest
    double hat;                                // level of the off-beat hat, 0..1
};

Signal Music(const MusicStyle& m, uint32_t seed) {
    const double beat = 60.0 / m.bpm;
    const double loop = 16 * beat;
    const double tail = 1.0;  // seconds of note tails rendered past the end, then wrapped to the start
    Signal s(std::size_t(At(loop + tail)), 0.0);
    Noise rng(seed);
    for (int bar = 0; bar < 4; ++bar) {
        const std::vector<double>& chord = m.chords[std::size_t(bar) % m.chords.size()];
        for (int e = 0; e < 8; ++e) {  // eighth notes
            double t = (bar * 4 + e * 0.5) * beat;
            const int order[] = {0, 1, 2, 1, 2, 3, 2, 1};
            double hz = chord[std::size_t(order[e]) % chord.size()] * 2;
            AddNote(s, t, beat * 1.5, e % 2 == 0 ? 0.5 : 0.38, hz, 0.004, m.pluckDecay, m.pluck);
        }
        for (int b = 0; b < 4; b += 2) {
            double t = (bar * 4 + b) * beat;
            AddNote(s, t, beat * 1.8, 0.9, chord[0] / 2, 0.01, beat * 0.7, {{1, 1}, {2, 0.3}});
            AddTone(s, t, 0.2, 0.9, 0.002, 0.05, [](double x) { return 50.0 + 90.0 * std::exp(-x / 0.03); }, {{1, 1}});
        }
        for (int b = 0; b < 4 && m.hat > 0; ++b) {
            double t = (bar * 4 + b + 0.5) * beat;
            AddNoise(s, rng, t, 0.06, 1.5, [](double) { return 7000.0; },
                     [h = m.hat](double x) { return h * Env(x, 0.001, 0.012); });
        }
    }
    for (std::size_t i = 0; i < m.lead.size(); ++i)
        if (m.lead[i] > 0)
            AddNote(s, (8 + double(i)) * beat, beat * 0.95, 0.55, m.lead[i], 0.01, beat * 0.6, kBell);
    // Wrap: whatever rang past the end sounds over the loop's start.
    std::size_t n = std::size_t(At(loop));
    for (std::size_t i = n; i < s.size(); ++i) s[i - n] += s[i];
    s.resize(n);
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (double& v : s) v *= kMusicPeak / peak;
    return s;
}

// Note frequencies (Hz) used by the loops.
constexpr double C3 = 130.81, D3 = 146.83, E3 = 164.81, F3 = 174.61, G3 = 196.00, A3 = 220.00, Bb3 = 233.08,
                 B3 = 246.94, C4 = 261.63, D4 = 293.66, E4 = 329.63, F4 = 349.23, G4 = 392.00, A4 = 440.00,
                 Bb4 = 466.16, C5 = 523.25, D5 = 587.33, E5 = 659.26, F5 = 698.46, G5 = 783.99, A5 = 880.00;

// City: sunny major pop, C G Am F at 120 beats a minute.
Signal MusicCity() {
    return Music({120, {{C3, E3, G3, C4}, {G3, B3, D4, G4}, {A3, C4, E4, A4}, {F3, A3, C4, F4}}, kBell, 0.09,
                  {E5, G5, A5, G5, E5, D5, C5, 0}, 0.35}, 101);
}
// Desert: dusty minor with a flat second, Dm Bb C Dm at 108, a twangy pluck.
Signal MusicDesert() {
    return Music({108, {{D3, F3, A3, D4}, {Bb3, D4, F4, Bb4}, {C3, E3, G3, C4}, {D3, F3, A3, D4}},
                  {{1, 1}, {2, 0.5}, {3, 0.35}, {5, 0.12}}, 0.12, {A4, 0, D5, C5, Bb4, A4, 0, 0}, 0.25}, 103);
}
// Snow: calm celesta, F C Dm Bb at 96, almost no hat.
Signal MusicSnow() {
    return Music({96, {{F3, A3, C4, F4}, {C3, E3, G3, C4}, {D3, F3, A3, D4}, {Bb3 / 2, D3, F3, Bb3}},
                  {{1, 1}, {4, 0.25}, {7, 0.05}}, 0.2, {C5, 0, A4, F4, G4, 0, 0, 0}, 0.08}, 107);
}
// Neon night: driving synth minor, Am F C G at 124, soft-square pluck and busy hats.
Signal MusicNeon() {
    return Music({124, {{A3, C4, E4, A4}, {F3, A3, C4, F4}, {C3, E3, G3, C4}, {G3, B3, D4, G4}}, kSoftSquare, 0.07,
                  {E5, E5, D5, C5, D5, 0, B3 * 2, 0}, 0.5}, 109);
}
// Candy: bouncy, G Em C D at 128 in a bright square voice.
Signal MusicCandy() {
    const double G2 = 98.0, Fs3 = 185.00;
    return Music({128, {{G2 * 2, B3, D4, G4}, {E3, G3, B3, E4}, {C3, E3, G3, C4}, {D3, Fs3, A3, D4}},
                  kSoftSquare, 0.06, {D5, G5, 0, G5, A5, G5, E5, D5}, 0.3}, 113);
}

void Put16(std::FILE* f, uint16_t v) {
    unsigned char b[2] = {uint8_t(v & 0xFF), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

void Put32(std::FILE* f, uint32_t v) {
    unsigned char b[4] = {uint8_t(v & 0xFF), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

bool WriteWav(const std::string& path, const Signal& s) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    uint32_t dataBytes = uint32_t(s.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    Put32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);
    Put16(f, 1);         // PCM
    Put16(f, 1);         // mono
    Put32(f, uint32_t(kRate));
    Put32(f, uint32_t(kRate * 2));  // bytes per second
    Put16(f, 2);         // bytes per frame
    Put16(f, 16);        // bits per sample
    std::fwrite("data", 1, 4, f);
    Put32(f, dataBytes);
    for (double v : s) Put16(f, uint16_t(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0))));
    bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

// Time of the first sample within 20 dB of the peak: where the clip is heard to start.
double Onset(const Signal& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s[i]) >= kPeak * 0.1) return double(i) / kRate;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <output-folder>\n");
        return 2;
    }
    std::string dir = argv[1];
    struct Clip {
        const char* name;
        Signal (*make)();
    } clips[] = {
        {"coin", Coin},   {"button", Button}, {"upgrade", Upgrade},   {"boost", Boost},  {"knock", Knock},
        {"jump", Jump},   {"land", Land},     {"confetti", Confetti}, {"chest", Chest},  {"finish", Finish},
        {"launch", Launch}, {"reward", Reward},
    };
    for (const Clip& c : clips) {
        kRate = kEffectRate;
        Signal s = c.make();
        FinishClip(s);
        std::string path = dir + "/" + c.name + ".wav";
        if (!WriteWav(path, s)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-9s %.3f s  onset %.3f s\n", c.name, double(s.size()) / kRate, Onset(s));
    }
    const Clip loops[] = {{"music_city", MusicCity}, {"music_desert", MusicDesert}, {"music_snow", MusicSnow},
                          {"music_neon", MusicNeon}, {"music_candy", MusicCandy}};
    for (const Clip& c : loops) {
        kRate = kMusicRate;
        Signal s = c.make();
        std::string path = dir + "/" + c.name + ".wav";
        if (!WriteWav(path, s)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-12s %.3f s loop\n", c.name, double(s.size()) / kRate);
    }
    return 0;
}
