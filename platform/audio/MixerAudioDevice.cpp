/*
 * Plays clips through SDL_mixer, with the channel numbers of the base class used as the mixer's
 * own. open() starts SDL audio and the mixer, then hands both to an Impl, whose destructor shuts
 * them down. Clips go through Impl::chunkFor, which converts one at its first preload or start and
 * afterwards returns the stored chunk. The mixer reads those bytes while a channel plays, so the
 * cache must outlive playback.
 */
#include "platform/audio/MixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace bf {

namespace {

// SDL_mixer has one output per process.
bool mixerOpen = false;

// Rounded down, so that the card never plays a channel louder than the mix's headroom allows.
int mixerVolume(float volume) {
    // MIX_MAX_VOLUME is 128, so 0.5 gives 64 and 0.7 gives 89 (89.6 rounded down). The small
    // addend keeps a product that float rounding left just under a whole number from losing a
    // step.
    return static_cast<int>(std::floor(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 1e-4f));
}

}  // namespace

struct MixerAudioDevice::Impl {
    // chunk points into data, so data must not be resized once the chunk is made. Moving the
    // struct is fine, since a moved vector keeps its buffer.
    struct Converted {
        std::shared_ptr<const AudioClip> clip;  // keeps the key's address from being reused
        std::vector<Uint8> data;
        Mix_Chunk* chunk = nullptr;
    };

    int rate = 44100;
    Uint16 format = AUDIO_S16SYS;
    int outChannels = 2;
    std::string driver;
    std::unordered_map<const AudioClip*, Converted> converted;

    ~Impl() {
        // Channels stop first because they read the chunks' samples. Mix_FreeChunk releases only
        // the chunk's header, as Mix_QuickLoad_RAW does not take over the buffer; the data vectors
        // go with the map after this body.
        Mix_HaltChannel(-1);
        for (auto& [key, c] : converted) {
            if (c.chunk) Mix_FreeChunk(c.chunk);
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mixerOpen = false;
    }

    // The clip in the card's format, converted on first use.
    Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip) {
        auto it = converted.find(clip.get());
        if (it != converted.end()) return it->second.chunk;

        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip->channels()), clip->sampleRate(), format,
                              static_cast<Uint8>(outChannels), rate) < 0) {
            return nullptr;
        }
        const std::vector<float>& src = clip->samples();
        const size_t srcBytes = src.size() * sizeof(float);
        Converted c;
        c.clip = clip;
        // SDL converts in place and the data can grow up to len_mult times on the way, so the
        // buffer gets that room first.
        c.data.resize(srcBytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
        float* f = reinterpret_cast<float*>(c.data.data());
        for (size_t i = 0; i < src.size(); ++i) f[i] = std::clamp(src[i], -1.0f, 1.0f);
        cvt.buf = c.data.data();
        cvt.len = static_cast<int>(srcBytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
        const int frameBytes = (SDL_AUDIO_BITSIZE(format) / 8) * outChannels;
        const Uint32 len = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
        // Cut to whole frames: 16-bit stereo has 4 bytes a frame, so 1003 bytes would become 1000.
        c.data.resize(len - len % static_cast<Uint32>(frameBytes));
        // A clip that fails here is not stored, so the next call tries the conversion again.
        if (c.data.empty()) return nullptr;
        c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
        if (!c.chunk) return nullptr;
        return converted.emplace(clip.get(), std::move(c)).first->second.chunk;
    }
};

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::open(const AudioDeviceSettings& settings, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::unique_ptr<MixerAudioDevice>();
    };
    if (mixerOpen) return fail("a sound device is already open");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("SDL audio: ") + SDL_GetError());
    // Sample format and speaker count are fixed (SDL converts for the card); the rate may differ.
    if (Mix_OpenAudioDevice(settings.sampleRate, AUDIO_S16SYS, 2, settings.bufferFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        std::string why = std::string("SDL_mixer: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    mixerOpen = true;
    // From here on Impl's destructor undoes the opening, so the later steps need no clean-up of
    // their own.
    auto impl = std::make_unique<Impl>();
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) != 0) {
        impl->rate = rate;
        impl->format = format;
        impl->outChannels = channels;
    }
    if (const char* driver = SDL_GetCurrentAudioDriver()) impl->driver = driver;

    AudioDeviceSettings actual = settings;
    actual.sampleRate = impl->rate;
    auto device = std::unique_ptr<MixerAudioDevice>(new MixerAudioDevice(actual, std::move(impl)));
    Mix_AllocateChannels(device->channelCount());
    Mix_ReserveChannels(device->settings().loopChannels);
    for (int ch = 0; ch < device->channelCount(); ++ch) Mix_Volume(ch, MIX_MAX_VOLUME);
    return device;
}

MixerAudioDevice::MixerAudioDevice(const AudioDeviceSettings& settings, std::unique_ptr<Impl> impl)
    : AudioDevice(settings), impl_(std::move(impl)) {}

MixerAudioDevice::~MixerAudioDevice() = default;

void MixerAudioDevice::preload(const std::shared_ptr<const AudioClip>& clip) {
    if (clip && clip->frames() > 0) impl_->chunkFor(clip);
}

const std::string& MixerAudioDevice::driverName() const { return impl_->driver; }

size_t MixerAudioDevice::convertedClips() const { return impl_->converted.size(); }

bool MixerAudioDevice::startChannel(int channel, const std::shared_ptr<const AudioClip>& clip, float volume,
                                    bool loop) {
    Mix_Chunk* chunk = impl_->chunkFor(clip);
    if (!chunk) return false;
    // Set before playing, so that the sound does not start at the volume the channel had last.
    Mix_Volume(channel, mixerVolume(volume));
    return Mix_PlayChannel(channel, chunk, loop ? -1 : 0) == channel;
}

void MixerAudioDevice::haltChannel(int channel) { Mix_HaltChannel(channel); }

void MixerAudioDevice::setChannelVolume(int channel, float volume) { Mix_Volume(channel, mixerVolume(volume)); }

// Mix_Playing also counts paused channels, so a sound is still reported while the output is
// paused.
bool MixerAudioDevice::channelSounding(int channel) const { return Mix_Playing(channel) != 0; }

void MixerAudioDevice::pauseOutput(bool paused) {
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

}  // namespace bf
