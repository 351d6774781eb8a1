/*
 * Turns calls on numbered sources into voices on the output device. sources_ holds each source's
 * clip, settings and voice handles, and order_ holds the same ids in creation order, so the two
 * must change together. Playing stores the handle the device returns, later volume changes and
 * stops go through that handle, and update() drops handles the device reports as ended. Time
 * reaches the device through frameStart() once a clock is set, otherwise through direct calls to
 * update(). Calls with an unknown id end early on a failed find().
 */
#include "platform/audio/AudioMixerService.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/NullAudioDevice.h"
#include "platform/engine/Reflect.h"

namespace bf {

namespace {

float clamp01(float v) {
    // The negated test also catches NaN, which fails every comparison, so NaN gives 0 instead of
    // passing through.
    if (!(v > 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// Scales may be above 1, but what reaches the device is at most full volume.
float oneShotVolume(float sourceVolume, float scale) { return clamp01(sourceVolume * std::max(0.0f, scale)); }

// The service whose library answers clip names in scene files.
const AudioMixerService* resolverOwner = nullptr;

}  // namespace

AudioMixerService::AudioMixerService(std::unique_ptr<AudioDevice> device)
    : device_(device ? std::move(device) : std::make_unique<NullAudioDevice>()) {
    // Scenes name clips; the newest service's library answers. Clips never change once made, so
    // handing them out without const is safe.
    resolverOwner = this;
    AssetResolver<AudioClip>::resolve = [this](const std::string& name) {
        return std::const_pointer_cast<AudioClip>(clips_.find(name));
    };
    AssetResolver<AudioClip>::nameOf = [](const AudioClip* clip) { return clip ? clip->name() : std::string(); };
}

AudioMixerService::~AudioMixerService() {
    device_->stopAll();
    // A newer service has replaced both hooks with its own, so an older one must leave them alone.
    // Hooks that are still this service's have to go, because resolve holds a captured this.
    if (resolverOwner == this) {
        resolverOwner = nullptr;
        AssetResolver<AudioClip>::resolve = nullptr;
        AssetResolver<AudioClip>::nameOf = nullptr;
    }
}

void AudioMixerService::preloadClips() {
    for (const std::string& name : clips_.names()) device_->preload(clips_.find(name));
}

AudioSourceId AudioMixerService::createSource() {
    // Incremented before use, so the first id is 1 and NoAudioSource (0) is not handed out.
    const AudioSourceId id = ++lastSource_;
    sources_.emplace(id, Source{});
    order_.push_back(id);
    return id;
}

void AudioMixerService::destroySource(AudioSourceId source) {
    auto it = sources_.find(source);
    if (it == sources_.end()) return;
    // The voices are stopped before the record is erased, since the record holds the handles
    // needed to stop them.
    device_->stop(it->second.voice);
    for (const OneShot& o : it->second.oneShots) device_->stop(o.voice);
    sources_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), source), order_.end());
}

bool AudioMixerService::hasSource(AudioSourceId source) const { return find(source) != nullptr; }

void AudioMixerService::setClip(AudioSourceId source, std::shared_ptr<const AudioClip> clip) {
    Source* s = find(source);
    // Setting the clip it already has returns here, so a playing clip carries on without a break.
    if (!s || s->clip == clip) return;
    device_->stop(s->voice);
    // Clears the stopped voice's handle so that later volume changes and queries don't use it.
    // One-shots are left sounding.
    s->voice = NoVoice;
    s->clip = std::move(clip);
}

bool AudioMixerService::setClip(AudioSourceId source, std::string_view clipName) {
    auto clip = clips_.find(clipName);
    // The source is checked here as well because the other overload returns nothing; an unknown
    // source therefore also gives false.
    if (!clip || !find(source)) return false;
    setClip(source, std::move(clip));
    return true;
}

std::shared_ptr<const AudioClip> AudioMixerService::clip(AudioSourceId source) const {
    const Source* s = find(source);
    return s ? s->clip : nullptr;
}

void AudioMixerService::setLoop(AudioSourceId source, bool loop) {
    if (Source* s = find(source)) s->loop = loop;
}

bool AudioMixerService::loop(AudioSourceId source) const {
    const Source* s = find(source);
    return s && s->loop;
}

void AudioMixerService::setVolume(AudioSourceId source, float volume) {
    Source* s = find(source);
    if (!s) return;
    s->volume = clamp01(volume);
    device_->setVolume(s->voice, s->volume);
    // Each one-shot is worked out again from its stored scale: with scale 0.5, a source going from
    // volume 1 to 0.4 takes it from 0.5 to 0.2.
    for (const OneShot& o : s->oneShots) device_->setVolume(o.voice, oneShotVolume(s->volume, o.scale));
}

float AudioMixerService::volume(AudioSourceId source) const {
    const Source* s = find(source);
    return s ? s->volume : 0.0f;
}

void AudioMixerService::play(AudioSourceId source) {
    Source* s = find(source);
    if (!s || !s->clip) return;
    // The old voice is stopped first, because its handle is overwritten on the next line and could
    // not be stopped afterwards.
    device_->stop(s->voice);
    // The loop flag is passed only here, which is why setLoop() has no effect on a voice already
    // started.
    s->voice = device_->play(s->clip, s->volume, s->loop);
}

void AudioMixerService::stop(AudioSourceId source) {
    Source* s = find(source);
    if (!s) return;
    device_->stop(s->voice);
    s->voice = NoVoice;
    for (const OneShot& o : s->oneShots) device_->stop(o.voice);
    s->oneShots.clear();
}

bool AudioMixerService::isPlaying(AudioSourceId source) const {
    const Source* s = find(source);
    return s && device_->isPlaying(s->voice);
}

// Drops ended one-shots before adding another, so the list stays short even when update() is not
// called between plays. The source's own voice is not touched.
bool AudioMixerService::playOneShot(AudioSourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    Source* s = find(source);
    if (!s || !clip) return false;
    prune(*s);
    // An infinite or NaN scale becomes 0, so the one-shot is still started but silent.
    const float scale = std::isfinite(volumeScale) ? volumeScale : 0.0f;
    const VoiceId v = device_->play(std::move(clip), oneShotVolume(s->volume, scale), false);
    // The device gave no voice, so there is nothing to track and the caller is told that nothing
    // plays.
    if (v == NoVoice) return false;
    // Keeps the scale rather than the finished volume, because setVolume() needs it to work out
    // the new level.
    s->oneShots.push_back({v, scale});
    return true;
}

bool AudioMixerService::playOneShot(AudioSourceId source, std::string_view clipName, float volumeScale) {
    return playOneShot(source, clips_.find(clipName), volumeScale);
}

int AudioMixerService::oneShotsPlaying(AudioSourceId source) const {
    const Source* s = find(source);
    if (!s) return 0;
    int n = 0;
    for (const OneShot& o : s->oneShots) n += device_->isPlaying(o.voice) ? 1 : 0;
    return n;
}

void AudioMixerService::update(double realDeltaSeconds) {
    // The device moves on first, so that sounds ending within this step are already seen as ended
    // by the loop below.
    device_->update(realDeltaSeconds);
    for (auto& [id, s] : sources_) {
        prune(s);
        if (s.voice != NoVoice && !device_->isPlaying(s.voice)) s.voice = NoVoice;
    }
}

void AudioMixerService::setPaused(bool paused) { device_->setPaused(paused); }

std::vector<AudioSourceInfo> AudioMixerService::sources() const {
    std::vector<AudioSourceInfo> out;
    out.reserve(order_.size());
    // Walks order_ because an unordered_map has no useful order. at() relies on every id in order_
    // having an entry in sources_, which createSource() and destroySource() maintain.
    for (AudioSourceId id : order_) {
        const Source& s = sources_.at(id);
        out.push_back({id, s.clip ? s.clip->name() : std::string(), s.volume, s.loop, device_->isPlaying(s.voice),
                       oneShotsPlaying(id)});
    }
    return out;
}

nlohmann::json AudioMixerService::dumpState(size_t maxEvents) const {
    nlohmann::json j;
    j["backend"] = device_->backendName();
    j["time"] = device_->time();
    j["paused"] = device_->paused();
    j["mixGain"] = device_->mixGain();
    j["sources"] = nlohmann::json::array();
    for (const AudioSourceInfo& s : sources()) {
        j["sources"].push_back({{"id", s.id},
                                {"clip", s.clip},
                                {"volume", s.volume},
                                {"loop", s.loop},
                                {"playing", s.playing},
                                {"oneShots", s.oneShots}});
    }
    j["voices"] = nlohmann::json::array();
    for (const VoiceState& v : device_->voices()) {
        j["voices"].push_back({{"voice", v.voice},
                               {"clip", v.clip},
                               {"volume", v.volume},
                               {"loop", v.loop},
                               {"channel", v.channel},
                               {"start", v.startTime}});
    }
    j["events"] = nlohmann::json::array();
    const auto& events = device_->events();
    // Index of the oldest event to write: 250 events with maxEvents 100 start at 150. The
    // comparison comes first because the unsigned subtraction would wrap when there are fewer
    // events than the limit.
    const size_t first = events.size() > maxEvents ? events.size() - maxEvents : 0;
    for (size_t i = first; i < events.size(); ++i) {
        const AudioEvent& e = events[i];
        j["events"].push_back({{"time", e.time},
                               {"kind", AudioDevice::eventKindName(e.kind)},
                               {"clip", e.clip},
                               {"volume", e.volume},
                               {"loop", e.loop},
                               {"voice", e.voice},
                               {"channel", e.channel}});
    }
    return j;
}

void AudioMixerService::setRealTimeSource(std::function<double()> realTime) {
    realTime_ = std::move(realTime);
    // Takes a first reading as the baseline. Without it, a clock already at 500 would make the
    // first frame advance the device by 500 seconds.
    lastRealTime_ = realTime_ ? realTime_() : 0.0;
}

void AudioMixerService::frameStart() {
    if (!realTime_) return;
    const double now = realTime_();
    const double dt = now - lastRealTime_;
    lastRealTime_ = now;
    // A clock that stands still or runs backwards advances the device by 0. The new reading is
    // kept either way, so the next frame measures from it.
    update(dt > 0.0 ? dt : 0.0);
}

AudioMixerService::Source* AudioMixerService::find(AudioSourceId source) {
    auto it = sources_.find(source);
    return it == sources_.end() ? nullptr : &it->second;
}

const AudioMixerService::Source* AudioMixerService::find(AudioSourceId source) const {
    auto it = sources_.find(source);
    return it == sources_.end() ? nullptr : &it->second;
}

// Asks the device about each voice and removes those that ended, keeping the rest in the order
// they were started.
void AudioMixerService::prune(Source& s) {
    s.oneShots.erase(std::remove_if(s.oneShots.begin(), s.oneShots.end(),
                                    [&](const OneShot& o) { return !device_->isPlaying(o.voice); }),
                     s.oneShots.end());
}

}  // namespace bf
