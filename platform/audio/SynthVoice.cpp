/*
 * Turns one note and its patch into samples and adds them to a bus, so notes pile up in the
 * buffers. Work goes in blocks of 64 samples, each passing through envelope, pitch, oscillators,
 * filters and the final mix in that order. Oscillator phases, filter states and envelope levels
 * carry over from block to block; only the noise state outlives the note. The sine table is built
 * on first use and shared by every call.
 */
#include "platform/audio/SynthVoice.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bf {

namespace {

constexpr int SineTableSize = 4096;
constexpr double TwoPi = 6.283185307179586476925286766559;
// The filter follows its envelope in blocks of this many samples.
constexpr int FilterBlock = 16;

// The extra last entry repeats the start of the cycle, so interpolation can read entry i + 1
// without wrapping.
const std::array<float, SineTableSize + 1>& sineTable() {
    static const std::array<float, SineTableSize + 1> table = [] {
        std::array<float, SineTableSize + 1> t{};
        for (int i = 0; i <= SineTableSize; ++i) t[i] = static_cast<float>(std::sin(TwoPi * i / SineTableSize));
        return t;
    }();
    return table;
}

// Band-limiting correction at a waveform's jump (t: phase in cycles, dt: phase step).
inline float polyBlep(float t, float dt) {
    // Just after the jump the correction climbs from -1 to 0, and just before it from 0 to 1. A
    // saw going from -1 to 1 thus meets at 0 from both sides.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// A falling saw: its fundamental is in phase with the square's and the sine's, so mixed they add up.
inline float sawWave(float ph, float dt) { return 1.0f - 2.0f * ph + polyBlep(ph, dt); }

inline float squareWave(float ph, float dt, float pw) {
    float v = ph < pw ? 1.0f : -1.0f;
    v += polyBlep(ph, dt);
    // Shifts the phase so that the falling edge at pw lands on 0, where polyBlep() expects a jump.
    // It is subtracted because this edge goes down.
    float t = ph + (1.0f - pw);
    if (t >= 1.0f) t -= 1.0f;
    v -= polyBlep(t, dt);
    // At a width of 0.25 the plain wave averages -0.5, so the levels become 1.5 and -0.5.
    return v - (2.0f * pw - 1.0f);  // no DC, whatever the width
}

// Runs from -1 at phase 0 to 1 at phase 0.5 and back; it has no jump, so it needs no correction.
inline float triangleWave(float ph) { return 1.0f - 4.0f * std::fabs(ph - 0.5f); }

// Multiplying by this factor once per step leaves about 37% after one time constant, for example
// 4410 samples for 0.2 s at 22050 Hz. The floor of 0.1 ms keeps a zero time constant from dividing
// by zero.
inline float decayFactor(float timeConstant, float sampleRate, float samples = 1.0f) {
    return static_cast<float>(std::exp(-samples / (std::max(timeConstant, 1e-4f) * sampleRate)));
}

// Share of the new input a one-pole filter takes per sample: 1000 Hz at 22050 Hz gives about 0.25.
inline float lowPassCoefficient(float cutoff, float sampleRate) {
    return 1.0f - static_cast<float>(std::exp(-TwoPi * cutoff / sampleRate));
}

// Phases as 32-bit fractions of a cycle: they wrap by themselves and index the table with a shift.
constexpr int TableBits = 12;
static_assert(SineTableSize == 1 << TableBits);
constexpr float FracScale = 1.0f / static_cast<float>(1u << (32 - TableBits));
constexpr float PhaseScale = 1.0f / 16777216.0f;  // top 24 bits to [0, 1)

// Going through 64 bits keeps steps of a cycle or more in range, and the narrowing drops whole
// cycles: 1.25 and 0.25 both give 2^30.
inline uint32_t phaseStep(float cyclesPerSample) {
    return static_cast<uint32_t>(static_cast<int64_t>(cyclesPerSample * 4294967296.0f));
}

// 24 bits fit a float exactly, so the result cannot round up to 1.
inline float phaseToFloat(uint32_t ph) { return static_cast<float>(static_cast<int32_t>(ph >> 8)) * PhaseScale; }

// The top 12 bits pick the table entry and the low 20 bits blend it with the next.
inline float tableSine(const float* table, uint32_t ph) {
    const uint32_t i = ph >> (32 - TableBits);
    const float frac = static_cast<float>(static_cast<int32_t>(ph & ((1u << (32 - TableBits)) - 1))) * FracScale;
    return table[i] + (table[i + 1] - table[i]) * frac;
}

}  // namespace

float SynthVoice::sine(double phase) {
    // floor() also brings negative phases into the cycle: -0.25 becomes 0.75.
    const double f = phase - std::floor(phase);
    return tableSine(sineTable().data(), static_cast<uint32_t>(static_cast<uint64_t>(f * 4294967296.0)));
}

float SynthVoice::midiToFrequency(float midi) {
    return 440.0f * static_cast<float>(std::exp2((midi - 69.0f) / 12.0f));
}

// Adds to what the bus already holds, so the caller resets it beforehand. A note that returns
// early draws no noise, and the order of noisy notes decides which part of the sequence each one
// gets.
void SynthVoice::render(SynthBus& bus, const SynthPatch& patch, const SynthNote& n, SynthNoise& noise) {
    const size_t frames = bus.frames();
    if (frames == 0 || n.velocity <= 0.0f || patch.gain <= 0.0f) return;
    const SynthPatch p = patch;  // a local copy: the loop below then never reloads it
    const float sr = static_cast<float>(bus.sampleRate);
    const float nyquistLimit = 0.45f * sr;

    long startL = std::lround(n.start * sr);
    if (startL < 0) startL = 0;
    size_t pos = static_cast<size_t>(startL);
    if (bus.wrap) {
        // A start beyond the loop's end folds back: frame 1200 of a 1000-frame loop becomes 200. A
        // plain bus drops such a note instead.
        pos %= frames;
    } else if (pos >= frames) {
        return;
    }

    // At least one sample each, so that the attack slope below never divides by zero.
    const long gate = std::max(1L, std::lround(n.gate * sr));
    const long attack = std::max(1L, std::lround(p.attack * sr));
    // Eight release time constants bring the level to about 0.0003 of where the release began.
    long total = gate + std::lround(std::max(p.release, 0.001f) * 8.0f * sr);
    if (bus.wrap) total = std::min(total, static_cast<long>(frames));  // never folds onto itself
    if (!bus.wrap) total = std::min(total, static_cast<long>(frames - pos));
    const long vibratoStart = std::lround(p.vibratoDelay * sr);

    const float kDecay = decayFactor(p.decay, sr);
    const float kRelease = decayFactor(p.release, sr);
    const float kFm = decayFactor(p.fmDecay, sr);
    const float kGlide = decayFactor(p.glideTime, sr);
    const float kFilterEnv = decayFactor(p.cutoffDecay, sr, FilterBlock);
    // 1200 cents make an octave, so 12 cents give a ratio of about 1.007.
    const float detune = p.detuneCents != 0.0f ? static_cast<float>(std::exp2(p.detuneCents / 1200.0f)) : 1.0f;
    const bool twoOsc = p.detuneCents != 0.0f;
    // The filter is skipped when its cutoff lies at or above the limit and no positive envelope is
    // set.
    const bool useLowPass = p.cutoff < nyquistLimit || p.cutoffEnv > 0.0f;
    const bool useHighPass = p.highpass > 0.0f;
    const bool useVibrato = p.vibratoDepth > 0.0f;
    const bool useGlide = p.glideRatio != 1.0f;
    const float hpCoef = useHighPass ? lowPassCoefficient(std::min(p.highpass, nyquistLimit), sr) : 0.0f;
    const float pw = std::clamp(p.pulseWidth, 0.05f, 0.95f);
    const float sustain = p.sustain;
    const float fmIndex = p.fmIndex;
    const float fmRatio = p.fmRatio;
    const float sineLevel = p.sine;
    const float sawLevel = p.saw;
    const float squareLevel = p.square;
    const float triangleLevel = p.triangle;
    const float noiseLevel = p.noise;

    float gainL = 1.0f;
    float gainR = 0.0f;
    if (bus.stereo) {
        // Equal-power panning over a quarter circle: the centre gives 1 on both sides, hard left
        // gives 1.41 and 0. A mono bus keeps the plain gain of 1.
        const double angle = (std::clamp(n.pan, -1.0f, 1.0f) + 1.0f) * (TwoPi / 8.0);
        gainL = static_cast<float>(std::cos(angle)) * 1.41421356f;
        gainR = static_cast<float>(std::sin(angle)) * 1.41421356f;
    }
    const float level = p.gain * n.velocity;
    // A decaying note stops once it is 60 dB below its peak.
    constexpr float silentEnv = 1e-3f;
    const bool stopsWhenQuiet = sustain <= 0.0f;
    const float* table = sineTable().data();
    const float vibratoStep = p.vibratoRate / sr * FilterBlock;  // cycles per filter step
    const float baseStep = n.frequency / sr;

    // The note is made a block at a time, one stage per pass, so that each pass carries at most one
    // short chain of state from sample to sample (or none, and the compiler can vectorise it).
    constexpr long Block = 64;
    // Every block must begin on a filter step, or the filter and vibrato updates would lose their
    // even spacing of 16 samples.
    static_assert(Block % FilterBlock == 0);
    // Powers k^1..k^Block of the decay and release factors: an exponential segment in one step.
    float decayPow[Block];
    float releasePow[Block];
    float fmPow[Block];
    {
        float d = 1.0f, r = 1.0f, f = 1.0f;
        for (long k = 0; k < Block; ++k) {
            d *= kDecay;
            r *= kRelease;
            f *= kFm;
            decayPow[k] = d;
            releasePow[k] = r;
            fmPow[k] = f;
        }
    }
    const float invAttack = 1.0f / static_cast<float>(attack);
    const bool steadyPitch = !useVibrato && !useGlide;
    // Below half a cycle per sample, the two zones that polyBlep() corrects cannot overlap.
    const float steadyDt = std::min(baseStep, 0.45f);
    const uint32_t steadyStep = phaseStep(steadyDt);
    const uint32_t steadyStep2 = phaseStep(std::min(steadyDt * detune, 0.45f));
    const uint32_t steadyModStep = phaseStep(steadyDt * fmRatio);
    const float oneMinusHp = 1.0f - hpCoef;

    float env = 0.0f;
    uint32_t phase = 0;
    uint32_t phase2 = 0;
    uint32_t modPhase = 0;
    uint32_t vibPhase = 0;
    const uint32_t vibStep = phaseStep(vibratoStep);
    float vibrato = 1.0f;
    float fmEnv = 1.0f;
    float glide = p.glideRatio;
    float filterEnv = 1.0f;
    float lpCoef = 1.0f;
    float lp1 = 0.0f;
    float lp2 = 0.0f;
    float hpState = 0.0f;
    // Worked on as a local copy and written back at the end.
    uint32_t noiseState = noise.state;

    float envBuf[Block] = {};
    float dtBuf[Block] = {};
    uint32_t phBuf[Block] = {};
    uint32_t ph2Buf[Block] = {};
    uint32_t modBuf[Block] = {};
    float phF[Block] = {};
    float ph2F[Block] = {};
    float out[Block] = {};
    const bool needFloatPhase = sawLevel != 0.0f || squareLevel != 0.0f || triangleLevel != 0.0f;
    for (long blockStart = 0; blockStart < total; blockStart += Block) {
        long made = std::min(Block, total - blockStart);

        // Envelope, segment by segment: linear attack, decay towards sustain, release.
        for (long k = 0; k < made;) {
            const long i = blockStart + k;
            // Tested before the gate, so an attack longer than the gate still finishes and then
            // goes straight to release. An attack of 4 samples gives 0, 0.25, 0.5 and 0.75.
            if (i < attack) {
                const long end = std::min(made, k + (attack - i));
                for (; k < end; ++k) envBuf[k] = static_cast<float>(blockStart + k) * invAttack;
                env = envBuf[end - 1];
            } else if (i < gate) {
                const long end = std::min(made, k + (gate - i));
                // Only the distance to the sustain level decays: from 1 towards 0.7, one time
                // constant leaves about 0.81. Starting again from env in each block makes the
                // curve continue without a step.
                const float d = env - sustain;
                for (long j = 0; j < end - k; ++j) envBuf[k + j] = sustain + d * decayPow[j];
                env = envBuf[end - 1];
                k = end;
            } else {
                const float e = env;
                for (long j = 0; j < made - k; ++j) envBuf[k + j] = e * releasePow[j];
                env = envBuf[made - 1];
                k = made;
            }
        }
        // A note that has died away ends here.
        const long last = blockStart + made - 1;
        // The attack check keeps the silent start of a note from ending it. With a sustain above
        // zero the note also has to reach its release, while one without sustain may stop during
        // the gate.
        if (env < silentEnv && last > attack && (last >= gate || stopsWhenQuiet)) {
            long k = 0;
            while (k < made && !(envBuf[k] < silentEnv && blockStart + k > attack &&
                                 (blockStart + k >= gate || stopsWhenQuiet)))
                ++k;
            // Cuts the block at the first quiet sample, which may be its very first, leaving
            // nothing to mix.
            made = k;
            total = blockStart + made;  // this is the last block
            if (made == 0) break;
        }

        // Pitch: the phase of every sample (and its step, for the band-limited waves).
        if (steadyPitch) {
            for (long k = 0; k < made; ++k) {
                phBuf[k] = phase;
                phase += steadyStep;
            }
            for (long k = 0; k < Block; ++k) dtBuf[k] = steadyDt;
            if (twoOsc) {
                for (long k = 0; k < made; ++k) {
                    ph2Buf[k] = phase2;
                    phase2 += steadyStep2;
                }
            }
            if (fmIndex != 0.0f) {
                for (long k = 0; k < made; ++k) {
                    modBuf[k] = modPhase;
                    modPhase += steadyModStep;
                }
            }
        } else {
            for (long k = 0; k < made; ++k) {
                const long i = blockStart + k;
                // Updated every 16 samples and held in between. Its phase starts at 0 when the
                // delay ends, so the pitch leaves the centre smoothly.
                if (useVibrato && (i & (FilterBlock - 1)) == 0 && i >= vibratoStart) {
                    vibrato = 1.0f + p.vibratoDepth * tableSine(table, vibPhase);
                    vibPhase += vibStep;
                }
                dtBuf[k] = std::min(baseStep * vibrato * glide, 0.45f);
                // The distance from 1 shrinks by a fixed factor: a ratio of 2 starts an octave
                // high and is near 1.37 after one glideTime.
                glide = 1.0f + (glide - 1.0f) * kGlide;
            }
            for (long k = 0; k < made; ++k) {
                phBuf[k] = phase;
                phase += phaseStep(dtBuf[k]);
            }
            if (twoOsc) {
                for (long k = 0; k < made; ++k) {
                    ph2Buf[k] = phase2;
                    phase2 += phaseStep(std::min(dtBuf[k] * detune, 0.45f));
                }
            }
            if (fmIndex != 0.0f) {
                for (long k = 0; k < made; ++k) {
                    modBuf[k] = modPhase;
                    modPhase += phaseStep(dtBuf[k] * fmRatio);
                }
            }
        }
        if (needFloatPhase) {
            // Covers the full block even when fewer samples are made; the surplus values are never
            // mixed.
            for (long k = 0; k < Block; ++k) phF[k] = phaseToFloat(phBuf[k]);
            if (twoOsc) {
                for (long k = 0; k < Block; ++k) ph2F[k] = phaseToFloat(ph2Buf[k]);
            }
        }

        // Oscillators.
        for (long k = 0; k < Block; ++k) out[k] = 0.0f;
        if (sineLevel != 0.0f) {
            if (fmIndex != 0.0f) {
                // The index counts cycles of phase swing, scaled here to the 32-bit phase. Offsets
                // that are negative or exceed a cycle wrap in the addition.
                const float depth = fmIndex * fmEnv * 4294967296.0f;
                for (long k = 0; k < made; ++k) {
                    const float offset = depth * fmPow[k] * tableSine(table, modBuf[k]);
                    const uint32_t ph = phBuf[k] + static_cast<uint32_t>(static_cast<int64_t>(offset));
                    out[k] += sineLevel * tableSine(table, ph);
                }
                // Carries the index decay to the next block, since fmPow starts afresh there.
                fmEnv *= fmPow[made - 1];
            } else {
                for (long k = 0; k < made; ++k) out[k] += sineLevel * tableSine(table, phBuf[k]);
            }
        }
        if (sawLevel != 0.0f) {
            if (twoOsc) {
                // Each oscillator gets half the level, so adding the detuned one does not raise
                // the peak sum.
                const float half = 0.5f * sawLevel;
                for (long k = 0; k < made; ++k) {
                    // Same cap as in the phase step, so the correction's width matches how far the
                    // phase really moves.
                    const float dt2 = std::min(dtBuf[k] * detune, 0.45f);
                    out[k] += half * (sawWave(phF[k], dtBuf[k]) + sawWave(ph2F[k], dt2));
                }
            } else {
                for (long k = 0; k < made; ++k) out[k] += sawLevel * sawWave(phF[k], dtBuf[k]);
            }
        }
        if (squareLevel != 0.0f) {
            if (twoOsc) {
                const float half = 0.5f * squareLevel;
                for (long k = 0; k < made; ++k) {
                    const float dt2 = std::min(dtBuf[k] * detune, 0.45f);
                    out[k] += half * (squareWave(phF[k], dtBuf[k], pw) + squareWave(ph2F[k], dt2, pw));
                }
            } else {
                for (long k = 0; k < made; ++k) out[k] += squareLevel * squareWave(phF[k], dtBuf[k], pw);
            }
        }
        if (triangleLevel != 0.0f) {
            for (long k = 0; k < Block; ++k) out[k] += triangleLevel * triangleWave(phF[k]);
        }
        if (noiseLevel != 0.0f) {
            for (long k = 0; k < made; ++k) {
                // Same steps as SynthNoise::bits() and next(), so the sequence continues as if
                // they had been called.
                noiseState ^= noiseState << 13;
                noiseState ^= noiseState >> 17;
                noiseState ^= noiseState << 5;
                out[k] += noiseLevel * (static_cast<float>(noiseState >> 8) * (2.0f / 16777216.0f) - 1.0f);
            }
        }

        // Filters (the input's share is worked out off the chain from sample to sample).
        if (useLowPass) {
            for (long k0 = 0; k0 < made; k0 += FilterBlock) {
                {  // blocks start on filter steps
                    // A cutoff of 800 Hz with 2000 Hz of envelope starts at 2800 and is near 1536
                    // after one cutoffDecay. The lower bound matters when a negative envelope
                    // would push it below zero.
                    const float fc = std::clamp(p.cutoff + p.cutoffEnv * filterEnv, 20.0f, nyquistLimit);
                    lpCoef = lowPassCoefficient(fc, sr);
                    filterEnv *= kFilterEnv;
                }
                const float a = lpCoef;
                const float c = 1.0f - a;
                const long end = std::min(made, k0 + FilterBlock);
                for (long k = k0; k < end; ++k) {
                    // Two equal one-pole stages in a row; c + a is 1, so a constant input settles
                    // at its own level.
                    lp1 = c * lp1 + a * out[k];
                    lp2 = c * lp2 + a * lp1;
                    out[k] = lp2;
                }
            }
        }
        if (useHighPass) {
            for (long k = 0; k < made; ++k) {
                // Tracks the slow part of the signal, and subtracting it leaves the high
                // frequencies.
                hpState = oneMinusHp * hpState + hpCoef * out[k];
                out[k] -= hpState;
            }
        }
        // The envelope comes after the filters, so it also fades what they still hold.
        for (long k = 0; k < Block; ++k) out[k] *= envBuf[k] * level;

        // Mix the block in, folding around the end of a wrapping bus.
        long k = 0;
        while (k < made) {
            // With 1000 frames, pos at 980 and 64 samples, the first run writes 20 and the second
            // writes 44 from frame 0. On a plain bus the total was cut to the room left, so
            // nothing folds.
            const long run = std::min(made - k, static_cast<long>(frames - pos));
            float* l = bus.left.data() + pos;
            for (long j = 0; j < run; ++j) l[j] += out[k + j] * gainL;
            if (bus.stereo) {
                float* r = bus.right.data() + pos;
                for (long j = 0; j < run; ++j) r[j] += out[k + j] * gainR;
            }
            k += run;
            pos += static_cast<size_t>(run);
            if (pos == frames) pos = 0;
        }
    }
    // The next note continues the noise from here instead of repeating it.
    noise.state = noiseState;
}

}  // namespace bf
