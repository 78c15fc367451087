// soundgen: synthesises the game's interface clips as 16-bit mono 44.1 kHz WAV files.
//
//   soundgen <output-folder>
//
// Every clip opens with a stretch of silence: the game starts playback 0.05-0.1 s
// into a clip (coin at 0.1 s, boost at 0.07 s, the others at 0.05 s), so each attack
// begins just after the offset it is played from, with a short ramp so that neither
// a full play nor an offset play clicks. Peaks are normalised to -6 dBFS and the last
// 10 ms fade to zero. Output is deterministic: the noise comes from a fixed seed.
// Standard library only, so it builds anywhere: g++ -std=c++20 -O2 soundgen.cpp -o soundgen

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kPeak = 0.5012;      // -6 dBFS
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
void Finish(Signal& s) {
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
    Put32(f, kRate);
    Put32(f, kRate * 2);  // bytes per second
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
        {"jump", Jump},   {"land", Land},     {"confetti", Confetti}, {"chest", Chest},
    };
    for (const Clip& c : clips) {
        Signal s = c.make();
        Finish(s);
        std::string path = dir + "/" + c.name + ".wav";
        if (!WriteWav(path, s)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-9s %.3f s  onset %.3f s\n", c.name, double(s.size()) / kRate, Onset(s));
    }
    return 0;
}
