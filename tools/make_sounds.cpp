// Synthesizes Zumbly's fourteen system sounds as 16-bit mono WAV files.
// Run at build time: make_sounds <output folder>. Deterministic output.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Samples per second; every duration becomes a sample count through it, and the WAV header gives
// it as the file's rate.
constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTau = 2.0 * kPi;

using Samples = std::vector<double>;

// The length is truncated to whole samples: 0.14 s gives 0.14 × 44100 = 6174 zeros.
Samples silence(double seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0.0); }
double timeOf(size_t i) { return static_cast<double>(i) / kRate; }

// Smooth start and end so no sound clicks.
double attackDecay(double t, double attack, double decayRate)
{
    // The gain rises along a quarter sine from 0 to 1 over `attack`, then falls exponentially from
    // that point on. With decayRate 38 it halves about every ln 2 / 38 ≈ 18 ms.
    const double a = t < attack ? std::sin(0.5 * kPi * t / attack) : 1.0;
    return a * std::exp(-decayRate * std::max(0.0, t - attack));
}

// Adds a decaying sine partial starting at `start`.
void addTone(Samples& s, double start, double freq, double amp, double decayRate, double attack = 0.004)
{
    // The phase starts at zero at `start` and steps by a fixed amount per sample, so the partial
    // begins at zero. It is added onto what is already in `s`, so partials sum and may exceed 1
    // until writeWav scales them.
    double phase = 0.0;
    for (size_t i = static_cast<size_t>(start * kRate); i < s.size(); ++i) {
        const double t = timeOf(i) - start;
        s[i] += amp * attackDecay(t, attack, decayRate) * std::sin(phase);
        phase += kTau * freq / kRate;
    }
}

// A fixed little noise source (linear congruential), so builds are identical.
struct Noise {
    // A fixed seed, with unsigned arithmetic wrapping modulo 2^32, gives the same sequence on
    // every run.
    uint32_t state = 0x2545F491u;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits, 0 to 2^24−1, are divided by 2^24 and mapped to [-1, 1).
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }
};

// Two-pole resonant band-pass (constant peak gain).
struct BandPass {
    double b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // These are biquad band-pass coefficients with unit gain at `freq`; the b1 term is zero, so it
    // is left out. Retuning keeps the x/y history, so blow() can sweep the centre every sample
    // without a jump.
    void tune(double freq, double q)
    {
        const double w = kTau * freq / kRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0 * std::cos(w) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double run(double x)
    {
        // Direct-form difference equation, then the one-sample history shifts.
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Harmonic tone whose harmonics are shaped by a formant at `formant` Hz.
double voiced(double phase, double formant, double f0, int harmonics)
{
    double v = 0.0;
    for (int k = 1; k <= harmonics; ++k) {
        // `d` is the harmonic's distance from the formant in 350 Hz units, and the Gaussian bump
        // lifts harmonics near it. In purr (f0 62, formant 260), harmonic 4 at 248 Hz has d ≈
        // −0.03, so it gets nearly the full bump.
        const double d = (k * f0 - formant) / 350.0;
        v += (0.6 / k + std::exp(-d * d)) * std::sin(k * phase);
    }
    return v;
}

Samples pop()
{
    Samples s = silence(0.14);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        // The pitch glides down from 1220 Hz at t = 0 toward 320 Hz.
        const double f = 320.0 + 900.0 * std::exp(-t * 45.0);
        s[i] = attackDecay(t, 0.002, 38.0) * (std::sin(phase) + 0.15 * std::sin(2.0 * phase));
        phase += kTau * f / kRate;
    }
    return s;
}

Samples purr()
{
    Samples s = silence(0.95);
    Noise noise;
    BandPass low;
    low.tune(180.0, 0.8);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        // A 24 Hz pulse in [0, 1]; squaring it sharpens the peaks.
        const double flutter = std::pow(0.5 + 0.5 * std::sin(kTau * 24.0 * t), 2.0);
        // A half sine over the full 0.95 s, zero at both ends.
        const double breath = std::sin(kPi * t / 0.95);
        const double body = voiced(phase, 260.0, 62.0, 8) * 0.35 + low.run(noise.next()) * 1.6;
        s[i] = breath * (0.25 + 0.75 * flutter) * body;
        phase += kTau * 62.0 / kRate;
    }
    return s;
}

Samples tink()
{
    Samples s = silence(0.3);
    addTone(s, 0.0, 3520.0, 1.0, 22.0, 0.001);
    addTone(s, 0.0, 5330.0, 0.35, 35.0, 0.001);
    addTone(s, 0.0, 1760.0, 0.2, 30.0, 0.001);
    return s;
}

Samples bottle()
{
    Samples s = silence(0.5);
    Noise noise;
    BandPass breath;
    breath.tune(392.0, 6.0);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        const double env = attackDecay(t, 0.05, 7.0);
        const double f = 392.0 * (1.0 + 0.004 * std::sin(kTau * 5.5 * t));
        s[i] = env * (std::sin(phase) + 0.1 * std::sin(2.0 * phase) + 1.5 * breath.run(noise.next()));
        phase += kTau * f / kRate;
    }
    return s;
}

