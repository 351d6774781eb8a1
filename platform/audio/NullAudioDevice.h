#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace bf {

/// A device that plays nothing aloud: each sound runs for its clip's length in device time (looping
/// ones until stopped), and everything is recorded. Used headless, in tests, and whenever no sound
/// card opens.
class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(const AudioDeviceSettings& settings = {});

    AudioBackend backend() const override { return AudioBackend::Null; }

    /// The next `seconds` of output as a sound card would mix it, interleaved stereo at the
    /// device's rate: every sounding channel's clip from where it is now, at the channel volume
    /// it was given (the voice's volume times the mix gain), summed without any clamping.
    std::vector<float> mixAhead(double seconds) const;

protected:
    bool startChannel(int channel, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    void haltChannel(int channel) override;
    void setChannelVolume(int channel, float volume) override;
    bool channelSounding(int channel) const override;
    void pauseOutput(bool paused) override;
    void advance(double deltaSeconds) override;

private:
    struct Slot {
        bool active = false;
        bool loop = false;
        double position = 0.0;
        double length = 0.0;
        float volume = 0.0f;
        std::shared_ptr<const AudioClip> clip;
    };
    std::vector<Slot> slots_;
};

}  // namespace bf
