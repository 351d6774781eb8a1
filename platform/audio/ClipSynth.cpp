/*
 * Synthesizes the game's sound effects and music loops in code and hands them out as named clips.
 * Each effect is a recipe whose function layers notes onto a bus, which renderEffect() then fades,
 * levels and wraps as a mono clip; music goes to MusicSynth. make() renders one name at once,
 * makeAll() renders everything across threads, and makeLazy() declares a clip's size now and
 * renders when its samples are asked for. The two add functions fill a library from these.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "platform/audio/MusicSynth.h"
#include "platform/audio/SynthVoice.h"

namespace bf {

namespace {

using EffectFn = void (*)(SynthBus&, SynthNoise&);

// One row of the effect table. The render function sets only the balance between its layers;
// overall loudness comes from peak, so scaling every velocity alike changes nothing audible.
struct EffectRecipe {
    const char* name;
    double seconds;
    float peak;  // loudest sample after levelling
    uint32_t seed;
    EffectFn render;
};

float hz(float midi) { return SynthVoice::midiToFrequency(midi); }

void note(SynthBus& bus, SynthNoise& noise, const SynthPatch& patch, double start, double gate, float freq,
          float velocity = 1.0f) {
    SynthVoice::render(bus, patch, {.start = start, .gate = gate, .frequency = freq, .velocity = velocity}, noise);
}

void buttonClick(SynthBus& b, SynthNoise& n) {
    note(b, n, {.sine = 1.0f, .attack = 0.0008f, .decay = 0.012f, .sustain = 0.0f, .release = 0.005f,
                .glideRatio = 1.6f, .glideTime = 0.004f},
         0.0, 0.03, 1500.0f, 0.7f);
    note(b, n, {.triangle = 1.0f, .attack = 0.001f, .decay = 0.02f, .sustain = 0.0f, .release = 0.01f}, 0.0, 0.03,
         620.0f, 0.35f);
    note(b, n, {.noise = 1.0f, .attack = 0.0005f, .decay = 0.003f, .sustain = 0.0f, .release = 0.002f,
                .cutoff = 4000.0f},
         0.0, 0.005, 1.0f, 0.25f);
}

void coinPick(SynthBus& b, SynthNoise& n) {
    const SynthPatch chime{.sine = 0.6f, .square = 0.35f, .attack = 0.002f, .decay = 0.13f, .sustain = 0.0f,
                           .release = 0.06f, .cutoff = 6000.0f};
    const SynthPatch shimmer{.sine = 1.0f, .attack = 0.002f, .decay = 0.1f, .sustain = 0.0f, .release = 0.05f};
    note(b, n, chime, 0.0, 0.075, hz(83), 0.8f);     // B5
    note(b, n, chime, 0.075, 0.4, hz(88), 1.0f);     // E6
    note(b, n, shimmer, 0.075, 0.3, hz(100), 0.25f);  // E7
}

void win(SynthBus& b, SynthNoise& n) {
    const SynthPatch brass{.saw = 0.8f, .square = 0.2f, .detuneCents = 6.0f, .attack = 0.01f, .decay = 0.3f,
                           .sustain = 0.7f, .release = 0.12f, .cutoff = 1200.0f, .cutoffEnv = 2500.0f,
                           .cutoffDecay = 0.15f, .vibratoRate = 5.0f, .vibratoDepth = 0.004f, .vibratoDelay = 0.2f};
    const SynthPatch bell{.sine = 1.0f, .fmRatio = 3.5f, .fmIndex = 0.4f, .fmDecay = 0.05f, .attack = 0.001f,
                          .decay = 0.15f, .sustain = 0.0f, .release = 0.05f};
    const float arp[4] = {72, 76, 79, 84};  // C5 E5 G5 C6
    // Notes start 0.11 apart, at 0, 0.11, 0.22 and 0.33, and grow from velocity 0.8 to 0.95, so
    // the chord at 0.44 lands on the next beat.
    for (int i = 0; i < 4; ++i) note(b, n, brass, 0.11 * i, 0.1, hz(arp[i]), 0.8f + 0.05f * i);
    const double hitAt = 0.44;
    for (float m : {67.0f, 72.0f, 76.0f, 79.0f, 84.0f}) note(b, n, brass, hitAt, 0.62, hz(m), 0.8f);
    // Three bell notes, 96, 100 and 103, follow the chord at steps of 0.06.
    for (int i = 0; i < 3; ++i) note(b, n, bell, hitAt + 0.06 * i, 0.1, hz(96.0f + (i == 0 ? 0 : i == 1 ? 4 : 7)), 0.3f);
    note(b, n, {.noise = 1.0f, .attack = 0.001f, .decay = 0.35f, .sustain = 0.0f, .release = 0.1f, .highpass = 5000.0f},
         hitAt, 0.3, 1.0f, 0.25f);
    note(b, n, {.sine = 1.0f, .attack = 0.001f, .decay = 0.2f, .sustain = 0.0f, .release = 0.05f, .glideRatio = 2.0f,
                .glideTime = 0.03f},
         hitAt, 0.2, 65.0f, 0.6f);
}

void fail(SynthBus& b, SynthNoise& n) {
    SynthPatch trombone{.saw = 0.7f, .square = 0.3f, .attack = 0.03f, .decay = 0.3f, .sustain = 0.8f,
                        .release = 0.05f, .cutoff = 700.0f, .cutoffEnv = 900.0f, .cutoffDecay = 0.12f,
                        .glideRatio = 1.02f, .glideTime = 0.03f};
    const float steps[3] = {58, 57, 56};  // B flat, A, A flat, then the long G
    for (int i = 0; i < 3; ++i) note(b, n, trombone, 0.22 * i, 0.19, hz(steps[i]));
    // The patch is changed only after the three short notes are rendered, so vibrato and the wider
    // glide apply to the last note alone.
    trombone.vibratoRate = 6.0f;
    trombone.vibratoDepth = 0.02f;
    trombone.vibratoDelay = 0.1f;
    trombone.glideRatio = 1.03f;
    note(b, n, trombone, 0.66, 0.4, hz(55));
}

void pickup(SynthBus& b, SynthNoise& n) {
    note(b, n, {.sine = 0.6f, .triangle = 0.4f, .attack = 0.005f, .decay = 0.25f, .sustain = 0.0f, .release = 0.05f,
                .glideRatio = 0.25f, .glideTime = 0.08f},
         0.0, 0.3, 2400.0f, 0.7f);
    const SynthPatch sparkle{.sine = 1.0f, .fmRatio = 3.5f, .fmIndex = 0.3f, .fmDecay = 0.03f, .attack = 0.001f,
                             .decay = 0.06f, .sustain = 0.0f, .release = 0.03f};
    const float ladder[5] = {84, 88, 91, 96, 100};  // C6 E6 G6 C7 E7
    // Each step starts 0.045 after the one before and is a little softer, from velocity 0.45 down
    // to 0.29.
    for (int i = 0; i < 5; ++i) note(b, n, sparkle, 0.03 + 0.045 * i, 0.05, hz(ladder[i]), 0.45f - 0.04f * i);
}

void breakGlass(SynthBus& b, SynthNoise& n) {
    // Keeps the shards' base frequency below half the sample rate, above which it would alias. At
    // 8000 Hz the limit is 3200, while at 44100 Hz it is 17640 and the shards, at up to 8000, are
    // not affected.
    const float top = 0.4f * static_cast<float>(b.sampleRate);
    note(b, n, {.noise = 1.0f, .attack = 0.0005f, .decay = 0.07f, .sustain = 0.0f, .release = 0.04f,
                .highpass = 2500.0f},
         0.0, 0.08, 1.0f, 1.0f);
    note(b, n, {.noise = 1.0f, .attack = 0.0005f, .decay = 0.015f, .sustain = 0.0f, .release = 0.01f,
                .cutoff = 900.0f},
         0.0, 0.02, 1.0f, 0.8f);
    note(b, n, {.noise = 1.0f, .attack = 0.002f, .decay = 0.2f, .sustain = 0.0f, .release = 0.05f,
                .highpass = 6000.0f},
         0.05, 0.2, 1.0f, 0.2f);
    for (int i = 0; i < 16; ++i) {  // shards tinkling down, most of them early
        // The random draws come from the same generator that the notes receive, so their order is
        // part of the sound: adding or moving one changes everything after it.
        const float u = n.uniform();
        // Squaring u crowds the shards towards the start: u = 0.5 gives 0.1225 rather than the
        // middle of the range. The velocity below falls with t, to about 0.55 for that shard.
        const double t = 0.01 + 0.45 * u * u;
        const float f = std::min(3000.0f + 5000.0f * n.uniform(), top);
        const SynthPatch shard{.sine = 1.0f, .fmRatio = 1.41f, .fmIndex = 0.4f, .fmDecay = 0.02f,
                               .attack = 0.0005f, .decay = 0.02f + 0.05f * n.uniform(), .sustain = 0.0f,
                               .release = 0.02f};
        note(b, n, shard, t, 0.05, f, 0.1f + 0.6f * static_cast<float>(1.0 - t / 0.5));
    }
}

void crushed(SynthBus& b, SynthNoise& n) {
    note(b, n, {.sine = 1.0f, .attack = 0.001f, .decay = 0.2f, .sustain = 0.0f, .release = 0.05f, .glideRatio = 2.5f,
                .glideTime = 0.04f},
         0.0, 0.2, 45.0f, 1.0f);
    note(b, n, {.triangle = 1.0f, .attack = 0.001f, .decay = 0.1f, .sustain = 0.0f, .release = 0.04f,
                .cutoff = 400.0f, .glideRatio = 2.0f},
         0.0, 0.1, 80.0f, 0.5f);
    for (int i = 0; i < 24; ++i) {  // the crunch: short grains of grit
        // Grains are spaced about 0.0146 apart with a jitter of up to 0.01, which roughens the
        // rhythm but keeps them in order.
        const double t = 0.005 + 0.35 * i / 24.0 + 0.01 * n.uniform();
        const SynthPatch grain{.noise = 1.0f, .attack = 0.0005f, .decay = 0.006f + 0.01f * n.uniform(),
                               .sustain = 0.0f, .release = 0.005f, .cutoff = 2500.0f, .highpass = 300.0f};
        // Loudness falls along the crunch: grain 12 without jitter sits at 0.18 and gets 0.54
        // before the random factor. The last grain starts well before 0.45, so the factor stays
        // positive.
        note(b, n, grain, t, 0.01, 1.0f,
             static_cast<float>(0.9 * (1.0 - t / 0.45)) * (0.5f + 0.5f * n.uniform()));
    }
}

void hit(SynthBus& b, SynthNoise& n) {
    note(b, n, {.sine = 1.0f, .attack = 0.0008f, .decay = 0.09f, .sustain = 0.0f, .release = 0.03f,
                .glideRatio = 2.2f, .glideTime = 0.02f},
         0.0, 0.12, 70.0f, 1.0f);
    note(b, n, {.noise = 1.0f, .attack = 0.0003f, .decay = 0.008f, .sustain = 0.0f, .release = 0.005f,
                .cutoff = 3500.0f},
         0.0, 0.01, 1.0f, 0.5f);
    note(b, n, {.triangle = 1.0f, .attack = 0.001f, .decay = 0.05f, .sustain = 0.0f, .release = 0.02f,
                .cutoff = 800.0f, .glideRatio = 1.5f, .glideTime = 0.015f},
         0.0, 0.06, 140.0f, 0.4f);
}

void jump(SynthBus& b, SynthNoise& n) {
    note(b, n, {.square = 0.6f, .triangle = 0.4f, .pulseWidth = 0.3f, .attack = 0.003f, .decay = 0.06f,
                .sustain = 0.0f, .release = 0.03f, .cutoff = 3000.0f, .glideRatio = 0.45f, .glideTime = 0.04f},
         0.0, 0.15, 900.0f, 1.0f);
}

// Names are matched exactly, including case. The order here is the order of effectNames(), and
// each effect has its own seed, so its noise does not depend on which others were rendered.
const EffectRecipe Effects[] = {
    {"ButtonClick", 0.08, 0.35f, 101, buttonClick}, {"CoinPick", 0.6, 0.6f, 102, coinPick},
    {"Win", 1.5, 0.7f, 103, win},                   {"Fail", 1.2, 0.45f, 104, fail},
    {"pickup", 0.5, 0.6f, 105, pickup},             {"BreakGlass", 0.7, 0.75f, 106, breakGlass},
    {"Crushed", 0.6, 0.8f, 107, crushed},           {"Hit", 0.3, 0.85f, 108, hit},
    {"Jump", 0.25, 0.55f, 109, jump},
};

std::shared_ptr<AudioClip> renderEffect(const EffectRecipe& r, int sampleRate) {
    // makeLazy() computes its frame count with the same formula; the two must stay alike or a lazy
    // clip would declare a length its samples don't have.
    const size_t frames = static_cast<size_t>(std::llround(r.seconds * sampleRate));
    SynthBus bus(sampleRate, frames, false, false);
    SynthNoise noise(r.seed);
    r.render(bus, noise);

    // Fade the very end so the clip stops without a click, then level it.
    const size_t fade = std::min(frames / 5, static_cast<size_t>(0.03 * sampleRate));
    // Runs backwards from the end, so i = 0 sets the last sample to zero.
    for (size_t i = 0; i < fade; ++i) bus.left[frames - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    // Measured after the fade, so that the finished clip reaches the recipe's peak: a loudest
    // sample of 1.4 with a target of 0.7 gives a gain of 0.5. A silent bus is left alone, as the
    // division would be by zero.
    float peak = 0.0f;
    for (float s : bus.left) peak = std::max(peak, std::fabs(s));
    if (peak > 0.0f) {
        const float g = r.peak / peak;
        for (float& s : bus.left) s *= g;
    }
    return AudioClip::create(r.name, sampleRate, 1, std::move(bus.left));
}

}  // namespace

const std::vector<std::string>& ClipSynth::effectNames() {
    // Built once on first use, which the language makes thread-safe, so the returned reference
    // stays good while the program runs.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& e : Effects) v.emplace_back(e.name);
        return v;
    }();
    return names;
}

const std::vector<std::string>& ClipSynth::musicNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& s : MusicSynth::sceneStyles()) v.push_back(s.name);
        return v;
    }();
    return names;
}

std::vector<std::string> ClipSynth::allNames() {
    std::vector<std::string> v = effectNames();
    const auto& m = musicNames();
    v.insert(v.end(), m.begin(), m.end());
    return v;
}

// Effects are searched before music, so an effect would win if both had the same name. An unknown
// name gives an empty pointer, and rates below 8000 are raised to 8000.
std::shared_ptr<AudioClip> ClipSynth::make(std::string_view name, int sampleRate) {
    sampleRate = std::max(sampleRate, 8000);
    for (const auto& e : Effects) {
        if (name == e.name) return renderEffect(e, sampleRate);
    }
    if (const MusicStyle* style = MusicSynth::styleNamed(name)) return MusicSynth::render(*style, sampleRate);
    return nullptr;
}

std::vector<std::shared_ptr<AudioClip>> ClipSynth::makeAll(int sampleRate, int threads) {
    const std::vector<std::string> names = allNames();
    // Sized up front so that threads can write their own slots without a lock or a reallocation.
    std::vector<std::shared_ptr<AudioClip>> clips(names.size());
    // hardware_concurrency() may return 0 when the count is unknown, hence the lower bound of 1;
    // the automatic choice stops at 4.
    if (threads <= 0) threads = static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    threads = std::min(threads, static_cast<int>(names.size()));

    // Longest first (the music loops come last in the list), so that the threads finish together.
    std::atomic<size_t> next{0};
    auto work = [&] {
        MusicScratch scratch;
        // The atomic increment hands each k to one thread only, and a thread leaves once k passes
        // the last name.
        for (size_t k = next++; k < names.size(); k = next++) {
            // Counts from the back while still writing to the name's own slot, so the result has
            // the order of allNames() whichever thread finishes first.
            const size_t i = names.size() - 1 - k;
            const MusicStyle* style = MusicSynth::styleNamed(names[i]);
            // Music is rendered directly so that this thread's scratch can be reused between
            // loops. That bypasses make(), so the minimum rate is applied here too.
            clips[i] = style ? MusicSynth::render(*style, std::max(sampleRate, 8000), &scratch) : make(names[i], sampleRate);
        }
    };
    std::vector<std::thread> helpers;
    // Starts at 1 because the calling thread does a share itself: 4 threads means 3 helpers.
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    // The helpers use this function's locals by reference, so all must finish before it returns.
    for (auto& h : helpers) h.join();
    return clips;
}

std::shared_ptr<AudioClip> ClipSynth::makeLazy(std::string_view name, int sampleRate) {
    // Raised before anything is captured, so the declared frame count and the later render use the
    // same rate. A request for 4000 gives ButtonClick 640 frames at 8000.
    sampleRate = std::max(sampleRate, 8000);
    // The callback runs later, when the caller's string_view may no longer be valid, so it
    // captures this copy.
    std::string owned(name);
    for (const auto& e : Effects) {
        if (name == e.name) {
            const size_t frames = static_cast<size_t>(std::llround(e.seconds * sampleRate));
            return AudioClip::createLazy(owned, sampleRate, 1, frames, [owned, sampleRate] {
                std::shared_ptr<AudioClip> c = make(owned, sampleRate);
                return c ? c->samples() : std::vector<float>{};
            });
        }
    }
    if (const MusicStyle* style = MusicSynth::styleNamed(name)) {
        // Declared with two channels, unlike the mono effects. The callback holds only a pointer
        // to the style, which must therefore outlive the clip's rendering.
        return AudioClip::createLazy(owned, sampleRate, 2, MusicSynth::loopFrames(*style, sampleRate), [style, sampleRate] {
            return MusicSynth::render(*style, sampleRate)->samples();
        });
    }
    return nullptr;
}

size_t ClipSynth::addAllLazy(ClipLibrary& library, int sampleRate) {
    size_t added = 0;
    for (const std::string& name : allNames()) {
        // A name already in the library keeps its clip and is not counted; the lazy clip is then
        // dropped without being rendered.
        if (library.add(makeLazy(name, sampleRate))) ++added;
    }
    return added;
}

size_t ClipSynth::addAll(ClipLibrary& library, int sampleRate, int threads) {
    size_t added = 0;
    // Everything is rendered before the first add, so names already taken still cost their full
    // synthesis.
    for (auto& clip : makeAll(sampleRate, threads)) {
        if (library.add(std::move(clip))) ++added;
    }
    return added;
}

}  // namespace bf