Samples funk()
{
    Samples s = silence(0.42);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        // Two notes: the envelope and formant restart at 0.14 s, while the phase runs on, so the
        // pitch change does not jump the waveform.
        const bool second = t >= 0.14;
        const double local = second ? t - 0.14 : t;
        const double f0 = second ? 164.8 : 220.0;
        const double formant = 1600.0 * std::exp(-local * 9.0) + 350.0;
        s[i] = attackDecay(local, 0.006, second ? 7.0 : 4.0) * voiced(phase, formant, f0, 14) * 0.4;
        phase += kTau * f0 / kRate;
    }
    return s;
}

Samples glass()
{
    Samples s = silence(1.1);
    const double f = 1568.0;
    addTone(s, 0.0, f, 1.0, 4.0, 0.002);
    addTone(s, 0.0, f * 2.0, 0.25, 6.0, 0.002);
    addTone(s, 0.0, f * 2.76, 0.4, 7.5, 0.002);
    addTone(s, 0.0, f * 5.4, 0.15, 11.0, 0.002);
    return s;
}

Samples hero()
{
    Samples s = silence(1.0);
    // Four notes 0.1 s apart; the last one gets the slower decay so it rings out.
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int n = 0; n < 4; ++n) {
        const double start = 0.1 * n;
        const double decay = n == 3 ? 3.5 : 9.0;
        addTone(s, start, notes[n], 1.0, decay, 0.008);
        addTone(s, start, notes[n] * 2.0, 0.3, decay * 1.5, 0.008);
        addTone(s, start, notes[n] * 3.0, 0.12, decay * 2.0, 0.008);
    }
    return s;
}

Samples morse()
{
    Samples s = silence(0.55);
    // Each pair is {start, end} in seconds. The gate ramps over 6 ms at both edges of a beep.
    const double beeps[][2] = {{0.0, 0.07}, {0.13, 0.2}, {0.26, 0.46}};
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        double gate = 0.0;
        for (const auto& b : beeps) {
            if (t >= b[0] && t < b[1]) {
                const double edge = std::min(t - b[0], b[1] - t);
                gate = std::min(1.0, edge / 0.006);
            }
        }
        s[i] = gate * (std::sin(phase) + 0.08 * std::sin(3.0 * phase));
        phase += kTau * 880.0 / kRate;
    }
    return s;
}

Samples ping()
{
    Samples s = silence(0.8);
    addTone(s, 0.0, 1760.0, 1.0, 6.0, 0.002);
    addTone(s, 0.0, 3520.0, 0.18, 10.0, 0.002);
    addTone(s, 0.0, 2637.0, 0.08, 12.0, 0.002);
    return s;
}

Samples frog()
{
    Samples s = silence(0.5);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        double env = 0.0;
        // Two half-sine bursts of 0.17 s each, starting at 0 and 0.24 s, with a gap between them.
        for (double start : {0.0, 0.24}) {
            const double local = t - start;
            if (local >= 0.0 && local < 0.17)
                env = std::sin(kPi * local / 0.17);
        }
        // A 32 Hz pulse is cubed so it is narrow, then lifted to a 0.35 floor.
        const double ribbit = 0.35 + 0.65 * std::pow(0.5 + 0.5 * std::sin(kTau * 32.0 * t), 3.0);
        s[i] = env * ribbit * voiced(phase, 650.0, 110.0, 12) * 0.35;
        phase += kTau * 110.0 / kRate;
    }
    return s;
}

