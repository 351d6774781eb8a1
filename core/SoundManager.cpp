/*
 * Plays sound effects by name and the looping music, at volumes read from the stored preferences.
 * Waking creates the effect source and indexes the clips by asset name, and PlaySound then looks
 * clips up in that index. Starting applies the volumes before the music begins, then hooks a click
 * sound onto the buttons found at that moment. Volumes are read only in UpdateVolumes, so a
 * changed preference is heard after its next call.
 */
#include "core/SoundManager.h"

#include "core/PrefsKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"

namespace bf {

void SoundManager::reflect(TypeBuilder<SoundManager>& t) {
    t.field("backgroundMusicSource", &SoundManager::backgroundMusicSource)
        .field("soundClips", &SoundManager::soundClips)
        .field("buttonClickSoundName", &SoundManager::buttonClickSoundName)
        .op("UpdateVolumes", &SoundManager::UpdateVolumes)
        .op("PlayBackgroundMusic", &SoundManager::PlayBackgroundMusic)
        .op("PlaySound", &SoundManager::PlaySound);
}
BF_REGISTER_COMPONENT(SoundManager)

void SoundManager::awake() {
    if (!instance) instance = Handle<SoundManager>(this);
    else Engine::get().destroy(gameObject());
    soundEffectSource = Handle<AudioSource>(gameObject()->addComponent<AudioSource>());
    InitializeSoundClips();
}

void SoundManager::InitializeSoundClips() {
    for (const auto& c : soundClips) {
        if (!c.asset) continue;
        const std::string& name = c.asset->name();
        // The first clip with a given name wins; later duplicates are ignored. Clips added to the
        // list after this pass are not found by PlaySound.
        if (!soundClipDict.count(name)) soundClipDict[name] = c.asset;
    }
}

void SoundManager::onEnable() { UpdateVolumes(); }

void SoundManager::start() {
    UpdateVolumes();
    PlayBackgroundMusic();
    AssignButtonSounds();
}

void SoundManager::UpdateVolumes() {
    if (AudioSource* m = backgroundMusicSource.get()) m->setVolume(PlayerPrefs::GetFloat(MusicVolumeKey, PrefsKeys::VolumeDefault));
    if (AudioSource* s = soundEffectSource.get()) s->setVolume(PlayerPrefs::GetFloat(SoundVolumeKey, PrefsKeys::VolumeDefault));
}

void SoundManager::PlayBackgroundMusic() {
    AudioSource* m = backgroundMusicSource.get();
    if (!m || !m->clip) return;
    m->setLoop(true);
    m->play();
}

void SoundManager::AssignButtonSounds() {
    Handle<SoundManager> self(this);
    // This search runs once, from start(), so a button created later gets no click sound from
    // here.
    for (Button* b : Engine::get().findObjectsOfType<Button>(true)) {
        b->addListener(
            [self] {
                // The clip name is read at the click, not when the listener is added, so changing
                // buttonClickSoundName later takes effect at once.
                if (SoundManager* s = self.get()) s->PlaySound(s->buttonClickSoundName);
            },
            Handle<Component>(this));
    }
}

void SoundManager::PlaySound(const std::string& clipName) {
    auto it = soundClipDict.find(clipName);
    if (it == soundClipDict.end()) {
        Log::warning("Sound clip " + clipName + " not found");
        return;
    }
    if (AudioSource* s = soundEffectSource.get()) s->playOneShot(it->second);
}

}  // namespace bf
