/*
 * Decides which channel each sound gets, how loud the whole mix may be and what goes into the
 * event record, leaving the actual output to the back end's virtual calls. The channel table is
 * the shared state: play fills an entry, release records its end and empties it, and headroom adds
 * up the entries that hold a voice. A sound that ends by itself keeps its entry until update,
 * stop, stopAll or a search for a free channel notices, so update has to be called regularly.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/MixerAudioDevice.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/engine/Log.h"

namespace bf {

namespace {

float clampVolume(float v) {
    if (!(v > 0.0f)) return 0.0f;  // NaN too
    return v > 1.0f ? 1.0f : v;
}

// The channel count is fixed first because the loop limit depends on it. Loop channels stay below
// the total, so at least one effect channel exists, and pickChannel relies on that: a single
// channel forces loopChannels to 0.
AudioDeviceSettings sane(AudioDeviceSettings s) {
    s.channels = std::clamp(s.channels, 1, 256);
    s.loopChannels = std::clamp(s.loopChannels, 0, s.channels - 1);
    s.sampleRate = std::clamp(s.sampleRate, 8000, 192000);
    s.bufferFrames = std::clamp(s.bufferFrames, 64, 16384);
    return s;
}

}  // namespace

// settings_ is declared before channels_, so the table is sized from the corrected count.
AudioDevice::AudioDevice(const AudioDeviceSettings& settings)
    : settings_(sane(settings)), channels_(static_cast<size_t>(settings_.channels)) {}

std::unique_ptr<AudioDevice> AudioDevice::create(AudioBackend wanted, const AudioDeviceSettings& settings) {
    if (wanted == AudioBackend::Mixer) {
        std::string error;
        if (auto mixer = MixerAudioDevice::open(settings, &error)) return mixer;
        Log::warning("Sound device could not be opened (" + error + "); sounds are recorded but not heard");
    }
    return std::make_unique<NullAudioDevice>(settings);
}

const char* AudioDevice::backendName() const { return backend() == AudioBackend::Mixer ? "mixer" : "null"; }

const char* AudioDevice::eventKindName(AudioEventKind kind) {
    switch (kind) {
        case AudioEventKind::Play: return "play";
        case AudioEventKind::Volume: return "volume";
        case AudioEventKind::Stop: return "stop";
        case AudioEventKind::Finish: return "finish";
        case AudioEventKind::Cut: return "cut";
    }
    return "?";
}

VoiceId AudioDevice::play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip || clip->frames() == 0) return NoVoice;
    const float v = clampVolume(volume);
    // Picking comes before the headroom sum, so a voice cut off here no longer takes up room in
    // it.
    const int ch = pickChannel(loop);
    // Make room in the mix before the new sound can be heard.
    const float peak = clip->peak();
    // Taking the minimum means a new sound can lower the gain but not raise it. If the peaks would
    // add up to 1.2, the gain becomes 0.999 / 1.2 = 0.8325 at most.
    const float gain = std::min(mixGain_, headroom(-1, 0.0f, v * peak));
    applyGain(gain);
    // The table entry is still empty at this point, so a refusal leaves the channel free and
    // records no Play event.
    if (!startChannel(ch, clip, v * gain, loop)) return NoVoice;
    if (paused_) pauseOutput(true);  // a sound started while held waits with the others

    Channel& c = channels_[static_cast<size_t>(ch)];
    c.voice = ++lastVoice_;
    c.clip = std::move(clip);
    c.volume = v;
    c.loop = loop;
    c.startTime = time_;
    c.order = ++startCount_;
    c.peak = peak;
    record(AudioEventKind::Play, c, ch);
    return c.voice;
}

void AudioDevice::setVolume(VoiceId voice, float volume) {
    const int ch = channelOf(voice);
    if (ch < 0 || !channelSounding(ch)) return;
    Channel& c = channels_[static_cast<size_t>(ch)];
    const float v = clampVolume(volume);
    if (v == c.volume) return;
    // The gain is lowered before the voice gets louder, so the sum does not pass full scale in
    // between. Turning a voice down leaves the gain alone; update() raises it later.
    applyGain(std::min(mixGain_, headroom(ch, v, 0.0f)));
    c.volume = v;
    setChannelVolume(ch, v * mixGain_);
    record(AudioEventKind::Volume, c, ch);
}

void AudioDevice::stop(VoiceId voice) {
    const int ch = channelOf(voice);
    if (ch < 0) return;
    // A voice that ran out before anyone noticed is recorded as finished, not as stopped by the
    // game.
    release(ch, channelSounding(ch) ? AudioEventKind::Stop : AudioEventKind::Finish);
}

bool AudioDevice::isPlaying(VoiceId voice) const {
    const int ch = channelOf(voice);
    return ch >= 0 && channelSounding(ch);
}

float AudioDevice::volume(VoiceId voice) const {
    const int ch = channelOf(voice);
    return ch >= 0 && channelSounding(ch) ? channels_[static_cast<size_t>(ch)].volume : 0.0f;
}

void AudioDevice::stopAll() {
    for (int ch = 0; ch < channelCount(); ++ch) {
        if (channels_[static_cast<size_t>(ch)].voice != NoVoice) {
            release(ch, channelSounding(ch) ? AudioEventKind::Stop : AudioEventKind::Finish);
        }
    }
}

void AudioDevice::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    pauseOutput(paused);
}

void AudioDevice::update(double deltaSeconds) {
    if (deltaSeconds > 0.0 && std::isfinite(deltaSeconds)) {
        // The clock also runs while paused; only the back end's progress is held.
        time_ += deltaSeconds;
        if (!paused_) advance(deltaSeconds);
    }
    for (int ch = 0; ch < channelCount(); ++ch) {
        if (channels_[static_cast<size_t>(ch)].voice != NoVoice && !channelSounding(ch)) {
            release(ch, AudioEventKind::Finish);
        }
    }
    // The gain recovers gradually once the voices leave room again.
    const float allowed = headroom(-1, 0.0f, 0.0f);
    float gain = allowed;
    if (allowed > mixGain_) {
        // At 2 per second, a 0.1 second step lifts a gain of 0.5 to 0.7 at most. A pause or an
        // unusable step lifts nothing.
        const double step = deltaSeconds > 0.0 && std::isfinite(deltaSeconds) && !paused_ ? deltaSeconds : 0.0;
        gain = std::min(allowed, mixGain_ + static_cast<float>(gainRecoveryPerSecond * step));
    }
    applyGain(gain);
}

float AudioDevice::headroom(int channel, float volume, float extraPeak) const {
    double sum = extraPeak;
    for (int ch = 0; ch < channelCount(); ++ch) {
        const Channel& c = channels_[static_cast<size_t>(ch)];
        if (c.voice == NoVoice) continue;
        // Assumes the worst case, in which every voice reaches its peak at the same moment.
        // Passing -1 as the channel matches no entry, so the stored volumes are used throughout.
        sum += static_cast<double>(ch == channel ? volume : c.volume) * c.peak;
    }
    // A hair under full scale, so that rounding in the sum or in the card's format never reaches it.
    constexpr double kCeiling = 0.999;
    return sum > kCeiling ? static_cast<float>(kCeiling / sum) : 1.0f;
}

void AudioDevice::applyGain(float gain) {
    if (gain == mixGain_) return;
    mixGain_ = gain;
    for (int ch = 0; ch < channelCount(); ++ch) {
        const Channel& c = channels_[static_cast<size_t>(ch)];
        if (c.voice != NoVoice) setChannelVolume(ch, c.volume * gain);
    }
}

std::vector<VoiceState> AudioDevice::voices() const {
    std::vector<VoiceState> out;
    for (int ch = 0; ch < channelCount(); ++ch) {
        const Channel& c = channels_[static_cast<size_t>(ch)];
        if (c.voice == NoVoice || !channelSounding(ch)) continue;
        out.push_back({c.voice, c.clip->name(), c.volume, c.loop, ch, c.startTime});
    }
    return out;
}

void AudioDevice::record(AudioEventKind kind, const Channel& c, int channel) {
    events_.push_back({time_, kind, c.voice, c.clip ? c.clip->name() : std::string(), c.volume, c.loop, channel});
    const size_t limit = settings_.eventLimit;
    if (limit > 0 && events_.size() > limit) {
        // Drop the oldest quarter at once, so that a long run does not shift the record every event.
        const size_t keep = std::max<size_t>(1, limit - limit / 4);
        events_.erase(events_.begin(), events_.end() - static_cast<std::ptrdiff_t>(keep));
    }
}

int AudioDevice::channelOf(VoiceId voice) const {
    // Free entries hold NoVoice too, so without this check the id 0 would match the first free
    // channel.
    if (voice == NoVoice) return -1;
    for (int ch = 0; ch < channelCount(); ++ch) {
        if (channels_[static_cast<size_t>(ch)].voice == voice) return ch;
    }
    return -1;
}

// Returns a channel whose entry is empty, ending a voice if it must. One-shots stay out of the
// loop channels, while loops may spill over into the effect channels.
int AudioDevice::pickChannel(bool loop) {
    const int loops = settings_.loopChannels;
    const int count = channelCount();
    auto freeIn = [&](int from, int to) {
        for (int ch = from; ch < to; ++ch) {
            Channel& c = channels_[static_cast<size_t>(ch)];
            if (c.voice == NoVoice) return ch;
            // A channel whose sound has ended is reclaimed here without waiting for update().
            if (!channelSounding(ch)) {
                release(ch, AudioEventKind::Finish);
                return ch;
            }
        }
        return -1;
    };
    auto oldestIn = [&](int from, int to, bool oneShotsOnly) {
        int best = -1;
        for (int ch = from; ch < to; ++ch) {
            const Channel& c = channels_[static_cast<size_t>(ch)];
            if (oneShotsOnly && c.loop) continue;
            if (best < 0 || c.order < channels_[static_cast<size_t>(best)].order) best = ch;
        }
        return best;
    };

    int ch = -1;
    if (loop) {
        ch = freeIn(0, loops);
        if (ch < 0) ch = freeIn(loops, count);
        if (ch >= 0) return ch;
        // A loop cuts the oldest one-shot first, and another loop only when no one-shot is left.
        ch = oldestIn(loops, count, true);
        if (ch < 0) ch = oldestIn(0, count, false);
    } else {
        ch = freeIn(loops, count);
        if (ch >= 0) return ch;
        ch = oldestIn(loops, count, true);
        // Reached when loops fill every effect channel; the oldest of those gives way, and the
        // reserved channels are left alone.
        if (ch < 0) ch = oldestIn(loops, count, false);
    }
    release(ch, AudioEventKind::Cut);
    return ch;
}

void AudioDevice::release(int channel, AudioEventKind kind) {
    Channel& c = channels_[static_cast<size_t>(channel)];
    if (c.voice == NoVoice) return;
    // A finished sound is already silent, so the back end is not told to halt it.
    if (kind != AudioEventKind::Finish) haltChannel(channel);
    record(kind, c, channel);
    // Cleared after recording, which still needs the clip name and volume. Clearing also drops the
    // device's hold on the clip and takes its peak out of the headroom sum.
    c = Channel{};
}

}  // namespace bf
