/*
 * Checks the generated sound effects and music loops: their names, lengths, loudness, clean edges
 * and loop joins, and that rendering gives the same samples each time. Most tests read one library
 * rendered once for the suite; others render their own clips to compare thread counts, sample
 * rates or on-demand rendering with it. Two tests go below the finished clips, to the bus that
 * wraps a note's tail round to its start and to the music renderer that depends on the same
 * effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/MusicSynth.h"
#include "platform/audio/SynthVoice.h"

namespace bf {
namespace {

// Every clip the game plays, with the rough length each must have.
struct ExpectedClip {
    const char* name;
    double minSeconds;
    double maxSeconds;
    int channels;
};

// The table must match the library both ways: the size check fails on a clip with no row here, and
// the lookup fails on a row with no clip.
const ExpectedClip Expected[] = {
    {"ButtonClick", 0.02, 0.2, 1},
    {"CoinPick", 0.2, 0.9, 1},
    {"Win", 1.2, 1.8, 1},
    {"Fail", 0.9, 1.5, 1},
    {"pickup", 0.2, 0.9, 1},
    {"BreakGlass", 0.3, 1.2, 1},
    {"Crushed", 0.3, 1.2, 1},
    {"Hit", 0.1, 0.6, 1},
    {"Jump", 0.1, 0.5, 1},
    {"Music_Menu", 8.0, 16.0, 2},
    {"Music_Hub", 8.0, 16.0, 2},
    {"Music_ColoredFloor", 8.0, 16.0, 2},
    {"Music_RainFromBlocks", 8.0, 16.0, 2},
    {"Music_GlassBridge", 8.0, 16.0, 2},
    {"Music_FallingPlates", 8.0, 16.0, 2},
    {"Music_Parkour", 8.0, 16.0, 2},
};

// RMS over the frames from fromFrame up to but not including toFrame, with all channels pooled
// into one figure. An empty range gives 0. The sum is kept in double so that long music clips do
// not lose precision.
float rmsOf(const AudioClip& c, size_t fromFrame, size_t toFrame) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t f = fromFrame; f < toFrame; ++f) {
        for (int ch = 0; ch < c.channels(); ++ch) {
            const double s = c.sample(f, ch);
            sum += s * s;
            ++n;
        }
    }
    return n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f;
}

class ClipSynthTest : public ::testing::Test {
protected:
    // Rendering all the clips is costly, so it is done once for the suite. The tests share this
    // library and must only read it; a clip added or cleared by one would change what the others
    // see.
    static void SetUpTestSuite() {
        library = new ClipLibrary();
        ClipSynth::addAll(*library);
    }
    static void TearDownTestSuite() {
        delete library;
        library = nullptr;
    }
    static ClipLibrary* library;
};

ClipLibrary* ClipSynthTest::library = nullptr;

TEST_F(ClipSynthTest, EveryGameClipExistsAudibleInRangeAndOfTheRightLength) {
    EXPECT_EQ(library->size(), std::size(Expected));
    for (const ExpectedClip& e : Expected) {
        SCOPED_TRACE(e.name);
        auto clip = library->find(e.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), e.name);
        EXPECT_EQ(clip->sampleRate(), ClipSynth::DefaultSampleRate);
        EXPECT_EQ(clip->channels(), e.channels);
        EXPECT_GE(clip->length(), e.minSeconds);
        EXPECT_LE(clip->length(), e.maxSeconds);
        EXPECT_GT(clip->rms(), 0.02f) << "too quiet to hear";
        EXPECT_LE(clip->peak(), 0.9f) << "too loud: leaves no headroom for the mix";
        for (float s : clip->samples()) {
            ASSERT_TRUE(std::isfinite(s));
            ASSERT_LE(std::fabs(s), 1.0f);
        }
    }
}

TEST_F(ClipSynthTest, NamesAreExactAndCaseSensitive) {
    EXPECT_EQ(ClipSynth::effectNames().size(), 9u);
    EXPECT_EQ(ClipSynth::musicNames().size(), 7u);
    EXPECT_TRUE(library->contains("pickup"));
    EXPECT_FALSE(library->contains("Pickup"));
    EXPECT_FALSE(library->contains("win"));
    EXPECT_EQ(ClipSynth::make("Pickup"), nullptr);
    EXPECT_EQ(ClipSynth::make("Music_menu"), nullptr);
    EXPECT_EQ(ClipSynth::make(""), nullptr);
}

TEST_F(ClipSynthTest, EffectsStartAndEndWithoutAClick) {
    for (const std::string& name : ClipSynth::effectNames()) {
        SCOPED_TRACE(name);
        auto clip = library->find(name);
        ASSERT_NE(clip, nullptr);
        // A clip that begins or ends away from zero makes the speaker jump, which is heard as a
        // click.
        EXPECT_LT(std::fabs(clip->samples().front()), 0.01f);
        EXPECT_LT(std::fabs(clip->samples().back()), 0.01f);
        // The sound is at the start of the clip, not after a silent gap.
        const size_t tenMs = static_cast<size_t>(clip->sampleRate() / 100);
        // Measures the first 30 ms, where tenMs is the number of frames in a hundredth of a
        // second.
        EXPECT_GT(rmsOf(*clip, 0, 3 * tenMs), 0.01f);
    }
}

TEST_F(ClipSynthTest, MusicLoopsJoinSeamlesslyWithoutFading) {
    for (const std::string& name : ClipSynth::musicNames()) {
        SCOPED_TRACE(name);
        auto clip = library->find(name);
        ASSERT_NE(clip, nullptr);
        const size_t n = clip->frames();
        for (int ch = 0; ch < 2; ++ch) {
            // The step from the last sample to the first is no bigger than the steps inside the piece.
            std::vector<float> steps;
            steps.reserve(n);
            // Collects the size of each step between neighbouring samples, which shows how sharply
            // this piece moves anyway.
            for (size_t f = 1; f < n; ++f) steps.push_back(std::fabs(clip->sample(f, ch) - clip->sample(f - 1, ch)));
            auto at = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100);
            // Puts the 99th percentile step in place without sorting the whole array. Using the
            // percentile and not the maximum keeps a few sharp attacks from making the limit too
            // loose.
            std::nth_element(steps.begin(), at, steps.end());
            const float typicalLarge = *at;
            const float join = std::fabs(clip->sample(0, ch) - clip->sample(n - 1, ch));
            // The floor of 0.01 keeps very smooth pieces, whose usual steps are tiny, from failing
            // on a join nobody could hear.
            EXPECT_LE(join, std::max(typicalLarge, 0.01f)) << "channel " << ch;
        }
        // Neither end fades out or in: the piece plays on through the join.
        const size_t half = static_cast<size_t>(clip->sampleRate() / 2);
        const float whole = clip->rms();
        // Each end is half a second long and is compared with the piece's own loudness, so a quiet
        // piece is not failed for being quiet.
        EXPECT_GT(rmsOf(*clip, n - half, n), 0.3f * whole);
        EXPECT_GT(rmsOf(*clip, 0, half), 0.3f * whole);
        // Both sides of the stereo field carry sound.
        for (int ch = 0; ch < 2; ++ch) {
            // Summed per channel here because rmsOf pools both, and a loud side would hide a
            // silent one.
            double sum = 0.0;
            for (size_t f = 0; f < n; ++f) sum += static_cast<double>(clip->sample(f, ch)) * clip->sample(f, ch);
            EXPECT_GT(std::sqrt(sum / static_cast<double>(n)), 0.05) << "channel " << ch;
        }
    }
}

TEST(SynthVoice, AWrappingBusFoldsANotesTailOntoItsStart) {
    // The same note near the end of a one-second wrapping bus, and on a long bus that does not wrap
    // (the note with its release is shorter than the bus).
    const SynthPatch pad{.saw = 0.5f, .triangle = 0.5f, .attack = 0.01f, .decay = 0.3f, .sustain = 0.6f,
                         .release = 0.08f, .cutoff = 2000.0f};
    // The note ends at 0.9 + 0.3 + 0.08 = 1.28 s, frame 10240 at 8000 a second. That is 2240
    // frames past the end of the short bus, but well inside the 16000 of the long one.
    const SynthNote note{.start = 0.9, .gate = 0.3, .frequency = 220.0f, .pan = 0.3f};
    SynthBus loop(8000, 8000, true, true);
    SynthBus line(8000, 16000, true, false);
    // Two generators with the same seed, one per render, so that both renders start from the same
    // noise state.
    SynthNoise n1(7), n2(7);
    SynthVoice::render(loop, pad, note, n1);
    SynthVoice::render(line, pad, note, n2);
    for (size_t f = 0; f < 8000; ++f) {
        // Folding the long bus by hand: what lies in its second second is added to the first,
        // which is what the wrapping bus should already hold.
        const float expectedL = line.left[f] + line.left[f + 8000];
        const float expectedR = line.right[f] + line.right[f + 8000];
        ASSERT_NEAR(loop.left[f], expectedL, 1e-6f) << f;
        ASSERT_NEAR(loop.right[f], expectedR, 1e-6f) << f;
    }
    // Frame 800 is 0.1 s into the loop, or 1.1 s on the long bus, where the note is still held.
    // The long bus is silent at frame 0, so sound at the start of the loop can only be the tail.
    EXPECT_GT(std::fabs(loop.left[800]), 0.01f);  // the tail really reaches round
    EXPECT_EQ(line.left[0], 0.0f);
}

TEST(MusicSynth, NotesRingingPastTheEndCarryOnAtTheStart) {
    // A smooth piece (no drums, slow attacks) whose chords ring on past each bar: its first moments
    // must carry the tails of its last notes, as loud as the moments before the join.
    MusicStyle smooth;
    smooth.name = "Smooth";
    smooth.bpm = 140.0f;
    smooth.lead = {.sine = 1.0f, .attack = 0.05f, .decay = 0.3f, .sustain = 0.6f, .release = 0.3f};
    smooth.pad = {.sine = 0.5f, .triangle = 0.5f, .attack = 0.1f, .decay = 1.0f, .sustain = 0.8f, .release = 0.6f};
    smooth.bass = {.sine = 1.0f, .attack = 0.02f, .decay = 0.3f, .sustain = 0.7f, .release = 0.3f};
    smooth.drumLevel = 0.0f;
    smooth.echo = 0.3f;
    auto clip = MusicSynth::render(smooth, 22050);
    const size_t n = clip->frames();
    // About 10 ms at 22050 frames a second.
    const size_t tenMs = 220;
    for (int ch = 0; ch < 2; ++ch) {
        double head = 0.0, tail = 0.0;
        for (size_t f = 0; f < tenMs; ++f) {
            head += static_cast<double>(clip->sample(f, ch)) * clip->sample(f, ch);
            // Walks backwards from the last frame, so the two windows lie on either side of the
            // join. They have the same number of samples, so the roots of the sums can be compared
            // without dividing by the count.
            tail += static_cast<double>(clip->sample(n - 1 - f, ch)) * clip->sample(n - 1 - f, ch);
        }
        EXPECT_GT(std::sqrt(head), 0.65 * std::sqrt(tail)) << "channel " << ch;
    }
}

TEST_F(ClipSynthTest, EveryScenesLoopHasItsOwnTempo) {
    // A set drops duplicates, so two loops with the same number of frames would make it smaller
    // than the list of names.
    std::set<long> lengths;
    for (const std::string& name : ClipSynth::musicNames()) {
        lengths.insert(static_cast<long>(library->find(name)->frames()));
    }
    EXPECT_EQ(lengths.size(), ClipSynth::musicNames().size());
    // And the loop is exactly its bars at its tempo.
    for (const MusicStyle& style : MusicSynth::sceneStyles()) {
        SCOPED_TRACE(style.name);
        // A clip has a whole number of frames, so its length can differ slightly from the exact
        // figure.
        EXPECT_NEAR(library->find(style.name)->length(), MusicSynth::loopSeconds(style), 0.001);
    }
}

TEST_F(ClipSynthTest, SameClipsAtEveryStartUpWhateverTheThreads) {
    const auto single = ClipSynth::makeAll(ClipSynth::DefaultSampleRate, 1);
    // The second argument is the number of threads. Order and samples must match exactly, with no
    // tolerance, so a clip may not depend on which thread made it or on what was rendered before
    // it.
    const auto several = ClipSynth::makeAll(ClipSynth::DefaultSampleRate, 3);
    ASSERT_EQ(single.size(), several.size());
    ASSERT_EQ(single.size(), library->size());
    for (size_t i = 0; i < single.size(); ++i) {
        SCOPED_TRACE(single[i]->name());
        EXPECT_EQ(single[i]->name(), several[i]->name());
        EXPECT_EQ(single[i]->samples(), several[i]->samples());
        EXPECT_EQ(single[i]->samples(), library->find(single[i]->name())->samples());
    }
}

TEST(ClipSynth, OtherSampleRatesKeepTheLengths) {
    for (const char* name : {"Win", "Music_Parkour"}) {
        SCOPED_TRACE(name);
        auto low = ClipSynth::make(name, 22050);
        auto high = ClipSynth::make(name, 44100);
        ASSERT_NE(low, nullptr);
        ASSERT_NE(high, nullptr);
        EXPECT_EQ(high->sampleRate(), 44100);
        // The same length in seconds takes about twice the frames at the higher rate; rounding to
        // whole frames accounts for the tolerance.
        EXPECT_NEAR(high->length(), low->length(), 0.001);
        EXPECT_LE(high->peak(), 0.9f);
        EXPECT_GT(high->rms(), 0.02f);
    }
}

// A run without a sound device knows every clip's name, channels and length without rendering any;
// a clip rendered later on demand is sample for sample the one start-up would have made.
TEST_F(ClipSynthTest, UnrenderedClipsKnowTheirLengthsAndRenderTheSameSamplesOnDemand) {
    ClipLibrary lazy;
    EXPECT_EQ(ClipSynth::addAllLazy(lazy), ClipSynth::allNames().size());
    for (const std::string& name : ClipSynth::allNames()) {
        SCOPED_TRACE(name);
        auto l = lazy.find(name);
        auto eager = library->find(name);
        ASSERT_NE(l, nullptr);
        // Checked before and after the length queries, so that a render set off by one of them is
        // caught.
        EXPECT_FALSE(l->rendered());
        EXPECT_EQ(l->frames(), eager->frames());
        EXPECT_EQ(l->channels(), eager->channels());
        EXPECT_EQ(l->sampleRate(), eager->sampleRate());
        EXPECT_DOUBLE_EQ(l->length(), eager->length());
        EXPECT_FALSE(l->rendered()) << "asking for the length must not render the clip";
    }
    for (const char* name : {"Jump", "Music_Hub"}) {
        SCOPED_TRACE(name);
        auto l = lazy.find(name);
        // Asking for the samples is what renders the clip. One effect and one music loop are
        // tried.
        EXPECT_EQ(l->samples(), library->find(name)->samples());
        EXPECT_TRUE(l->rendered());
    }
    EXPECT_EQ(ClipSynth::makeLazy("jump"), nullptr);
}

TEST(AudioClip, ARenderedClipIsCutOrPaddedToItsLengthAndCleaned) {
    struct Case {
        const char* what;
        std::vector<float> rendered;
        std::vector<float> expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"exact", {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"too long", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"too short", {0.1f}, {0.1f, 0.0f, 0.0f, 0.0f}},
        {"not finite", {inf, std::nanf(""), 0.3f, -inf}, {0.0f, 0.0f, 0.3f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clip promises 2 frames of 2 channels, so four samples. Six returned samples lose the
        // last two, and a single one gains three zeros. The lambda holds its own copy of the data
        // for the render to return later.
        auto clip = AudioClip::createLazy("X", 8000, 2, 2, [r = c.rendered] { return r; });
        EXPECT_EQ(clip->frames(), 2u);
        EXPECT_EQ(clip->samples(), c.expected);
        // Frame 1, channel 1 is interleaved index 1 * 2 + 1 = 3.
        EXPECT_FLOAT_EQ(clip->sample(1, 1), c.expected[3]);
    }
}

TEST(ClipSynth, AddAllKeepsClipsAlreadyInTheLibrary) {
    ClipLibrary lib;
    auto own = AudioClip::create("Win", 8000, 1, std::vector<float>(800, 0.1f));
    ASSERT_TRUE(lib.add(own));
    // The returned count covers only clips really added. Win was already taken, so it is one less
    // than the number of names, though the library still ends up with the full set.
    EXPECT_EQ(ClipSynth::addAll(lib), ClipSynth::allNames().size() - 1);
    EXPECT_EQ(lib.find("Win"), own);
    EXPECT_EQ(lib.size(), ClipSynth::allNames().size());
}

}  // namespace
}  // namespace bf
