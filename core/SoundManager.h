#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Reflect.h"

namespace bf {

/// The scene's sound service: named effects, the music loop, button clicks and the stored volumes.
class SoundManager : public Behaviour {
    BF_COMPONENT(SoundManager)
public:
    /// The live sound service of the current scene.
    static inline Handle<SoundManager> instance;

    Handle<AudioSource> backgroundMusicSource;
    std::vector<AssetRef<AudioClip>> soundClips;
    std::map<std::string, std::shared_ptr<const AudioClip>> soundClipDict;
    Handle<AudioSource> soundEffectSource;
    static constexpr const char* MusicVolumeKey = "MusicVolume";
    static constexpr const char* SoundVolumeKey = "SoundVolume";
    std::string buttonClickSoundName = "ButtonClick";

    static void reflect(TypeBuilder<SoundManager>& t);
    void awake() override;
    void onEnable() override;
    void start() override;

    /// Plays the named effect once over anything already sounding.
    void PlaySound(const std::string& clipName);
    /// Re-reads both stored volumes and applies them.
    void UpdateVolumes();
    /// Starts the music loop.
    void PlayBackgroundMusic();

    /// Plays a sound through the live service, if there is one.
    static void Play(const std::string& clipName) {
        if (SoundManager* s = instance.get()) s->PlaySound(clipName);
    }

private:
    void InitializeSoundClips();
    void AssignButtonSounds();
};

}  // namespace bf