Samples blow()
{
    Samples s = silence(0.6);
    Noise noise;
    BandPass band;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        // The centre sweeps from 600 Hz to 1500 Hz across the 0.6 s. The envelope
        // sin(π(t/0.6)^0.6) peaks where t/0.6 = 0.5^(1/0.6) ≈ 0.31, at about 0.19 s.
        band.tune(600.0 + 900.0 * t / 0.6, 2.5);
        s[i] = std::sin(kPi * std::pow(t / 0.6, 0.6)) * band.run(noise.next());
    }
    return s;
}

Samples basso()
{
    Samples s = silence(0.55);
    // Harmonics of 98 Hz: amplitude falls as 1/k^1.4, and higher ones decay faster.
    for (int k = 1; k <= 8; ++k)
        addTone(s, 0.0, 98.0 * k, 1.0 / std::pow(k, 1.4), 4.5 + k * 0.8, 0.01);
    addTone(s, 0.0, 49.0, 0.5, 5.0, 0.01);
    return s;
}

Samples sosumi()
{
    Samples s = silence(0.55);
    const double notes[][2] = {{0.0, 1318.5}, {0.13, 1046.5}};
    for (const auto& n : notes) {
        addTone(s, n[0], n[1], 1.0, 9.0, 0.002);
        addTone(s, n[0], n[1] * 4.0, 0.2, 30.0, 0.001);
        addTone(s, n[0], n[1] * 0.5, 0.15, 12.0, 0.002);
    }
    return s;
}

Samples submarine()
{
    Samples s = silence(1.3);
    for (double start : {0.0, 0.38}) {
        // The second hit, at 0.38 s, is a quieter repeat.
        const double amp = start == 0.0 ? 1.0 : 0.3;
        addTone(s, start, 587.0, amp, 3.2, 0.012);
        addTone(s, start, 1174.0, amp * 0.15, 5.0, 0.012);
    }
    return s;
}

bool writeWav(const std::string& path, Samples s)
{
    double peak = 0.0;
    for (double v : s)
        peak = std::max(peak, std::abs(v));
    // Scales the loudest sample to 0.7. An all-zero sound gets gain 0, not a division by zero.
    const double gain = peak > 0.0 ? 0.7 / peak : 0.0;
    const size_t fade = static_cast<size_t>(0.004 * kRate);
    // Fades the last 4 ms (176 samples) to silence, down to a factor of 0 on the final sample.
    for (size_t i = 0; i < fade && i < s.size(); ++i)
        s[s.size() - 1 - i] *= static_cast<double>(i) / fade;

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const auto u32 = [&](uint32_t v) {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    const auto u16 = [&](uint16_t v) {
        const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    // Two bytes per mono 16-bit sample; the RIFF size counts the 36 header bytes after it plus the
    // data.
    const uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(static_cast<uint32_t>(kRate));
    // The byte rate is rate × 2 bytes and the block align is 2, both from one 16-bit channel.
    u32(static_cast<uint32_t>(kRate) * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    for (double v : s) {
        const double clipped = std::clamp(v * gain, -1.0, 1.0);
        // Rounds to int16, then reinterprets it as uint16, so u16 writes the two's-complement
        // value low byte first.
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(clipped * 32767.0))));
    }
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    // A wrong argument count exits with 2, apart from write failures, which exit with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds <output folder>\n");
        return 2;
    }
    // Each generator is written to `<folder>/<name>.wav`.
    const std::pair<const char*, std::function<Samples()>> sounds[] = {
        {"Pop", pop},     {"Purr", purr},   {"Tink", tink},   {"Bottle", bottle}, {"Funk", funk},
        {"Glass", glass}, {"Hero", hero},   {"Morse", morse}, {"Ping", ping},     {"Frog", frog},
        {"Blow", blow},   {"Basso", basso}, {"Sosumi", sosumi}, {"Submarine", submarine},
    };
    for (const auto& [name, make] : sounds) {
        const std::string path = std::string(argv[1]) + "/" + name + ".wav";
        // The first failed write stops the run; files already written stay.
        if (!writeWav(path, make())) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
