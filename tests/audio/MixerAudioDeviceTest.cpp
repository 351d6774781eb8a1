/*
 * Runs the device that plays through SDL, directly and under the audio service, using a driver
 * that needs no hardware. Devices come from AudioDevice::create, which returns a null device when
 * the mixer cannot be opened, so tests look at backend() before relying on the mixer. Only one
 * mixer can be open at a time, so a test that leaves one open would push later ones onto the null
 * device.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixerService.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/MixerAudioDevice.h"
#include "platform/engine/Log.h"

namespace bf {
namespace {

// The real back end on SDL's dummy driver (no sound card needed). When even that does not open, the
// device must fall back to the null one cleanly, and the test checks that instead.
class MixerDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before a device is opened, because SDL reads the variable when it starts its
        // audio.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Log::setEcho(false);
        Log::clearEntries();
    }
    void TearDown() override { Log::setEcho(true); }
};

TEST_F(MixerDeviceTest, PlaysClipsOrFallsBackToTheNullDevice) {
    auto device = AudioDevice::create(AudioBackend::Mixer, {.sampleRate = 44100, .bufferFrames = 512});
    ASSERT_NE(device, nullptr);
    // The fallback still hands out voices, so callers need no special case for it. The skip
    // returns from the test, which is what makes the casts to MixerAudioDevice below valid.
    if (device->backend() == AudioBackend::Null) {
        EXPECT_TRUE(Log::contains("Sound device could not be opened"));
        EXPECT_NE(device->play(ClipSynth::make("Hit"), 1.0f, false), NoVoice);
        GTEST_SKIP() << "no SDL audio driver opened; the null device took over";
    }
    EXPECT_STREQ(device->backendName(), "mixer");
    EXPECT_EQ(static_cast<MixerAudioDevice&>(*device).driverName(), "dummy");
    EXPECT_EQ(device->channelCount(), 32);

    auto music = ClipSynth::make("Music_Menu");
    auto click = ClipSynth::make("ButtonClick");
    device->preload(music);
    // Preloading converts the music ahead of play; the click has not been converted yet.
    EXPECT_EQ(static_cast<MixerAudioDevice&>(*device).convertedClips(), 1u);
    // A voice started at volume 0 still counts as playing and can be raised later.
    const VoiceId m = device->play(music, 0.0f, true);
    const VoiceId a = device->play(click, 1.0f, false);
    const VoiceId b = device->play(click, 0.5f, false);
    ASSERT_NE(m, NoVoice);
    ASSERT_NE(a, NoVoice);
    ASSERT_NE(b, NoVoice);
    EXPECT_TRUE(device->isPlaying(m));
    EXPECT_TRUE(device->isPlaying(a));
    EXPECT_TRUE(device->isPlaying(b));
    device->setVolume(m, 0.6f);
    EXPECT_FLOAT_EQ(device->volume(m), 0.6f);

    // The dummy driver consumes sound in real time: the 80 ms clicks end, the loop goes on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The deadline turns a driver that stops consuming sound into a failed check instead of a test
    // that hangs.
    while ((device->isPlaying(a) || device->isPlaying(b)) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        device->update(0.01);
    }
    EXPECT_FALSE(device->isPlaying(a));
    EXPECT_FALSE(device->isPlaying(b));
    EXPECT_TRUE(device->isPlaying(m));
    int finished = 0;
    for (const AudioEvent& e : device->events()) finished += e.kind == AudioEventKind::Finish ? 1 : 0;
    // One Finish event for each click; the loop adds none.
    EXPECT_EQ(finished, 2);

    device->setPaused(true);
    // A paused voice still counts as playing.
    EXPECT_TRUE(device->isPlaying(m));
    device->setPaused(false);
    device->stop(m);
    EXPECT_FALSE(device->isPlaying(m));
}

TEST_F(MixerDeviceTest, OnlyOneMixerAtATimeTheSecondFallsBack) {
    auto first = AudioDevice::create(AudioBackend::Mixer);
    if (first->backend() != AudioBackend::Mixer) GTEST_SKIP() << "no SDL audio driver opened";
    // Clears what the first opening may have logged, so the message found below belongs to the
    // second attempt.
    Log::clearEntries();
    auto second = AudioDevice::create(AudioBackend::Mixer);
    EXPECT_EQ(second->backend(), AudioBackend::Null);
    EXPECT_TRUE(Log::contains("already open"));
    // The first device has to be destroyed before the third is created, since its destruction is
    // what frees the mixer.
    first.reset();
    auto third = AudioDevice::create(AudioBackend::Mixer);  // free again once closed
    EXPECT_EQ(third->backend(), AudioBackend::Mixer);
}

TEST_F(MixerDeviceTest, TheServiceRunsOnTheMixerAndStopsAllWhenDestroyed) {
    // There is no skip here, so the checks must hold for whichever device create returns.
    auto service = std::make_unique<AudioMixerService>(AudioDevice::create(AudioBackend::Mixer));
    ClipSynth::addAll(service->clips());
    service->preloadClips();
    const AudioSourceId music = service->createSource();
    const AudioSourceId fx = service->createSource();
    service->setClip(music, "Music_Parkour");
    service->setLoop(music, true);
    service->setVolume(music, 0.0f);
    service->play(music);
    EXPECT_TRUE(service->playOneShot(fx, "CoinPick"));
    EXPECT_TRUE(service->playOneShot(fx, "CoinPick"));
    EXPECT_TRUE(service->isPlaying(music));
    EXPECT_EQ(service->oneShotsPlaying(fx), 2);
    service->setVolume(music, 1.0f);
    service->update(0.016);
    EXPECT_TRUE(service->isPlaying(music));
    service.reset();  // closes the device with sounds still playing
    // A newly made device must start with no voices left over from the one just closed.
    auto again = AudioDevice::create(AudioBackend::Mixer);
    EXPECT_TRUE(again->voices().empty());
}

TEST_F(MixerDeviceTest, TheNullBackendIsUsedWhenAskedFor) {
    auto device = AudioDevice::create(AudioBackend::Null);
    EXPECT_EQ(device->backend(), AudioBackend::Null);
    // Choosing the null device on purpose is not a failure, so no warning may be logged.
    EXPECT_FALSE(Log::contains("Sound device"));
}

}  // namespace
}  // namespace bf
