/*
 * Checks how clips store and clean their samples, and how the library hands them out by name.
 * Clips are shared pointers, so a clip found in the library is the very object that was added, and
 * it outlives the library's own reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipLibrary.h"

namespace bf {
namespace {

TEST(AudioClip, MadeFromSamples) {
    // 4000 frames at 8000 a second last 0.5 s. With a constant signal, peak and RMS are the same.
    auto mono = AudioClip::create("Beep", 8000, 1, std::vector<float>(4000, 0.25f));
    EXPECT_EQ(mono->name(), "Beep");
    EXPECT_EQ(mono->frames(), 4000u);
    EXPECT_DOUBLE_EQ(mono->length(), 0.5);
    EXPECT_FLOAT_EQ(mono->peak(), 0.25f);
    EXPECT_FLOAT_EQ(mono->rms(), 0.25f);

    // Stereo is interleaved; a trailing half frame is dropped.
    auto stereo = AudioClip::create("Pair", 100, 2, {0.1f, -0.2f, 0.3f, -0.4f, 0.5f});
    EXPECT_EQ(stereo->frames(), 2u);
    EXPECT_FLOAT_EQ(stereo->sample(1, 0), 0.3f);
    EXPECT_FLOAT_EQ(stereo->sample(1, 1), -0.4f);
    // Reading past the last frame or channel gives silence, not an error.
    EXPECT_FLOAT_EQ(stereo->sample(2, 0), 0.0f);
    EXPECT_FLOAT_EQ(stereo->sample(0, 2), 0.0f);
}

TEST(AudioClip, SixteenBitSamplesAndBadInputs) {
    // Samples are divided by 32768, so -32768 gives exactly -1 while 32767 falls just short of 1.
    auto c = AudioClip::createFromInt16("Pcm", 22050, 1, {0, 16384, -32768, 32767});
    EXPECT_FLOAT_EQ(c->sample(1), 0.5f);
    EXPECT_FLOAT_EQ(c->sample(2), -1.0f);
    EXPECT_NEAR(c->sample(3), 1.0f, 1e-4f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A rate of 0 and five channels both become 1, and samples that are not finite become 0.
    auto odd = AudioClip::create("Odd", 0, 5, {nan, inf, 0.5f});
    EXPECT_EQ(odd->sampleRate(), 1);
    EXPECT_EQ(odd->channels(), 1);
    EXPECT_EQ(odd->samples(), (std::vector<float>{0.0f, 0.0f, 0.5f}));
}

TEST(ClipLibrary, FindsByExactNameAndTheFirstOfANameWins) {
    ClipLibrary lib;
    auto first = AudioClip::create("Win", 100, 1, {0.1f});
    auto second = AudioClip::create("Win", 100, 1, {0.2f});
    auto coin = AudioClip::create("CoinPick", 100, 1, {0.3f});
    EXPECT_TRUE(lib.add(first));
    EXPECT_FALSE(lib.add(second));
    EXPECT_TRUE(lib.add(coin));
    EXPECT_FALSE(lib.add(nullptr));

    EXPECT_EQ(lib.find("Win"), first);
    EXPECT_EQ(lib.find("win"), nullptr);
    EXPECT_EQ(lib.find("Win "), nullptr);
    EXPECT_TRUE(lib.contains("CoinPick"));
    // Names come back in the order they were added.
    EXPECT_EQ(lib.names(), (std::vector<std::string>{"Win", "CoinPick"}));
    EXPECT_EQ(lib.size(), 2u);

    lib.clear();
    EXPECT_EQ(lib.size(), 0u);
    EXPECT_EQ(lib.find("Win"), nullptr);
    EXPECT_EQ(first->samples().front(), 0.1f);  // holders keep their clips
}

}  // namespace
}  // namespace bf
