/*
 * Turns a MusicStyle into a stereo loop and holds the table of styles for the scenes. render()
 * composes a melody from the style's seed, renders the repeating parts into short buses and the
 * rest into full-length ones, then tiles them, adds an echo that wraps round the loop and evens
 * out the loudness. Its random choices come from two generators seeded by the style, so adding,
 * dropping or reordering a draw changes the music. A caller may lend a MusicScratch to reuse the
 * buses, but two renders must not share one at the same time.
 */
#include "platform/audio/MusicSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bf {

namespace {

constexpr int MajorScale[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int MinorScale[7] = {0, 2, 3, 5, 7, 8, 10};
// Must equal the length of the rhythm strings below, since composeBar reads one character for each
// slot.
constexpr int SlotsPerBar = 8;  // melody and bass move in eighths
constexpr int StepsPerBar = 16;  // drums and arpeggio in sixteenths
// Loudness the loops are brought to, and the highest peak they may reach.
constexpr float TargetRms = 0.12f;
constexpr float PeakLimit = 0.8f;

// Division rounded towards minus infinity for a positive b, where plain C++ division rounds
// towards zero: floorDiv(-1, 7) is -1 and floorDiv(-8, 7) is -2.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Semitones above the tonic of a diatonic step (may be negative or beyond an octave).
int stepSemitones(int step, bool minor) {
    // Rounding down keeps degree within 0 to 6 for negative steps too. Step -2 in major gives
    // octave -1 and degree 5, so -12 + 9 = -3 semitones.
    const int octave = floorDiv(step, 7);
    const int degree = step - octave * 7;
    return octave * 12 + (minor ? MinorScale[degree] : MajorScale[degree]);
}

// True for the root, third and fifth of the triad on chordDegree, in any octave. The second modulo
// brings a negative remainder back into 0 to 6: step -2 over chord 0 gives 5, which is no chord
// tone.
bool isChordTone(int step, int chordDegree) {
    const int d = ((step - chordDegree) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

// Melody rhythms over eight eighths: 'x' a note, '.' the note held, '-' a rest.
const char* const Rhythms[] = {
    "x.x.x.x.", "x.xxx.x.", "x..x..x.", "xx.x.xx.", "x.x.xx--", "x...x.xx", "x.xx.x.-", "-xx.x.x.",
};
// Used for the loop's last bar only; each ends on a held note or a rest to leave room before the
// restart.
const char* const EndRhythms[] = {"x.x.x...", "xxx.x...", "x..x.x.-"};

// One melody note: slot and length count eighths within the bar, and step counts scale steps from
// the tonic, not semitones.
struct MelodyNote {
    int slot = 0;
    int length = 1;
    int step = 0;
    float velocity = 1.0f;
};

// Lowest and highest diatonic step of the melody above the tonic.
constexpr int MelodyLow = -2;
constexpr int MelodyHigh = 9;

// Composes one bar from a rhythm. previous carries the last step in and out, so that the next bar
// goes on from where this one ended. "x..x..x." gives notes at slots 0, 3 and 6 with lengths 3, 3
// and 2; only the one at slot 0 is strong.
std::vector<MelodyNote> composeBar(const char* rhythm, int chordDegree, int& previous, SynthNoise& rng,
                                   bool endOnChordTone) {
    std::vector<MelodyNote> notes;
    for (int s = 0; s < SlotsPerBar; ++s) {
        if (rhythm[s] != 'x') continue;
        int len = 1;
        while (s + len < SlotsPerBar && rhythm[s + len] == '.') ++len;
        int step = previous;
        const bool strong = s % 4 == 0;
        if (strong || (endOnChordTone && s + len == SlotsPerBar)) {
            // The chord tone nearest the last note, now and then the next nearest.
            int best = previous;
            // The distance 100 means "none found yet", being larger than any distance within the
            // melody's range. With previous 2 over chord 0 the candidates are 0, 2, 4, 7 and 9:
            // best becomes 2 at distance 0 and second becomes 0 at distance 2, as 4 is no nearer
            // than that.
            int second = previous;
            int bestDist = 100;
            int secondDist = 100;
            for (int c = MelodyLow; c <= MelodyHigh; ++c) {
                if (!isChordTone(c, chordDegree)) continue;
                const int d = std::abs(c - previous);
                // A tie is settled by a draw, so that the melody does not always lean to the lower
                // tone. The draw happens only on a tie, and a tone that loses it can still become
                // second.
                if (d < bestDist || (d == bestDist && rng.uniform() < 0.5f)) {
                    second = best;
                    secondDist = bestDist;
                    best = c;
                    bestDist = d;
                } else if (d < secondDist) {
                    second = c;
                    secondDist = d;
                }
            }
            step = (rng.uniform() < 0.3f && secondDist < 100) ? second : best;
        } else {
            // Weak notes move one or two steps. Near an edge the direction is forced inwards, from
            // 8 or above down and from -1 or below up, but the draw is still made, so the count of
            // draws does not depend on the position.
            int dir = rng.uniform() < 0.5f ? -1 : 1;
            if (previous >= MelodyHigh - 1) dir = -1;
            if (previous <= MelodyLow + 1) dir = 1;
            const int size = rng.uniform() < 0.25f ? 2 : 1;
            step = std::clamp(previous + dir * size, MelodyLow, MelodyHigh);
        }
        previous = step;
        notes.push_back({s, len, step, strong ? 1.0f : 0.78f + 0.1f * rng.uniform()});
    }
    return notes;
}

// Steps past the end of a pattern are silent, so a short pattern is allowed and an empty one
// leaves that drum out.
bool hits(const std::string& pattern, int step) {
    return step < static_cast<int>(pattern.size()) && pattern[static_cast<size_t>(step)] == 'x';
}

// The drum kit shared by every loop.
const SynthPatch KickTone{.sine = 1.0f, .attack = 0.001f, .decay = 0.13f, .sustain = 0.0f, .release = 0.02f,
                          .glideRatio = 3.2f, .glideTime = 0.025f};
const SynthPatch KickClick{.noise = 1.0f, .attack = 0.0005f, .decay = 0.004f, .sustain = 0.0f, .release = 0.004f,
                           .cutoff = 3000.0f, .gain = 0.25f};
const SynthPatch SnareTone{.sine = 1.0f, .attack = 0.001f, .decay = 0.06f, .sustain = 0.0f, .release = 0.02f,
                           .glideRatio = 1.5f, .glideTime = 0.02f, .gain = 0.45f};
// Sounded together with SnareTone by snareHit: the tone gives the body, this the rattle.
const SynthPatch SnareNoise{.noise = 1.0f, .attack = 0.001f, .decay = 0.09f, .sustain = 0.0f, .release = 0.03f,
                            .cutoff = 7000.0f, .highpass = 1200.0f, .gain = 0.7f};
const SynthPatch ClosedHat{.noise = 1.0f, .attack = 0.0005f, .decay = 0.022f, .sustain = 0.0f, .release = 0.01f,
                           .highpass = 7000.0f, .gain = 0.3f};
// Set apart from the closed hat mainly by its decay, 0.12 s against 0.022 s.
const SynthPatch OpenHat{.noise = 1.0f, .attack = 0.001f, .decay = 0.12f, .sustain = 0.0f, .release = 0.04f,
                         .highpass = 6000.0f, .gain = 0.22f};

// Works on a copy, so the shared kit and the style's own patches keep their gain.
SynthPatch scaled(SynthPatch p, float level) {
    p.gain *= level;
    return p;
}

}  // namespace

// The nominal length, at four beats a bar: 8 bars at 120 bpm give 16 s. The rendered clip can
// differ by a fraction of a frame for each bar, because loopFrames() and render() round every bar.
double MusicSynth::loopSeconds(const MusicStyle& style) {
    return std::max(1, style.bars) * 4.0 * 60.0 / std::max(1.0f, style.bpm);
}

size_t MusicSynth::loopFrames(const MusicStyle& style, int sampleRate) {
    sampleRate = std::max(sampleRate, 8000);
    const double beat = 60.0 / std::max(1.0f, style.bpm);
    // Rounds one bar and then multiplies, exactly as render() does; the two must change together
    // or the length told here would not match the clip. At 124 bpm and 22050 Hz a bar is 42677
    // frames and four bars 170708, whereas rounding the four bars at once would give 170710.
    return static_cast<size_t>(std::llround(4.0 * beat * sampleRate)) * static_cast<size_t>(std::max(1, style.bars));
}

std::shared_ptr<AudioClip> MusicSynth::render(const MusicStyle& style, int sampleRate, MusicScratch* scratch) {
    MusicScratch local;
    MusicScratch& work = scratch ? *scratch : local;
    sampleRate = std::max(sampleRate, 8000);
    const int bars = std::max(1, style.bars);
    const double beat = 60.0 / std::max(1.0f, style.bpm);
    // Every bar is a whole number of frames, so that the parts that repeat are rendered once and laid
    // end to end: the beat over one bar, the chords (pad, bass, arpeggio) over one round of four bars.
    const size_t barFrames = static_cast<size_t>(std::llround(4.0 * beat * sampleRate));
    const size_t frames = barFrames * static_cast<size_t>(bars);
    // The chords repeat every four bars, so a loop of 8 or 12 bars needs only one round of them. A
    // count such as 6 does not divide into rounds, so there the cycle is the whole loop.
    const int cycleBars = bars % 4 == 0 ? 4 : bars;
    const double rate = sampleRate;
    // Taken from the rounded frame count rather than from the tempo, so that notes stay on the bar
    // lines where the tiled buses meet.
    const double barLen = static_cast<double>(barFrames) / rate;
    const double slot = barLen / SlotsPerBar;
    const double step16 = barLen / StepsPerBar;

    SynthBus& beatBus = work.beat;
    SynthBus& chordBus = work.chords;
    SynthBus& arpBus = work.melody;  // arpeggio and the melody's repeating bars
    SynthBus& mix = work.mix;
    SynthBus& send = work.send;  // melody and arpeggio, echoed afterwards
    beatBus.reset(sampleRate, barFrames, true, true);
    chordBus.reset(sampleRate, barFrames * static_cast<size_t>(cycleBars), true, true);
    arpBus.reset(sampleRate, barFrames * static_cast<size_t>(cycleBars), true, true);
    mix.reset(sampleRate, frames, true, true);
    send.reset(sampleRate, frames, true, true);
    // rng composes and noise feeds the voices. Keeping them apart means that the tune stays the
    // same however much noise the voices draw.
    SynthNoise rng(style.seed);
    SynthNoise noise(style.seed * 2654435761u + 1u);

    auto freqOf = [&](int midi) { return SynthVoice::midiToFrequency(static_cast<float>(midi)); };
    const int root = style.root;
    // Two octaves below the root, then lower until it is at most 45: root 72 gives 48 and then 36,
    // while root 69 gives 45 and stays.
    int bassBase = root - 24;
    while (bassBase > 45) bassBase -= 12;
    const int padBase = root - 12;

    // Melody: the first four bars, repeated with a new last bar that leads back to the start.
    std::vector<std::vector<MelodyNote>> melody(static_cast<size_t>(bars));
    int previous = 2;
    for (int b = 0; b < bars; ++b) {
        const int chord = style.progression[static_cast<size_t>(b % 4)];
        // With 8 bars, bars 0 to 3 are composed, 4 to 6 copy 0 to 2, and bar 7 is new. previous
        // follows the copies, so that the new last bar continues from the note really heard before
        // it.
        if (b >= 4 && b < bars - 1) {
            melody[static_cast<size_t>(b)] = melody[static_cast<size_t>(b % 4)];
            if (!melody[static_cast<size_t>(b)].empty()) previous = melody[static_cast<size_t>(b)].back().step;
            continue;
        }
        const bool last = b == bars - 1;
        // The upper bounds match the sizes of the two arrays; a rhythm added there is not picked
        // until its bound here is raised.
        const char* rhythm = last ? EndRhythms[rng.range(0, 3)] : Rhythms[rng.range(0, 8)];
        melody[static_cast<size_t>(b)] = composeBar(rhythm, chord, previous, rng, last);
    }

    const SynthPatch lead = scaled(style.lead, style.leadLevel);
    const SynthPatch pad = scaled(style.pad, style.padLevel);
    const SynthPatch bass = scaled(style.bass, style.bassLevel);
    const SynthPatch arp = scaled(style.arp, style.arpLevel);

    // The melody's first three bars come back in every round of four bars: they are rendered once
    // with the arpeggio; the fourth bar of each round is rendered where it falls.
    const bool tiled = cycleBars == 4 && bars > 4;
    for (int b = 0; b < bars; ++b) {
        const bool inCycle = tiled && b < 3;
        // With 8 bars, bars 0 to 2 go to arpBus, 3 and 7 to send, and 4 to 6 are skipped because
        // tiling arpBus brings them back. Without tiling every bar goes to send. Both buses feed
        // the echo, so the melody sounds alike either way.
        if (tiled && !inCycle && b % 4 != 3) continue;
        const double barStart = b * barLen;
        for (const MelodyNote& m : melody[static_cast<size_t>(b)]) {
            SynthNote n{.start = barStart + m.slot * slot, .gate = m.length * slot * 0.85,
                        .frequency = freqOf(root + stepSemitones(m.step, style.minor)), .velocity = m.velocity,
                        .pan = 0.1f};
            SynthVoice::render(inCycle ? arpBus : send, lead, n, noise);
        }
    }

    for (int b = 0; b < cycleBars; ++b) {
        const double barStart = b * barLen;
        const int chord = style.progression[static_cast<size_t>(b % 4)];

        // Pad: the triad spread across the stereo field, held for the bar.
        for (int t = 0; t < 3; ++t) {
            // Every second scale step from the chord's root gives the triad, which is then folded
            // into the range padBase - 5 to padBase + 7, so that the pad does not leap between
            // chords. With padBase 60 and chord 4 in major, the notes 67, 71 and 74 become 67, 59
            // and 62. The range spans 13 notes, so a shift by 12 cannot overshoot it.
            int midi = padBase + stepSemitones(chord + 2 * t, style.minor);
            while (midi > padBase + 7) midi -= 12;
            while (midi < padBase - 5) midi += 12;
            SynthNote n{.start = barStart, .gate = barLen * 0.97, .frequency = freqOf(midi), .velocity = 1.0f,
                        .pan = -0.5f + 0.5f * t};
            SynthVoice::render(chordBus, pad, n, noise);
        }

        // Bass figure.
        const std::string& fig = style.bassFigure;
        // A digit is a number of scale steps above the chord's root (7 is the octave), '.' holds
        // the note, and other characters are rests. "0..4.7.4" plays the root for three eighths,
        // the fifth for two, the octave for two and the fifth for one.
        for (int s = 0; s < SlotsPerBar && s < static_cast<int>(fig.size()); ++s) {
            const char c = fig[static_cast<size_t>(s)];
            if (c < '0' || c > '9') continue;
            int len = 1;
            while (s + len < SlotsPerBar && s + len < static_cast<int>(fig.size()) &&
                   fig[static_cast<size_t>(s + len)] == '.')
                ++len;
            const int offset = c - '0';
            SynthNote n{.start = barStart + s * slot, .gate = len * slot * 0.8,
                        .frequency = freqOf(bassBase + stepSemitones(chord + offset, style.minor)),
                        .velocity = s % 4 == 0 ? 1.0f : 0.85f};
            SynthVoice::render(chordBus, bass, n, noise);
        }

        // Arpeggio: chord tones upwards in sixteenths, alternating sides.
        if (style.arpLevel > 0.0f) {
            const int tones[4] = {chord, chord + 2, chord + 4, chord + 7};
            // A chord whose root lies 7 or more semitones above the tonic is played an octave
            // lower, to keep the arpeggio in one register: degree 5 in major starts at 9 - 12 = -3
            // semitones, while degree 3 stays at 5.
            const int arpBase = root - (stepSemitones(chord, style.minor) >= 7 ? 12 : 0);
            for (int s = 0; s < StepsPerBar; ++s) {
                // The s / 8 term shifts the second half of the bar by one tone: steps 0 to 7 run 0
                // 1 2 3 0 1 2 3, and steps 8 to 15 run 1 2 3 0 1 2 3 0.
                const int step = tones[(s + (s / 8)) % 4];
                SynthNote n{.start = barStart + s * step16, .gate = step16 * 0.5,
                            .frequency = freqOf(arpBase + stepSemitones(step, style.minor)),
                            .velocity = s % 2 == 0 ? 1.0f : 0.7f, .pan = s % 2 == 0 ? -0.45f : 0.45f};
                SynthVoice::render(arpBus, arp, n, noise);
            }
        }
    }

    // One bar of drums; the loop's last bar adds a snare fill into the start.
    const float dl = style.drumLevel;
    // The bus is a parameter because the regular hits go into the one-bar beat, while the fill
    // must go into the full-length mix to be heard only once.
    auto snareHit = [&](SynthBus& bus, double t, float v) {
        SynthVoice::render(bus, scaled(SnareTone, dl),
                           {.start = t, .gate = 0.05, .frequency = 185.0f, .velocity = v, .pan = -0.1f}, noise);
        SynthVoice::render(bus, scaled(SnareNoise, dl),
                           {.start = t, .gate = 0.06, .frequency = 1.0f, .velocity = v, .pan = -0.1f}, noise);
    };
    for (int s = 0; s < StepsPerBar; ++s) {
        const double t = s * step16;
        if (hits(style.kick, s)) {
            SynthVoice::render(beatBus, scaled(KickTone, dl), {.start = t, .gate = 0.1, .frequency = 52.0f}, noise);
            SynthVoice::render(beatBus, scaled(KickClick, dl), {.start = t, .gate = 0.005, .frequency = 1.0f},
                               noise);
        }
        if (hits(style.snare, s)) snareHit(beatBus, t, 1.0f);
        if (hits(style.hat, s)) {
            // The accent falls on the eighths between the beats: steps 2, 6, 10 and 14.
            const float v = s % 4 == 2 ? 1.0f : 0.65f;
            SynthVoice::render(beatBus, scaled(ClosedHat, dl),
                               {.start = t, .gate = 0.02, .frequency = 1.0f, .velocity = v, .pan = 0.3f}, noise);
        }
        if (hits(style.openHat, s)) {
            SynthVoice::render(beatBus, scaled(OpenHat, dl),
                               {.start = t, .gate = 0.08, .frequency = 1.0f, .pan = 0.3f}, noise);
        }
    }
    for (int s = 12; s < StepsPerBar; ++s) {
        // Steps where the pattern already has a snare are skipped, as the tiled beat supplies that
        // hit. With a snare on step 12, the fill plays 13, 14 and 15 at velocities 0.60, 0.75 and
        // 0.90.
        if (!hits(style.snare, s)) snareHit(mix, (bars - 1) * barLen + s * step16, 0.45f + 0.15f * (s - 12));
    }

    // Lay the repeating parts end to end: the beat, the chords, and into the echo's feed the arpeggio
    // and the melody's repeating bars.
    const size_t cycleFrames = chordBus.frames();
    // The sum of melody and arpeggio is written back to send as well as into the mix: the mix
    // holds the dry sound, and send is what the echo reads next. The mix is added to, not
    // overwritten, because it already holds the snare fill.
    for (size_t i = 0, ib = 0, ic = 0; i < frames; ++i) {
        const float sendL = send.left[i] + arpBus.left[ic];
        const float sendR = send.right[i] + arpBus.right[ic];
        send.left[i] = sendL;
        send.right[i] = sendR;
        mix.left[i] += beatBus.left[ib] + chordBus.left[ic] + sendL;
        mix.right[i] += beatBus.right[ib] + chordBus.right[ic] + sendR;
        if (++ib == barFrames) ib = 0;
        if (++ic == cycleFrames) ic = 0;
    }

    // A ping-pong echo of a dotted eighth on melody and arpeggio, folded around the loop: the right
    // side repeats them after one delay, the left after two. The loudness is measured on the way.
    const size_t d1 = static_cast<size_t>(std::llround(beat * 0.75 * sampleRate)) % frames;
    const size_t d2 = (2 * d1) % frames;
    const float e1 = style.echo * 0.5f;
    const float e2 = style.echo * 0.25f;
    double sum = 0.0;
    float peak = 0.0f;
    // Frame 0 reads from the end of the loop, so the echo of the last notes is already there when
    // the loop restarts. The wrap is tested before the read because a delay of 0 makes the index
    // start at frames, one past the end.
    for (size_t i = 0, j1 = frames - d1, j2 = frames - d2; i < frames; ++i) {
        if (j1 >= frames) j1 -= frames;
        if (j2 >= frames) j2 -= frames;
        // Both sides read the sum of the two send channels, so a note panned to one side still
        // echoes on both. send is not written here, so the echo gives one repeat on each side and
        // never feeds itself.
        const float l = mix.left[i] + e2 * (send.left[j2] + send.right[j2]);
        const float r = mix.right[i] + e1 * (send.left[j1] + send.right[j1]);
        mix.left[i] = l;
        mix.right[i] = r;
        sum += static_cast<double>(l * l + r * r);
        const float m = std::max(std::fabs(l), std::fabs(r));
        peak = m > peak ? m : peak;
        ++j1;
        ++j2;
    }

    // Bring every loop to the same moderate loudness, well clear of clipping.
    const float rms = static_cast<float>(std::sqrt(sum / (2.0 * static_cast<double>(frames))));
    // A silent loop keeps gain 1 instead of dividing by zero. The peak limit wins over the target
    // loudness: rms 0.2 with peak 1.5 asks for gain 0.6, but that peak would reach 0.9, so the
    // gain becomes 0.533 and the rms ends near 0.107.
    float gain = rms > 0.0f ? TargetRms / rms : 1.0f;
    if (peak * gain > PeakLimit) gain = PeakLimit / peak;

    std::vector<float> samples;
    samples.reserve(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        samples.push_back(mix.left[i] * gain);
        samples.push_back(mix.right[i] * gain);
    }
    return AudioClip::create(style.name, sampleRate, 2, std::move(samples));
}

// Matches the exact name and returns null if there is none. The pointer leads into the static
// table, so it stays valid while the program runs and must not be deleted.
const MusicStyle* MusicSynth::styleNamed(std::string_view name) {
    for (const MusicStyle& s : sceneStyles()) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// Built on the first call and constant afterwards. C++ makes other threads that call during the
// building wait until it is done.
const std::vector<MusicStyle>& MusicSynth::sceneStyles() {
    static const std::vector<MusicStyle> styles = [] {
        std::vector<MusicStyle> v;

        MusicStyle menu;  // C major, a soft flute over a warm pad
        menu.name = "Music_Menu";
        // The seed picks the rhythms and melody notes and starts the noise; another value gives a
        // new tune over the same chords and drums.
        menu.seed = 11;
        menu.bpm = 124.0f;
        menu.root = 72;
        // Scale degrees counted from 0, one for each bar of the round: C, G, A minor, F.
        menu.progression = {0, 4, 5, 3};
        menu.lead = {.sine = 0.4f, .square = 0.5f, .attack = 0.01f, .decay = 0.25f, .sustain = 0.5f, .release = 0.08f,
                     .cutoff = 2500.0f, .cutoffEnv = 2000.0f, .cutoffDecay = 0.1f, .vibratoRate = 5.5f,
                     .vibratoDepth = 0.004f, .vibratoDelay = 0.15f};
        menu.pad = {.saw = 0.6f, .triangle = 0.4f, .detuneCents = 8.0f, .attack = 0.08f, .decay = 0.5f,
                    .sustain = 0.7f, .release = 0.15f, .cutoff = 1400.0f};
        menu.bass = {.sine = 0.7f, .triangle = 0.5f, .attack = 0.004f, .decay = 0.2f, .sustain = 0.6f,
                     .release = 0.05f, .cutoff = 900.0f};
        // The levels set only the balance between the parts, since render() scales the finished
        // loop to a common loudness.
        menu.leadLevel = 0.5f;
        menu.padLevel = 0.26f;
        menu.bassLevel = 0.47f;
        menu.drumLevel = 0.6f;
        menu.bassFigure = "0..0..4.";
        menu.kick = "x.......x.x.....";
        menu.snare = "....x.......x...";
        menu.hat = "x.x.x.x.x.x.x.x.";
        v.push_back(menu);

        MusicStyle hub;  // G major, marimba and electric piano, relaxed shaker groove
        hub.name = "Music_Hub";
        hub.seed = 23;
        hub.bpm = 122.0f;
        hub.root = 67;
        // G, E minor, C, D.
        hub.progression = {0, 5, 3, 4};
        hub.lead = {.sine = 1.0f, .fmRatio = 4.0f, .fmIndex = 0.35f, .fmDecay = 0.05f, .attack = 0.002f,
                    .decay = 0.2f, .sustain = 0.0f, .release = 0.1f};
        hub.pad = {.sine = 1.0f, .fmRatio = 1.0f, .fmIndex = 0.25f, .fmDecay = 0.4f, .attack = 0.01f, .decay = 0.8f,
                   .sustain = 0.35f, .release = 0.15f};
        hub.bass = {.sine = 0.6f, .saw = 0.4f, .attack = 0.004f, .decay = 0.15f, .sustain = 0.5f, .release = 0.05f,
                    .cutoff = 700.0f, .cutoffEnv = 600.0f, .cutoffDecay = 0.08f};
        hub.arp = {.sine = 1.0f, .fmRatio = 3.0f, .fmIndex = 0.2f, .fmDecay = 0.03f, .attack = 0.002f,
                   .decay = 0.08f, .sustain = 0.0f, .release = 0.05f};
        hub.leadLevel = 0.72f;
        hub.padLevel = 0.15f;
        hub.bassLevel = 0.44f;
        hub.arpLevel = 0.22f;
        hub.drumLevel = 0.6f;
        // The root on each beat, with the last beat split into root and octave as a lead into the
        // next bar.
        hub.bassFigure = "0.0.0.07";
        hub.kick = "x......xx.......";
        hub.snare = "....x.......x...";
        hub.hat = "x.xxx.xxx.xxx.xx";
        v.push_back(hub);

        MusicStyle floor;  // D major, bright detuned saws, four on the floor
        floor.name = "Music_ColoredFloor";
        floor.seed = 37;
        floor.bpm = 128.0f;
        floor.root = 74;
        // B minor, G, D, A: the round opens away from the tonic, which arrives in the third bar.
        floor.progression = {5, 3, 0, 4};
        floor.lead = {.saw = 1.0f, .detuneCents = 12.0f, .attack = 0.005f, .decay = 0.2f, .sustain = 0.55f,
                      .release = 0.08f, .cutoff = 1800.0f, .cutoffEnv = 3500.0f, .cutoffDecay = 0.12f};
        floor.pad = {.square = 0.5f, .triangle = 0.5f, .detuneCents = 6.0f, .attack = 0.05f, .decay = 0.6f,
                     .sustain = 0.6f, .release = 0.15f, .cutoff = 1600.0f};
        floor.bass = {.sine = 0.4f, .square = 0.7f, .attack = 0.003f, .decay = 0.12f, .sustain = 0.5f,
                      .release = 0.04f, .cutoff = 600.0f, .cutoffEnv = 900.0f, .cutoffDecay = 0.06f};
        floor.arp = {.square = 0.6f, .pulseWidth = 0.3f, .attack = 0.002f, .decay = 0.08f, .sustain = 0.0f,
                     .release = 0.04f, .cutoff = 3500.0f};
        floor.leadLevel = 0.95f;
        floor.padLevel = 0.2f;
        floor.bassLevel = 0.29f;
        floor.arpLevel = 0.33f;
        floor.drumLevel = 0.6f;
        floor.bassFigure = "07070707";
        floor.kick = "x...x...x...x...";
        floor.snare = "....x.......x...";
        floor.hat = "x.x.x.x.x.x.x.x.";
        // Falls on the eighths between the beats, where the closed hat sounds too and has its
        // accent.
        floor.openHat = "..x...x...x...x.";
        v.push_back(floor);

        MusicStyle rain;  // A minor, chiptune pulse lead, busy hats
        rain.name = "Music_RainFromBlocks";
        rain.seed = 41;
        rain.bpm = 126.0f;
        rain.root = 69;
        rain.minor = true;
        // In the minor scale these are A minor, F, C and G. The arpeggio drops an octave for
        // degrees 5 and 6, which lie 8 and 10 semitones up.
        rain.progression = {0, 5, 2, 6};
        rain.lead = {.square = 0.8f, .pulseWidth = 0.25f, .attack = 0.003f, .decay = 0.18f, .sustain = 0.45f,
                     .release = 0.06f, .cutoff = 4000.0f, .vibratoRate = 6.0f, .vibratoDepth = 0.005f,
                     .vibratoDelay = 0.12f};
        rain.pad = {.saw = 0.5f, .triangle = 0.5f, .detuneCents = 10.0f, .attack = 0.1f, .decay = 0.6f,
                    .sustain = 0.7f, .release = 0.15f, .cutoff = 1200.0f};
        rain.bass = {.saw = 0.8f, .attack = 0.003f, .decay = 0.15f, .sustain = 0.5f, .release = 0.04f,
                     .cutoff = 500.0f, .cutoffEnv = 1200.0f, .cutoffDecay = 0.07f};
        rain.arp = {.triangle = 1.0f, .attack = 0.002f, .decay = 0.07f, .sustain = 0.0f, .release = 0.04f};
        rain.leadLevel = 0.52f;
        rain.padLevel = 0.23f;
        rain.bassLevel = 0.72f;
        rain.arpLevel = 0.3f;
        rain.drumLevel = 0.6f;
        rain.bassFigure = "0..4.7.4";
        rain.kick = "x.....x.x..x....";
        rain.snare = "....x.......x...";
        // A hit on every sixteenth; the groove comes from the velocities in render(), 1.0 between
        // the beats and 0.65 elsewhere.
        rain.hat = "xxxxxxxxxxxxxxxx";
        v.push_back(rain);

        MusicStyle glass;  // E minor, glassy bells
        glass.name = "Music_GlassBridge";
        glass.seed = 53;
        glass.bpm = 130.0f;
        glass.root = 76;
        glass.minor = true;
        // E minor, C, A minor, D.
        glass.progression = {0, 5, 3, 6};
        glass.lead = {.sine = 1.0f, .fmRatio = 3.5f, .fmIndex = 0.6f, .fmDecay = 0.15f, .attack = 0.002f,
                      .decay = 0.35f, .sustain = 0.1f, .release = 0.12f};
        glass.pad = {.sine = 0.3f, .triangle = 0.7f, .attack = 0.15f, .decay = 0.8f, .sustain = 0.8f,
                     .release = 0.18f};
        glass.bass = {.sine = 0.8f, .saw = 0.3f, .attack = 0.004f, .decay = 0.2f, .sustain = 0.6f, .release = 0.05f,
                      .cutoff = 800.0f};
        glass.arp = {.sine = 1.0f, .fmRatio = 2.0f, .fmIndex = 0.3f, .fmDecay = 0.05f, .attack = 0.002f,
                     .decay = 0.1f, .sustain = 0.0f, .release = 0.06f};
        glass.leadLevel = 0.5f;
        glass.padLevel = 0.15f;
        glass.bassLevel = 0.39f;
        glass.arpLevel = 0.17f;
        glass.drumLevel = 0.6f;
        glass.bassFigure = "0..0..4.";
        glass.kick = "x.......x.x.....";
        // The extra hit on step 15 belongs to every bar, so the closing fill adds only steps 13
        // and 14.
        glass.snare = "....x.......x..x";
        glass.hat = "x.x.x.xxx.x.x.xx";
        v.push_back(glass);

        MusicStyle plates;  // F major, an 8-bit band: pulse lead, triangle bass
        plates.name = "Music_FallingPlates";
        plates.seed = 67;
        plates.bpm = 136.0f;
        plates.root = 77;
        // F, B flat, D minor, C.
        plates.progression = {0, 3, 5, 4};
        plates.lead = {.square = 0.7f, .attack = 0.003f, .decay = 0.15f, .sustain = 0.6f, .release = 0.05f,
                       .cutoff = 5000.0f, .vibratoRate = 6.5f, .vibratoDepth = 0.006f, .vibratoDelay = 0.1f};
        plates.pad = {.square = 0.4f, .pulseWidth = 0.125f, .attack = 0.01f, .decay = 0.3f, .sustain = 0.4f,
                      .release = 0.15f, .cutoff = 2500.0f};
        plates.bass = {.triangle = 1.0f, .attack = 0.002f, .decay = 0.3f, .sustain = 0.8f, .release = 0.03f};
        plates.arp = {.square = 0.5f, .pulseWidth = 0.25f, .attack = 0.001f, .decay = 0.06f, .sustain = 0.0f,
                      .release = 0.03f};
        plates.leadLevel = 0.5f;
        plates.padLevel = 0.48f;
        plates.bassLevel = 0.36f;
        plates.arpLevel = 0.4f;
        plates.drumLevel = 0.6f;
        plates.bassFigure = "07070707";
        plates.kick = "x...x...x...x...";
        plates.snare = "....x.......x...";
        plates.hat = "..x...x...x...x.";
        v.push_back(plates);

        MusicStyle parkour;  // B flat major, driving saws, fast
        parkour.name = "Music_Parkour";
        parkour.seed = 79;
        parkour.bpm = 144.0f;
        // Two octaves down is 46, just over the bass limit of 45, so the bass is based on 34.
        parkour.root = 70;
        // B flat, D minor, E flat, F: after the first step the roots climb the scale one degree a
        // bar.
        parkour.progression = {0, 2, 3, 4};
        parkour.lead = {.saw = 0.6f, .square = 0.4f, .detuneCents = 7.0f, .attack = 0.004f, .decay = 0.15f,
                        .sustain = 0.6f, .release = 0.06f, .cutoff = 2200.0f, .cutoffEnv = 3000.0f,
                        .cutoffDecay = 0.08f};
        parkour.pad = {.saw = 0.7f, .detuneCents = 14.0f, .attack = 0.03f, .decay = 0.4f, .sustain = 0.6f,
                       .release = 0.12f, .cutoff = 1800.0f};
        parkour.bass = {.saw = 0.7f, .square = 0.3f, .attack = 0.003f, .decay = 0.1f, .sustain = 0.5f,
                        .release = 0.03f, .cutoff = 700.0f, .cutoffEnv = 1500.0f, .cutoffDecay = 0.05f};
        parkour.arp = {.saw = 0.5f, .attack = 0.002f, .decay = 0.07f, .sustain = 0.0f, .release = 0.03f,
                       .cutoff = 3000.0f};
        parkour.leadLevel = 0.68f;
        parkour.padLevel = 0.32f;
        parkour.bassLevel = 0.41f;
        parkour.arpLevel = 0.6f;
        parkour.drumLevel = 0.6f;
        parkour.bassFigure = "00000007";
        parkour.kick = "x..x....x.x.....";
        parkour.snare = "....x.......x...";
        parkour.hat = "xxxxxxxxxxxxxxxx";
        v.push_back(parkour);

        return v;
    }();
    return styles;
}

}  // namespace bf
