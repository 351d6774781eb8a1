#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bf {

/// Deterministic white noise for the synthesiser (xorshift32), so that every start-up makes the
/// same sounds and the run's own random sequence is left alone.
struct SynthNoise {
    uint32_t state = 0x9E3779B9u;

    explicit SynthNoise(uint32_t seed = 0x9E3779B9u) : state(seed != 0 ? seed : 0x9E3779B9u) {}
    /// Next raw 32 bits.
    uint32_t bits() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    /// A value in [-1, 1).
    float next() { return static_cast<float>(bits() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
    /// A value in [0, 1).
    float uniform() { return static_cast<float>(bits() >> 8) * (1.0f / 16777216.0f); }
    /// An integer in [lo, hi) (lo when hi <= lo).
    int range(int lo, int hi) { return hi <= lo ? lo : lo + static_cast<int>(bits() % static_cast<uint32_t>(hi - lo)); }
};

/// The sound of one synthesiser instrument: oscillator mix, envelope, filter, pitch movement.
struct SynthPatch {
    // Oscillator levels (any mix).
    float sine = 0.0f;
    float saw = 0.0f;
    float square = 0.0f;
    float triangle = 0.0f;
    float noise = 0.0f;
    /// Pulse width of the square, 0..1.
    float pulseWidth = 0.5f;
    /// A second saw/square detuned by this many cents (0: none).
    float detuneCents = 0.0f;
    /// Frequency modulation of the sine: modulator at freq * fmRatio, index decaying with fmDecay seconds.
    float fmRatio = 0.0f;
    float fmIndex = 0.0f;
    float fmDecay = 0.3f;
    // Amplitude envelope: linear attack, exponential decay towards sustain (time constants in seconds),
    // exponential release after the gate.
    float attack = 0.005f;
    float decay = 0.2f;
    float sustain = 0.7f;
    float release = 0.08f;
    /// Two-pole low-pass cutoff in Hz, plus cutoffEnv Hz at the note's start decaying with cutoffDecay.
    float cutoff = 20000.0f;
    float cutoffEnv = 0.0f;
    float cutoffDecay = 0.2f;
    /// One-pole high-pass cutoff in Hz (0: off).
    float highpass = 0.0f;
    /// Vibrato rate in Hz and depth as a frequency ratio (0.01 is about a sixth of a semitone).
    float vibratoRate = 0.0f;
    float vibratoDepth = 0.0f;
    /// Seconds before the vibrato starts.
    float vibratoDelay = 0.0f;
    /// The pitch starts at glideRatio times the note's frequency and slides to it (time constant glideTime).
    float glideRatio = 1.0f;
    float glideTime = 0.05f;
    /// Overall level.
    float gain = 1.0f;
};

/// One note to render.
struct SynthNote {
    /// Start and gate length in seconds (the release rings on after the gate).
    double start = 0.0;
    double gate = 0.1;
    /// Frequency in Hz.
    float frequency = 440.0f;
    /// Level 0..1.
    float velocity = 1.0f;
    /// Stereo position -1 (left) .. 1 (right); ignored on a mono bus.
    float pan = 0.0f;
};

/// Where notes are mixed: mono or stereo float buffers. A wrapping bus folds anything that rings past
/// its end back onto its start, so that a music loop joins without a seam.
struct SynthBus {
    int sampleRate = 22050;
    bool stereo = false;
    bool wrap = false;
    std::vector<float> left;
    std::vector<float> right;

    SynthBus() = default;
    SynthBus(int rate, size_t frames, bool isStereo, bool wraps) { reset(rate, frames, isStereo, wraps); }
    /// Makes the bus silent with a new shape, keeping its memory for reuse.
    void reset(int rate, size_t frames, bool isStereo, bool wraps) {
        sampleRate = rate;
        stereo = isStereo;
        wrap = wraps;
        left.assign(frames, 0.0f);
        right.assign(isStereo ? frames : 0, 0.0f);
    }
    /// Number of frames.
    size_t frames() const { return left.size(); }
};

/// Renders single synthesiser notes into a bus.
class SynthVoice {
public:
    /// Mixes one note of a patch into the bus; the noise generator feeds the patch's noise.
    static void render(SynthBus& bus, const SynthPatch& patch, const SynthNote& note, SynthNoise& noise);
    /// The frequency of a MIDI note number (69 is A4 at 440 Hz).
    static float midiToFrequency(float midi);
    /// A sine of a phase in cycles, from a table (fast, accurate to about 1e-5).
    static float sine(double phase);
};

}  // namespace bf
