/*
 * Ties a scene component to one source in the mixer service. awake() creates the source and copies
 * the fields into it, the setters then update field and source together, and onDestroy() gives the
 * source back. The service is looked up on each call, and without it or without a source the
 * playback calls do nothing.
 */
#include "platform/audio/AudioSource.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace bf {

namespace {
AudioMixerService* mixer(const Component& c) { return c.engine().system<AudioMixerService>(); }
}  // namespace

// Binds fields and operations to names. Values loaded into the fields reach the service in
// awake(); a field written directly after that does not, so running code has to use the setters.
void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}
BF_REGISTER_COMPONENT(AudioSource)

void AudioSource::awake() {
    AudioMixerService* m = mixer(*this);
    if (!m) {
        // source_ stays NoAudioSource here, which turns the later calls into no-ops.
        Log::once(this, "audio", LogLevel::Warning, "AudioSource: no audio service");
        return;
    }
    source_ = m->createSource();
    m->setVolume(source_, volume);
    m->setLoop(source_, loop);
    if (clip) m->setClip(source_, clip.asset);
    // Comes last because the service plays nothing for a source without a clip, and starts the
    // voice with the volume and loop flag set above.
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() {
    if (AudioMixerService* m = mixer(*this); m && source_ != NoAudioSource) m->destroySource(source_);
    // Cleared so that calls arriving after destruction no longer name the removed source.
    source_ = NoAudioSource;
}

void AudioSource::play() {
    if (AudioMixerService* m = mixer(*this); m && source_ != NoAudioSource) m->play(source_);
}

void AudioSource::stop() {
    if (AudioMixerService* m = mixer(*this); m && source_ != NoAudioSource) m->stop(source_);
}

bool AudioSource::isPlaying() const {
    AudioMixerService* m = mixer(*this);
    return m && source_ != NoAudioSource && m->isPlaying(source_);
}

void AudioSource::playOneShot(const std::shared_ptr<const AudioClip>& c, float volumeScale) {
    if (AudioMixerService* m = mixer(*this); m && source_ != NoAudioSource && c) m->playOneShot(source_, c, volumeScale);
}

void AudioSource::setVolume(float v) {
    // The field keeps the value as given while the service clamps its own copy: 1.5 stays 1.5 here
    // but plays at 1. Set before awake(), it is applied there.
    volume = v;
    if (AudioMixerService* m = mixer(*this); m && source_ != NoAudioSource) m->setVolume(source_, v);
}

void AudioSource::setLoop(bool l) {
    loop = l;
    if (AudioMixerService* m = mixer(*this); m && source_ != NoAudioSource) m->setLoop(source_, l);
}

void AudioSource::setClip(const AssetRef<AudioClip>& c) {
    clip = c;
    if (AudioMixerService* m = mixer(*this); m && source_ != NoAudioSource) m->setClip(source_, c.asset);
}

}  // namespace bf
