#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerService.h"
#include "platform/engine/Reflect.h"

namespace bf {

/// A sound source on a scene object: a clip (looping music, say) and overlapping one-shots, at a volume.
class AudioSource : public Behaviour {
    BF_COMPONENT(AudioSource)
public:
    AssetRef<AudioClip> clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    static void reflect(TypeBuilder<AudioSource>& t);
    void awake() override;
    void onDisable() override;
    void onDestroy() override;

    /// Plays the clip from the start (looping when loop is set).
    void play();
    void stop();
    bool isPlaying() const;
    /// Plays a clip once over anything already sounding, at the current volume times scale.
    void playOneShot(const std::shared_ptr<const AudioClip>& c, float volumeScale = 1.0f);
    void setVolume(float v);
    void setLoop(bool l);
    void setClip(const AssetRef<AudioClip>& c);
    /// The service's handle of this source.
    AudioSourceId sourceId() const { return source_; }

private:
    AudioSourceId source_ = NoAudioSource;
};

}  // namespace bf
