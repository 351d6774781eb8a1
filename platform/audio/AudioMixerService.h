#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/engine/EngineSystem.h"

namespace bf {

/// An audio source of the service; 0 is none. Ids are never reused, so a destroyed source's id
/// stays dead: every call with it does nothing and every query reads as stopped.
using AudioSourceId = uint32_t;
constexpr AudioSourceId NoAudioSource = 0;

/// A source as listed for the state dump.
struct AudioSourceInfo {
    AudioSourceId id = NoAudioSource;
    /// Name of its clip (empty: none).
    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    /// Whether its own clip is playing.
    bool playing = false;
    /// One-shots of this source still sounding.
    int oneShots = 0;
};

/// The game's sound service: the clip library, the output device, and the audio sources that the
/// engine's audio-source component drives. A source has a clip, a loop flag and a volume; it plays
/// its clip (once or looping) and any number of overlapping one-shots. Its volume applies at once to
/// everything it is playing (a one-shot at the source's volume times its own scale), and a looping
/// sound at volume 0 keeps running silently. While it lives, clip names in scene files resolve to its
/// library's clips. Knows nothing of scene objects. Game thread only.
class AudioMixerService : public EngineSystem {
public:
    /// Takes a device; a null device when empty.
    explicit AudioMixerService(std::unique_ptr<AudioDevice> device = nullptr);
    /// Stops every sound.
    ~AudioMixerService() override;
    AudioMixerService(const AudioMixerService&) = delete;
    AudioMixerService& operator=(const AudioMixerService&) = delete;

    /// The output device (its record of events serves tests and the dump).
    AudioDevice& device() { return *device_; }
    const AudioDevice& device() const { return *device_; }
    /// The clips known by name.
    ClipLibrary& clips() { return clips_; }
    const ClipLibrary& clips() const { return clips_; }
    /// Readies every library clip on the device, so that none waits for conversion when first played.
    void preloadClips();

    /// A new source: no clip, not looping, volume 1.
    AudioSourceId createSource();
    /// Stops everything the source plays and forgets it.
    void destroySource(AudioSourceId source);
    /// Whether the source exists.
    bool hasSource(AudioSourceId source) const;
    /// Number of live sources.
    size_t sourceCount() const { return sources_.size(); }

    /// Sets the source's clip (empty: none). A different clip stops the one playing.
    void setClip(AudioSourceId source, std::shared_ptr<const AudioClip> clip);
    /// Sets the clip by exact library name; false, leaving the clip as it was, when there is none.
    bool setClip(AudioSourceId source, std::string_view clipName);
    /// The source's clip, or empty.
    std::shared_ptr<const AudioClip> clip(AudioSourceId source) const;
    /// Whether play() loops the clip; takes effect at the next play().
    void setLoop(AudioSourceId source, bool loop);
    bool loop(AudioSourceId source) const;
    /// Volume 0..1 (clamped), applied at once to the clip and the one-shots the source is playing.
    void setVolume(AudioSourceId source, float volume);
    /// The source's volume (0 for an unknown source).
    float volume(AudioSourceId source) const;

    /// Plays the source's clip from its start (restarting it if it is playing); nothing without a clip.
    void play(AudioSourceId source);
    /// Stops the source's clip and its one-shots.
    void stop(AudioSourceId source);
    /// Whether the source's own clip is playing (one-shots are not counted; see oneShotsPlaying).
    bool isPlaying(AudioSourceId source) const;
    /// Plays a clip once over anything already sounding, at the source's volume times volumeScale.
    /// False when the source or the clip is missing.
    bool playOneShot(AudioSourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    /// Plays a library clip by exact name once; false when there is no such clip.
    bool playOneShot(AudioSourceId source, std::string_view clipName, float volumeScale = 1.0f);
    /// One-shots of the source still sounding.
    int oneShotsPlaying(AudioSourceId source) const;

    /// Advances the device by a frame's real time and forgets the sounds that have ended.
    void update(double realDeltaSeconds);
    /// Holds or resumes every sound.
    void setPaused(bool paused);
    /// Every live source, in creation order.
    std::vector<AudioSourceInfo> sources() const;
    /// Back end, device time, sources, voices playing, and the latest recorded events (at most maxEvents).
    nlohmann::json dumpState(size_t maxEvents = 100) const;

    /// Where the engine frame gets the real time from: each frame start advances the device by its
    /// change. Without one, the owner calls update() itself.
    void setRealTimeSource(std::function<double()> realTime);

    // Engine hooks.
    void frameStart() override;
    void applicationPause(bool paused) override { setPaused(paused); }
    void dumpState(nlohmann::json& out) override { out["audio"] = dumpState(); }

private:
    struct OneShot {
        VoiceId voice = NoVoice;
        float scale = 1.0f;
    };
    struct Source {
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        float volume = 1.0f;
        VoiceId voice = NoVoice;
        std::vector<OneShot> oneShots;
    };

    Source* find(AudioSourceId source);
    const Source* find(AudioSourceId source) const;
    void prune(Source& s);

    std::unique_ptr<AudioDevice> device_;
    ClipLibrary clips_;
    std::unordered_map<AudioSourceId, Source> sources_;
    std::vector<AudioSourceId> order_;
    AudioSourceId lastSource_ = NoAudioSource;
    std::function<double()> realTime_;
    double lastRealTime_ = 0.0;
};

}  // namespace bf
