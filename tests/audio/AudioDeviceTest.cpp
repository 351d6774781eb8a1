/*
 * Tests the null audio device, which plays no sound but tracks voices, channels, volumes and a
 * record of events, all moved on by update(seconds). Because time advances only through those
 * calls, a test can place every play, finish and cut exactly. The first group covers voice
 * lifetime, channel use, pausing and the event record. The MixHeadroom group reads the mixed
 * samples and checks that one shared gain keeps their sum within full scale and recovers
 * afterwards.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudioDevice.h"

namespace bf {
namespace {

// Makes a mono clip at 1000 samples a second, so 0.5 s becomes 500 samples. Each sample is 0.5,
// since these tests look at timing and not at sound.
std::shared_ptr<AudioClip> clipOf(const std::string& name, double seconds) {
    return AudioClip::create(name, 1000, 1, std::vector<float>(static_cast<size_t>(seconds * 1000), 0.5f));
}

// An empty clip name matches every clip, so leaving it out counts all events of that kind.
int countEvents(const AudioDevice& d, AudioEventKind kind, const std::string& clip = "") {
    int n = 0;
    for (const AudioEvent& e : d.events()) n += (e.kind == kind && (clip.empty() || e.clip == clip)) ? 1 : 0;
    return n;
}

class NullDeviceTest : public ::testing::Test {
protected:
    // Four channels, the first kept for loops: three one-shots fit before one is cut.
    NullAudioDevice device{AudioDeviceSettings{.channels = 4, .loopChannels = 1}};
    // The update steps in the tests are measured against these lengths: half a second for the
    // effect, two seconds for the music.
    std::shared_ptr<AudioClip> shortClip = clipOf("Coin", 0.5);
    std::shared_ptr<AudioClip> music = clipOf("Music", 2.0);
};

TEST_F(NullDeviceTest, OneShotsOverlapAndFinishAtTheirLength) {
    const VoiceId a = device.play(shortClip, 1.0f, false);
    device.update(0.1);
    const VoiceId b = device.play(shortClip, 0.5f, false);
    ASSERT_NE(a, NoVoice);
    ASSERT_NE(b, NoVoice);
    EXPECT_NE(a, b);
    EXPECT_TRUE(device.isPlaying(a));
    EXPECT_TRUE(device.isPlaying(b));
    EXPECT_EQ(device.voices().size(), 2u);
    EXPECT_EQ(countEvents(device, AudioEventKind::Play, "Coin"), 2);
    EXPECT_EQ(countEvents(device, AudioEventKind::Stop) + countEvents(device, AudioEventKind::Cut), 0);

    device.update(0.45);  // a has played 0.55 s, b 0.45 s
    EXPECT_FALSE(device.isPlaying(a));
    EXPECT_TRUE(device.isPlaying(b));
    device.update(0.1);
    EXPECT_FALSE(device.isPlaying(b));
    ASSERT_EQ(countEvents(device, AudioEventKind::Finish), 2);
    // Events are kept in order: the two plays come first, then a's finish. Its time is 0.55, the
    // device time at the end of the update that noticed it, and not 0.5, where the clip ran out.
    const AudioEvent& first = device.events()[2];
    EXPECT_EQ(first.kind, AudioEventKind::Finish);
    EXPECT_EQ(first.voice, a);
    EXPECT_NEAR(first.time, 0.55, 1e-9);
    EXPECT_NEAR(device.events()[1].time, 0.1, 1e-9);  // b's play, stamped with the device time
    EXPECT_FLOAT_EQ(device.events()[1].volume, 0.5f);
}

TEST_F(NullDeviceTest, LoopsPlayUntilStoppedEvenSilent) {
    const VoiceId m = device.play(music, 0.0f, true);
    for (int i = 0; i < 100; ++i) device.update(0.1);  // five times the clip
    EXPECT_TRUE(device.isPlaying(m));
    EXPECT_FLOAT_EQ(device.volume(m), 0.0f);
    device.setVolume(m, 0.8f);
    EXPECT_FLOAT_EQ(device.volume(m), 0.8f);
    ASSERT_EQ(countEvents(device, AudioEventKind::Volume), 1);
    EXPECT_NEAR(device.events().back().time, 10.0, 1e-6);
    device.stop(m);
    EXPECT_FALSE(device.isPlaying(m));
    EXPECT_EQ(countEvents(device, AudioEventKind::Stop, "Music"), 1);
    device.stop(m);  // already gone: nothing more
    device.setVolume(m, 0.2f);
    // Play, volume and stop make three events. Calls on a voice that is gone add none.
    EXPECT_EQ(device.events().size(), 3u);
}

TEST_F(NullDeviceTest, VolumesAreClampedAndOnlyChangesRecorded) {
    const VoiceId v = device.play(shortClip, 3.0f, false);
    EXPECT_FLOAT_EQ(device.volume(v), 1.0f);
    // The volume was clamped from 3 to 1 when the sound started, so setting 1 changes nothing.
    // Only the drop to 0, clamped from -2, is recorded, and a silent one-shot keeps playing.
    device.setVolume(v, 1.0f);
    device.setVolume(v, -2.0f);
    EXPECT_FLOAT_EQ(device.volume(v), 0.0f);
    EXPECT_TRUE(device.isPlaying(v));
    EXPECT_EQ(countEvents(device, AudioEventKind::Volume), 1);
    // With nothing to play, whether the clip is null or has no samples, the device hands back
    // NoVoice and starts no voice.
    EXPECT_EQ(device.play(nullptr, 1.0f, false), NoVoice);
    EXPECT_EQ(device.play(AudioClip::create("Empty", 1000, 1, {}), 1.0f, false), NoVoice);
}

TEST_F(NullDeviceTest, WhenEveryChannelIsBusyTheOldestOneShotIsCutNeverTheMusic) {
    const VoiceId m = device.play(music, 1.0f, true);
    std::vector<VoiceId> shots;
    for (int i = 0; i < 3; ++i) {
        shots.push_back(device.play(shortClip, 1.0f, false));
        // The small steps give the shots different ages, so the oldest is clear. At 0.03 s in
        // total none of the 0.5 s clips has finished, and all four channels are busy.
        device.update(0.01);
    }
    EXPECT_EQ(countEvents(device, AudioEventKind::Cut), 0);
    const VoiceId extra = device.play(shortClip, 1.0f, false);
    EXPECT_TRUE(device.isPlaying(extra));
    EXPECT_FALSE(device.isPlaying(shots[0]));
    EXPECT_TRUE(device.isPlaying(shots[1]));
    EXPECT_TRUE(device.isPlaying(m));
    ASSERT_EQ(countEvents(device, AudioEventKind::Cut), 1);
    for (const AudioEvent& e : device.events()) {
        if (e.kind == AudioEventKind::Cut) {
            EXPECT_EQ(e.voice, shots[0]);
        }
    }
    // Music sits on the loop channel; effects never take it.
    for (const VoiceState& v : device.voices()) EXPECT_EQ(v.channel == 0, v.voice == m);
}

TEST_F(NullDeviceTest, ASecondLoopSpillsOntoAnEffectChannel) {
    const VoiceId a = device.play(music, 1.0f, true);
    const VoiceId b = device.play(music, 1.0f, true);
    EXPECT_TRUE(device.isPlaying(a));
    EXPECT_TRUE(device.isPlaying(b));
    // Channel 0 is taken by the first loop, so the second gets the first channel after the
    // reserved one.
    EXPECT_EQ(device.voices().at(1).channel, 1);
}

TEST_F(NullDeviceTest, PausedSoundsHoldTheirPlace) {
    const VoiceId v = device.play(shortClip, 1.0f, false);
    device.setPaused(true);
    // The pause holds the voices but not the clock. Afterwards v has played 0.4 s, then 0.6 s,
    // past its 0.5 s length, while the device time counts everything: 5 + 0.4 + 0.2 = 5.6.
    device.update(5.0);
    EXPECT_TRUE(device.isPlaying(v));
    EXPECT_TRUE(device.paused());
    device.setPaused(false);
    device.update(0.4);
    EXPECT_TRUE(device.isPlaying(v));
    device.update(0.2);
    EXPECT_FALSE(device.isPlaying(v));
    EXPECT_NEAR(device.time(), 5.6, 1e-9);
}

TEST_F(NullDeviceTest, StopAllAndTheRecordsLimit) {
    NullAudioDevice small(AudioDeviceSettings{.channels = 8, .eventLimit = 8});
    // Six plays and six stops make 12 events against a limit of 8, so the limit comes into force.
    // The check is "at most", which leaves the device free to drop more than it strictly must.
    for (int i = 0; i < 6; ++i) small.play(shortClip, 1.0f, false);
    small.stopAll();
    EXPECT_TRUE(small.voices().empty());
    EXPECT_LE(small.events().size(), 8u);
    EXPECT_EQ(small.events().back().kind, AudioEventKind::Stop);
    small.clearEvents();
    EXPECT_TRUE(small.events().empty());
    EXPECT_STREQ(small.backendName(), "null");
    EXPECT_STREQ(AudioDevice::eventKindName(AudioEventKind::Cut), "cut");
}

}  // namespace
}  // namespace bf

#include <algorithm>
#include <cmath>

#include "platform/audio/ClipSynth.h"

namespace bf {
namespace {

// Takes the absolute value, because a negative swing clips just like a positive one. An empty mix
// has a peak of 0.
float peakOf(const std::vector<float>& samples) {
    float p = 0.0f;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

// Music at full volume, then four effects and four clicks within half a second: summed at their
// own volumes they go past full scale; the device's mix never does, and comes back up after.
TEST(MixHeadroom, StackedOneShotsOverMusicAtFullVolumeNeverClipTheMixedSamples) {
    // With 32 channels, the music and eight shots fit without any voice being cut, so the full
    // stack is heard.
    NullAudioDevice device{AudioDeviceSettings{.sampleRate = 22050, .channels = 32, .loopChannels = 2}};
    auto clip = [](const char* name) { return ClipSynth::make(name); };
    const auto music = clip("Music_ColoredFloor");
    struct Shot {
        int frame;
        const char* name;
    } shots[] = {{1, "CoinPick"}, {4, "ButtonClick"}, {8, "Win"},     {10, "ButtonClick"},
                 {15, "Hit"},     {18, "ButtonClick"}, {22, "Jump"},  {27, "ButtonClick"}};
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    // emplace keeps the first clip for a name, so the four ButtonClick shots play the same clip as
    // separate voices.
    for (const auto& s : shots) clips.emplace(s.name, clip(s.name));
    const VoiceId song = device.play(music, 1.0f, true);
    ASSERT_NE(song, NoVoice);

    const double frame = 1.0 / 60.0;
    float worstMix = 0.0f, worstUnlimited = 0.0f, lowestGain = 1.0f;
    for (int f = 0; f < 240; ++f) {
        for (const auto& s : shots) {
            if (s.frame == f) {
                ASSERT_NE(device.play(clips[s.name], 1.0f, false), NoVoice) << s.name;
            }
        }
        // The order matters: shots start first so that this frame's mix holds them, and the
        // samples are read before update() moves the device past them.
        const std::vector<float> mix = device.mixAhead(frame);
        const float peak = peakOf(mix);
        worstMix = std::max(worstMix, peak);
        // Every channel plays at its volume times the one gain: undoing it gives the plain sum.
        worstUnlimited = std::max(worstUnlimited, peak / device.mixGain());
        lowestGain = std::min(lowestGain, device.mixGain());
        EXPECT_LE(peak, 1.0f) << "frame " << f << " clips";
        device.update(frame);
    }
    EXPECT_GT(worstUnlimited, 1.0f) << "the case would clip without headroom";
    EXPECT_LE(worstMix, 1.0f);
    EXPECT_LT(lowestGain, 1.0f);
    EXPECT_FLOAT_EQ(device.volume(song), 1.0f) << "the game's volume is untouched";
    // Four seconds on only the music is left; the gain is back to what it alone allows.
    const float musicAlone = std::min(1.0f, 0.999f / music->peak());
    EXPECT_NEAR(device.mixGain(), musicAlone, 1e-4f);
    EXPECT_LE(peakOf(device.mixAhead(0.5)), 1.0f);
}

TEST(MixHeadroom, RaisingAVolumeMakesRoomFirstAndQuietMixesKeepFullGain) {
    NullAudioDevice device{AudioDeviceSettings{.sampleRate = 1000, .channels = 8, .loopChannels = 1}};
    // At 1000 samples a second the 2000 samples last 2 s, so the half second mixed below lies well
    // inside the clip.
    auto tone = [](const char* name, float level) {
        return AudioClip::create(name, 1000, 1, std::vector<float>(2000, level));
    };
    // The expected gain follows from the sum of level times volume. Two voices at 0.4 make 0.8 and
    // need no change. Two at full level go from 1.2 to 2 when b is raised, so the gain is 0.999 /
    // 2. In the last case 0.6 + 0.3 = 0.9 would allow about 1.11, which the check caps at 1.
    struct Case {
        const char* what;
        float level, volumeA, volumeB, raiseBTo, gainAfter;
    } cases[] = {
        {"two quiet voices leave the gain at 1", 0.4f, 1.0f, 1.0f, 1.0f, 1.0f},
        {"two full voices share full scale", 1.0f, 1.0f, 0.2f, 1.0f, 0.999f / 2.0f},
        {"a voice turned down needs no headroom", 0.6f, 1.0f, 0.5f, 0.5f, 0.999f / 0.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The device is shared between the cases, and the second leaves its gain near one half.
        // Without the stop and the long update the third would start from that.
        device.stopAll();
        device.update(10.0);  // the gain recovers fully
        const auto clip = tone("Tone", c.level);
        device.play(clip, c.volumeA, false);
        const VoiceId b = device.play(clip, c.volumeB, false);
        device.setVolume(b, c.raiseBTo);
        // Read straight after setVolume() with no update in between: the gain must already be down
        // before the next samples are mixed, or the louder voice would clip first.
        EXPECT_NEAR(device.mixGain(), std::min(1.0f, c.gainAfter), 1e-5f);
        EXPECT_LE(peakOf(device.mixAhead(0.5)), 1.0f);
    }
}

}  // namespace
}  // namespace bf
