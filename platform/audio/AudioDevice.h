#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace bf {

/// One sound playing on a device; 0 is no voice. Ids are never reused within a device.
using VoiceId = uint32_t;
constexpr VoiceId NoVoice = 0;

/// Which back end plays the sounds.
enum class AudioBackend {
    Null,   // nothing is heard; everything is recorded (headless runs, tests)
    Mixer,  // the sound card through SDL_mixer (falls back to Null when no device opens)
};

/// How a device is opened.
struct AudioDeviceSettings {
    /// Output rate in Hz (the mixer device may get another one from the driver).
    int sampleRate = 44100;
    /// Frames per device buffer: smaller starts sounds sooner, larger is safer against crackles.
    int bufferFrames = 1024;
    /// Sounds that can play at once.
    int channels = 32;
    /// The first channels are kept for looping sounds (music), so that effects never take them.
    int loopChannels = 2;
    /// Events kept in the record; older ones are dropped first (0: keep everything).
    size_t eventLimit = 10000;
};

/// What happened to a voice, as recorded for tests and the state dump.
enum class AudioEventKind {
    Play,    // started
    Volume,  // volume changed while playing
    Stop,    // stopped by the game
    Finish,  // reached the end of its clip
    Cut,     // cut off to make room for a new sound (every channel was busy)
};

/// One recorded event.
struct AudioEvent {
    /// Device time in seconds (the sum of update() steps).
    double time = 0.0;
    AudioEventKind kind = AudioEventKind::Play;
    VoiceId voice = NoVoice;
    std::string clip;
    /// The voice's volume after the event.
    float volume = 0.0f;
    bool loop = false;
    /// Channel the voice plays on.
    int channel = -1;
};

/// A voice that is playing now.
struct VoiceState {
    VoiceId voice = NoVoice;
    std::string clip;
    float volume = 0.0f;
    bool loop = false;
    int channel = -1;
    /// Device time it started.
    double startTime = 0.0;
};

/// The sound output: plays clips on channels, each at its own volume, and records what it did.
/// A new sound takes a free channel, so effects overlap; only when every effect channel is busy is
/// the oldest one-shot cut off. Looping sounds go to the loop channels first. The channel rules and
/// the record live here; a back end only starts, stops and watches its channels. Not thread-safe:
/// use it from the game thread.
///
/// Headroom: the mix never clips. Every channel plays at its voice's volume times one mix gain,
/// kept so that the voices' peaks (volume times the clip's peak sample) add up to at most full
/// scale. A sound that would push the sum over drops the gain at once, before it starts; when
/// sounds end the gain comes back up gradually (gainRecoveryPerSecond), never above 1 or above
/// what the voices still playing allow. Voice volumes, as the game set them, are unchanged by it.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Opens the wanted back end. Mixer falls back to Null, with a warning, when no device opens.
    static std::unique_ptr<AudioDevice> create(AudioBackend wanted, const AudioDeviceSettings& settings = {});

    /// The back end in use.
    virtual AudioBackend backend() const = 0;
    /// "null" or "mixer".
    const char* backendName() const;

    /// Starts a clip at a volume (clamped to 0..1), once or looping. Returns its voice, or NoVoice
    /// for an empty clip or when the back end refuses it.
    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop);
    /// Changes the volume of a playing voice at once (a voice at volume 0 keeps playing, silently).
    void setVolume(VoiceId voice, float volume);
    /// Stops a voice; nothing happens for one that has already ended.
    void stop(VoiceId voice);
    /// Whether a voice is still playing (a paused one counts as playing).
    bool isPlaying(VoiceId voice) const;
    /// The volume of a playing voice (0 when it has ended).
    float volume(VoiceId voice) const;
    /// Stops every voice.
    void stopAll();
    /// Holds or resumes every voice (the application was paused or resumed).
    void setPaused(bool paused);
    /// Whether the output is held.
    bool paused() const { return paused_; }
    /// Advances the device clock by a frame's real time and notes the voices that have finished.
    void update(double deltaSeconds);
    /// Makes a clip ready to start without delay (the mixer converts it to the card's format).
    virtual void preload(const std::shared_ptr<const AudioClip>& clip) { (void)clip; }

    /// Voices playing now, in channel order.
    std::vector<VoiceState> voices() const;
    /// Number of channels.
    int channelCount() const { return static_cast<int>(channels_.size()); }
    /// The settings the device was opened with (the mixer's actual rate included).
    const AudioDeviceSettings& settings() const { return settings_; }

    /// The gain every channel plays at now (1 while the voices leave enough headroom).
    float mixGain() const { return mixGain_; }
    /// How fast the mix gain comes back up after loud moments, per second of device time.
    static constexpr float gainRecoveryPerSecond = 2.0f;

    /// Device time in seconds: the sum of update() steps.
    double time() const { return time_; }
    /// Every recorded event, oldest first.
    const std::vector<AudioEvent>& events() const { return events_; }
    /// Forgets the recorded events.
    void clearEvents() { events_.clear(); }
    /// Text form of an event kind: "play", "volume", "stop", "finish", "cut".
    static const char* eventKindName(AudioEventKind kind);

protected:
    /// Settings are made sane: at least one channel, loop channels fewer than channels.
    explicit AudioDevice(const AudioDeviceSettings& settings);

    /// Starts a clip on a free channel; false when the back end cannot play it.
    virtual bool startChannel(int channel, const std::shared_ptr<const AudioClip>& clip, float volume,
                              bool loop) = 0;
    /// Silences a channel at once.
    virtual void haltChannel(int channel) = 0;
    /// Sets a playing channel's volume.
    virtual void setChannelVolume(int channel, float volume) = 0;
    /// Whether the back end is still playing the channel's sound.
    virtual bool channelSounding(int channel) const = 0;
    /// Holds or resumes the back end's output.
    virtual void pauseOutput(bool paused) = 0;
    /// Moves the back end on by some real time (the null device plays its sounds forward).
    virtual void advance(double deltaSeconds) { (void)deltaSeconds; }

    AudioDeviceSettings settings_;

private:
    struct Channel {
        VoiceId voice = NoVoice;
        std::shared_ptr<const AudioClip> clip;
        float volume = 0.0f;
        bool loop = false;
        double startTime = 0.0;
        uint64_t order = 0;
        float peak = 0.0f;  // the clip's largest sample magnitude
    };

    /// The largest gain at which the voices' peaks add up to full scale at most, with one voice's
    /// volume taken as `volume` instead (skip < 0: none), and an extra voice of `extraPeak`.
    float headroom(int channel, float volume, float extraPeak) const;
    /// Plays every channel at its volume times gain.
    void applyGain(float gain);

    void record(AudioEventKind kind, const Channel& ch, int channel);
    int channelOf(VoiceId voice) const;
    int pickChannel(bool loop);
    void release(int channel, AudioEventKind kind);

    std::vector<Channel> channels_;
    std::vector<AudioEvent> events_;
    double time_ = 0.0;
    bool paused_ = false;
    float mixGain_ = 1.0f;
    VoiceId lastVoice_ = NoVoice;
    uint64_t startCount_ = 0;
};

}  // namespace bf
