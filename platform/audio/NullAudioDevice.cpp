#include "platform/audio/NullAudioDevice.h"

#include <cmath>

namespace bf {

NullAudioDevice::NullAudioDevice(const AudioDeviceSettings& settings)
    : AudioDevice(settings), slots_(static_cast<size_t>(channelCount())) {}

bool NullAudioDevice::startChannel(int channel, const std::shared_ptr<const AudioClip>& clip, float, bool loop) {
    slots_[static_cast<size_t>(channel)] = {true, loop, 0.0, clip->length()};
    return true;
}

void NullAudioDevice::haltChannel(int channel) { slots_[static_cast<size_t>(channel)].active = false; }

void NullAudioDevice::setChannelVolume(int, float) {}

bool NullAudioDevice::channelSounding(int channel) const {
    const Slot& s = slots_[static_cast<size_t>(channel)];
    return s.active && (s.loop || s.position < s.length);
}

void NullAudioDevice::pauseOutput(bool) {}

void NullAudioDevice::advance(double deltaSeconds) {
    for (Slot& s : slots_) {
        if (!s.active) continue;
        s.position += deltaSeconds;
        if (s.loop && s.length > 0.0) s.position = std::fmod(s.position, s.length);
    }
}

}  // namespace bf
