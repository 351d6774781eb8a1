#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace bf {

/// The sound card through SDL_mixer. Clips are converted once to the card's format and kept in
/// memory; every sound plays on its own mixer channel at its own volume. One can be open at a time.
class MixerAudioDevice final : public AudioDevice {
public:
    /// Opens the sound card (SDL's audio driver is chosen by SDL, or by SDL_AUDIODRIVER). Returns empty,
    /// with the reason in error, when no device opens or one is already open.
    static std::unique_ptr<MixerAudioDevice> open(const AudioDeviceSettings& settings = {},
                                                  std::string* error = nullptr);
    ~MixerAudioDevice() override;

    AudioBackend backend() const override { return AudioBackend::Mixer; }
    /// Converts a clip to the card's format now rather than when it first plays.
    void preload(const std::shared_ptr<const AudioClip>& clip) override;
    /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    const std::string& driverName() const;
    /// Number of clips held converted.
    size_t convertedClips() const;

protected:
    bool startChannel(int channel, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    void haltChannel(int channel) override;
    void setChannelVolume(int channel, float volume) override;
    bool channelSounding(int channel) const override;
    void pauseOutput(bool paused) override;

private:
    struct Impl;
    MixerAudioDevice(const AudioDeviceSettings& settings, std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace bf
