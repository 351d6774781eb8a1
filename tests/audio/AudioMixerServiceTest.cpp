/*
 * Drives the audio service against a device that keeps a log of events, so sound behaviour is
 * checked without listening to anything. A test registers clips, makes a source, gives it orders
 * and moves time forward with update or frameStart, then reads the service's state and the
 * device's log. A source has one clip of its own, started with play, and may have several
 * one-shots over it; isPlaying covers the first and oneShotsPlaying the second. Time moves only
 * when a test moves it, so clip ends can be predicted to a fraction of a second.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioMixerService.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/engine/Reflect.h"

namespace bf {
namespace {

// An empty clip name matches events of that kind for any clip.
int countEvents(const AudioDevice& d, AudioEventKind kind, const std::string& clip = "") {
    int n = 0;
    for (const AudioEvent& e : d.events()) n += (e.kind == kind && (clip.empty() || e.clip == clip)) ? 1 : 0;
    return n;
}

// Returns copies in log order, so an index stands for the order in which things happened, and the
// result stays valid while the device logs more.
std::vector<AudioEvent> eventsOf(const AudioDevice& d, AudioEventKind kind) {
    std::vector<AudioEvent> out;
    for (const AudioEvent& e : d.events()) {
        if (e.kind == kind) out.push_back(e);
    }
    return out;
}

// A sound service with a short effect and a music loop, as a scene's sound manager would use it.
class AudioServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // At 1000 frames a second the lengths are easy to work out: CoinPick lasts 0.5 s, Win 1.5
        // s, and Music_Hub 2 s, since its 4000 samples are shared by two channels.
        audio.clips().add(AudioClip::create("CoinPick", 1000, 1, std::vector<float>(500, 0.5f)));
        audio.clips().add(AudioClip::create("Win", 1000, 1, std::vector<float>(1500, 0.5f)));
        audio.clips().add(AudioClip::create("Music_Hub", 1000, 2, std::vector<float>(4000, 0.2f)));
    }
    AudioMixerService audio;
};

TEST_F(AudioServiceTest, OneShotsOverlapAtTheSourcesVolume) {
    const AudioSourceId fx = audio.createSource();
    audio.setVolume(fx, 0.5f);
    EXPECT_TRUE(audio.playOneShot(fx, "CoinPick"));
    audio.update(0.1);
    EXPECT_TRUE(audio.playOneShot(fx, "CoinPick", 0.5f));
    EXPECT_EQ(audio.oneShotsPlaying(fx), 2);
    EXPECT_FALSE(audio.isPlaying(fx));  // one-shots are not the source's own clip

    const auto plays = eventsOf(audio.device(), AudioEventKind::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "CoinPick");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    // The source's volume and the one-shot's own scale multiply: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(plays[1].volume, 0.25f);
    EXPECT_NE(plays[0].voice, plays[1].voice);
    EXPECT_EQ(countEvents(audio.device(), AudioEventKind::Stop) + countEvents(audio.device(), AudioEventKind::Cut), 0);

    // The clock reaches 0.55 s. The first coin ended at 0.5, while the second, started at 0.1,
    // runs until 0.6; the next step to 0.65 ends that one too.
    audio.update(0.45);
    EXPECT_EQ(audio.oneShotsPlaying(fx), 1);
    audio.update(0.1);
    EXPECT_EQ(audio.oneShotsPlaying(fx), 0);
}

TEST_F(AudioServiceTest, MusicAtVolumeZeroKeepsLoopingAndIsHeardAtOnceWhenRaised) {
    const AudioSourceId music = audio.createSource();
    ASSERT_TRUE(audio.setClip(music, "Music_Hub"));
    audio.setVolume(music, 0.0f);
    audio.setLoop(music, true);
    audio.play(music);
    for (int i = 0; i < 600; ++i) audio.update(1.0 / 60.0);  // five times round the loop
    EXPECT_TRUE(audio.isPlaying(music));

    audio.setVolume(music, 0.7f);
    const auto volumes = eventsOf(audio.device(), AudioEventKind::Volume);
    // Only the later change is logged. Setting the volume to 0 came before play, when there was no
    // voice to change.
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_FLOAT_EQ(volumes[0].volume, 0.7f);
    EXPECT_EQ(volumes[0].clip, "Music_Hub");
    // The event carries the device's clock, not the position in the loop: 600 steps of 1/60 s make
    // 10 s. The tolerance absorbs the rounding of the repeated additions.
    EXPECT_NEAR(volumes[0].time, 10.0, 1e-6);
    EXPECT_EQ(volumes[0].voice, eventsOf(audio.device(), AudioEventKind::Play).at(0).voice);  // the same voice
    EXPECT_EQ(countEvents(audio.device(), AudioEventKind::Play), 1);
}

TEST_F(AudioServiceTest, VolumeChangesReachEverythingTheSourceIsPlaying) {
    const AudioSourceId fx = audio.createSource();
    audio.setClip(fx, "Win");
    audio.play(fx);
    audio.playOneShot(fx, "CoinPick", 0.5f);
    audio.setVolume(fx, 0.4f);
    const auto volumes = eventsOf(audio.device(), AudioEventKind::Volume);
    // One call logs one event per sounding voice, the source's own clip first. The one-shot keeps
    // its scale, so it lands on 0.4 * 0.5 = 0.2.
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].clip, "Win");
    EXPECT_FLOAT_EQ(volumes[0].volume, 0.4f);
    EXPECT_EQ(volumes[1].clip, "CoinPick");
    EXPECT_FLOAT_EQ(volumes[1].volume, 0.2f);
    EXPECT_FLOAT_EQ(audio.volume(fx), 0.4f);
    // A volume above the range is clamped to 1, not refused.
    audio.setVolume(fx, 7.0f);
    EXPECT_FLOAT_EQ(audio.volume(fx), 1.0f);
}

TEST_F(AudioServiceTest, PlayRestartsAndLoopCountsFromTheNextPlay) {
    const AudioSourceId s = audio.createSource();
    audio.play(s);  // no clip: nothing
    EXPECT_TRUE(audio.device().events().empty());
    audio.setClip(s, "Win");
    audio.play(s);
    audio.update(1.0);
    audio.setLoop(s, true);
    audio.play(s);  // restarts, now looping
    // A restart ends the old voice with a Stop event before the new one begins.
    EXPECT_EQ(countEvents(audio.device(), AudioEventKind::Stop, "Win"), 1);
    audio.update(5.0);
    EXPECT_TRUE(audio.isPlaying(s));
    // The last event is still the Play of the restart: five seconds of looping passed the 1.5 s
    // end several times without logging anything.
    EXPECT_TRUE(audio.device().events().back().loop);

    audio.setLoop(s, false);
    audio.play(s);
    audio.update(1.6);
    EXPECT_FALSE(audio.isPlaying(s));
}

TEST_F(AudioServiceTest, ChangingTheClipStopsTheOldOne) {
    const AudioSourceId s = audio.createSource();
    audio.setClip(s, "Music_Hub");
    audio.setLoop(s, true);
    audio.play(s);
    audio.setClip(s, "Music_Hub");  // the same clip: keeps playing
    EXPECT_TRUE(audio.isPlaying(s));
    // A name that is not found returns false and leaves both the current clip and its playback as
    // they were.
    EXPECT_FALSE(audio.setClip(s, "Music_Missing"));
    EXPECT_TRUE(audio.isPlaying(s));
    EXPECT_EQ(audio.clip(s)->name(), "Music_Hub");
    audio.setClip(s, "Win");
    EXPECT_FALSE(audio.isPlaying(s));
    // The typed null pointer picks the overload that takes a clip, not a name; it leaves the
    // source with no clip.
    audio.setClip(s, std::shared_ptr<const AudioClip>());
    EXPECT_EQ(audio.clip(s), nullptr);
}

TEST_F(AudioServiceTest, StopAndDestroyEndEverythingTheSourcePlays) {
    const AudioSourceId a = audio.createSource();
    const AudioSourceId b = audio.createSource();
    audio.setClip(a, "Music_Hub");
    audio.setLoop(a, true);
    audio.play(a);
    audio.playOneShot(a, "Win");
    audio.playOneShot(b, "Win");
    audio.stop(a);
    EXPECT_FALSE(audio.isPlaying(a));
    EXPECT_EQ(audio.oneShotsPlaying(a), 0);
    EXPECT_EQ(audio.oneShotsPlaying(b), 1);

    // Started again so that destroySource has a live voice to end.
    audio.play(a);
    audio.destroySource(a);
    EXPECT_FALSE(audio.hasSource(a));
    EXPECT_EQ(audio.sourceCount(), 1u);
    EXPECT_EQ(audio.device().voices().size(), 1u);  // only b's one-shot is left
    // A dead id does nothing and reads as stopped.
    audio.play(a);
    EXPECT_FALSE(audio.playOneShot(a, "Win"));
    audio.setVolume(a, 0.3f);
    EXPECT_FALSE(audio.isPlaying(a));
    EXPECT_FLOAT_EQ(audio.volume(a), 0.0f);
    EXPECT_EQ(audio.device().voices().size(), 1u);
    EXPECT_NE(audio.createSource(), a);  // ids are not reused
}

TEST_F(AudioServiceTest, UnknownClipsPlayNothing) {
    const AudioSourceId fx = audio.createSource();
    EXPECT_FALSE(audio.playOneShot(fx, "win"));
    EXPECT_FALSE(audio.playOneShot(fx, std::shared_ptr<const AudioClip>()));
    EXPECT_FALSE(audio.playOneShot(NoAudioSource, "Win"));
    EXPECT_TRUE(audio.device().events().empty());
}

TEST_F(AudioServiceTest, EngineHooksDriveTheClockPauseAndDump) {
    double now = 100.0;
    // The lambda reads the variable by reference, so adding to it moves the service's clock. The
    // device's time counts from this call: the start value of 100 does not show up in it.
    audio.setRealTimeSource([&] { return now; });
    const AudioSourceId fx = audio.createSource();
    audio.setVolume(fx, 0.5f);
    audio.playOneShot(fx, "Win");
    now += 1.0;
    audio.frameStart();
    EXPECT_DOUBLE_EQ(audio.device().time(), 1.0);
    EXPECT_EQ(audio.oneShotsPlaying(fx), 1);

    // Pausing holds the voices but not the device's clock. The 1.5 s clip has played 1 s and keeps
    // 0.5 s to go, while the time in the dump goes on to 11.
    audio.applicationPause(true);
    now += 10.0;
    audio.frameStart();
    EXPECT_EQ(audio.oneShotsPlaying(fx), 1);  // held while paused
    audio.applicationPause(false);

    nlohmann::json out;
    audio.dumpState(out);
    const nlohmann::json& j = out.at("audio");
    EXPECT_EQ(j.at("backend"), "null");
    EXPECT_DOUBLE_EQ(j.at("time").get<double>(), 11.0);
    ASSERT_EQ(j.at("sources").size(), 1u);
    EXPECT_EQ(j["sources"][0].at("oneShots"), 1);
    EXPECT_FLOAT_EQ(j["sources"][0].at("volume").get<float>(), 0.5f);
    ASSERT_EQ(j.at("voices").size(), 1u);
    EXPECT_EQ(j["voices"][0].at("clip"), "Win");
    ASSERT_EQ(j.at("events").size(), 1u);
    EXPECT_EQ(j["events"][0].at("kind"), "play");
    // The argument limits how many events the dump lists, so 0 gives an empty array.
    EXPECT_EQ(audio.dumpState(0).at("events").size(), 0u);

    // Slightly more than the 0.5 s that was left when the pause began.
    now += 0.6;
    audio.frameStart();
    EXPECT_EQ(audio.oneShotsPlaying(fx), 0);
}

TEST(AudioService, SceneFilesFindClipsByNameWhileTheServiceLives) {
    {
        // The resolver hooks are static, shared by the whole program. The inner scope ends the
        // service's life so that the last check can see them emptied.
        AudioMixerService audio;
        auto win = AudioClip::create("Win", 1000, 1, std::vector<float>(100, 0.1f));
        audio.clips().add(win);
        ASSERT_TRUE(AssetResolver<AudioClip>::resolve);
        EXPECT_EQ(AssetResolver<AudioClip>::resolve("Win"), win);
        EXPECT_EQ(AssetResolver<AudioClip>::resolve("win"), nullptr);
        EXPECT_EQ(AssetResolver<AudioClip>::nameOf(win.get()), "Win");
    }
    EXPECT_FALSE(AssetResolver<AudioClip>::resolve);
}

TEST(AudioService, ManyQuickEffectsNeverCutTheMusic) {
    // One of the eight channels is kept for loops, which leaves seven for effects.
    AudioMixerService audio(std::make_unique<NullAudioDevice>(AudioDeviceSettings{.channels = 8, .loopChannels = 1}));
    audio.clips().add(AudioClip::create("Music", 1000, 1, std::vector<float>(2000, 0.2f)));
    audio.clips().add(AudioClip::create("Hit", 1000, 1, std::vector<float>(300, 0.2f)));
    const AudioSourceId music = audio.createSource();
    const AudioSourceId fx = audio.createSource();
    audio.setClip(music, "Music");
    audio.setLoop(music, true);
    audio.play(music);
    // A 0.3 s hit starts every 10 ms, so the seven channels are full after 0.07 s, long before the
    // first hit would end. From the eighth start on, an older hit has to be cut to make room.
    for (int i = 0; i < 40; ++i) {
        audio.playOneShot(fx, "Hit");
        audio.update(0.01);
    }
    EXPECT_TRUE(audio.isPlaying(music));
    EXPECT_EQ(audio.oneShotsPlaying(fx), 7);  // every effect channel busy
    EXPECT_GT(countEvents(audio.device(), AudioEventKind::Cut, "Hit"), 0);
    EXPECT_EQ(countEvents(audio.device(), AudioEventKind::Cut, "Music"), 0);
}

}  // namespace
}  // namespace bf
