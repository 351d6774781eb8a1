/*
 * Tracks playback as one slot per channel, each holding a clip and a position in seconds, with no
 * sound card involved. startChannel() fills a slot, advance() moves it on, and channelSounding()
 * works out from position and length whether it still plays. mixAhead() reads the same slots and
 * leaves them unchanged.
 */
#include "platform/audio/NullAudioDevice.h"

#include <cmath>

namespace bf {

NullAudioDevice::NullAudioDevice(const AudioDeviceSettings& settings)
    : AudioDevice(settings), slots_(static_cast<size_t>(channelCount())) {}

bool NullAudioDevice::startChannel(int channel, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    slots_[static_cast<size_t>(channel)] = Slot{true, loop, 0.0, clip->length(), volume, clip};
    return true;
}

// The slot keeps its clip reference until another start overwrites it.
void NullAudioDevice::haltChannel(int channel) { slots_[static_cast<size_t>(channel)].active = false; }

void NullAudioDevice::setChannelVolume(int channel, float volume) { slots_[static_cast<size_t>(channel)].volume = volume; }

std::vector<float> NullAudioDevice::mixAhead(double seconds) const {
    const int rate = settings_.sampleRate > 0 ? settings_.sampleRate : 44100;
    const size_t frames = seconds > 0.0 ? static_cast<size_t>(seconds * rate) : 0;
    std::vector<float> out(frames * 2, 0.0f);
    for (int ch = 0; ch < channelCount(); ++ch) {
        if (!channelSounding(ch)) continue;
        const Slot& s = slots_[static_cast<size_t>(ch)];
        const AudioClip& clip = *s.clip;
        const size_t clipFrames = clip.frames();
        for (size_t i = 0; i < frames; ++i) {
            double t = s.position + static_cast<double>(i) / rate;
            if (s.loop && s.length > 0.0) t = std::fmod(t, s.length);
            // Time maps to the clip's own rate by dropping the fraction, without interpolation: a
            // 22050 Hz clip on a 44100 Hz device gives each frame twice.
            const auto f = static_cast<size_t>(t * clip.sampleRate());
            if (f >= clipFrames) break;
            out[2 * i] += clip.sample(f, 0) * s.volume;
            out[2 * i + 1] += clip.sample(f, clip.channels() > 1 ? 1 : 0) * s.volume;
        }
    }
    return out;
}

bool NullAudioDevice::channelSounding(int channel) const {
    const Slot& s = slots_[static_cast<size_t>(channel)];
    return s.active && (s.loop || s.position < s.length);
}

void NullAudioDevice::pauseOutput(bool) {}

void NullAudioDevice::advance(double deltaSeconds) {
    for (Slot& s : slots_) {
        if (!s.active) continue;
        s.position += deltaSeconds;
        // A one-shot runs on past its length, which channelSounding() takes as finished; only
        // loops wrap.
        if (s.loop && s.length > 0.0) s.position = std::fmod(s.position, s.length);
    }
}

}  // namespace bf
