/*
 * Keeps the clips a component knows and, apart from them, the ones now playing, and blends the
 * latter into one pose per step. play and crossFade edit playing_ and set poseDirty_; the animated
 * objects stay untouched until advance moves times and weights, drops finished clips and applies
 * the blend. onEnable and onDisable join and leave the AnimationSystem, which calls advance, so
 * playing_ survives a disabled spell and its clips go on from where they stood.
 */
#include "platform/animation/Animation.h"

#include <cmath>

#include <algorithm>

#include "platform/animation/AnimationSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/math/Mathf.h"

namespace bf {

void Animation::reflect(TypeBuilder<Animation>& t) {
    t.field("clip", &Animation::clip_)
        .field("clips", &Animation::clips_)
        .field("playAutomatically", &Animation::playAutomatically_);
}
BF_REGISTER_COMPONENT(Animation)

void Animation::addClip(std::shared_ptr<AnimationClip> clip, const std::string& name) {
    if (!clip) {
        Log::warning("Animation on \"" + gameObject()->path() + "\": addClip(\"" + name + "\") without a clip");
        return;
    }
    if (hasClip(name)) return;
    clips_.push_back(AssetRef<AnimationClip>{name, std::move(clip)});
}

void Animation::addClip(std::shared_ptr<AnimationClip> clip) {
    // The name is read before the pointer is moved away. A null clip gets an empty name and is
    // turned down, with the warning, by the two-argument form.
    std::string name = clip ? clip->name() : std::string();
    addClip(std::move(clip), name);
}

void Animation::removeClip(const std::string& name) {
    // Each playing entry holds its own pointer to the clip, so without this stop a removed clip
    // would go on moving the object.
    stop(name);
    clips_.erase(std::remove_if(clips_.begin(), clips_.end(), [&](const auto& c) { return c.name == name; }),
                 clips_.end());
}

bool Animation::hasClip(const std::string& name) const {
    for (const auto& c : clips_)
        if (c.name == name && c.asset) return true;
    return false;
}

std::shared_ptr<AnimationClip> Animation::getClip(const std::string& name) const {
    for (const auto& c : clips_)
        if (c.name == name) return c.asset;
    return nullptr;
}

void Animation::setDefaultClip(std::shared_ptr<AnimationClip> clip) {
    clip_.name = clip ? clip->name() : std::string();
    clip_.asset = clip;
    if (clip) addClip(clip, clip_.name);
}

Animation::Playing* Animation::playing(const std::string& name) {
    for (auto& p : playing_)
        if (p.name == name) return &p;
    return nullptr;
}

const Animation::Playing* Animation::playing(const std::string& name) const {
    for (const auto& p : playing_)
        if (p.name == name) return &p;
    return nullptr;
}

// Shared gate of play and crossFade: fills in the clip, or warns once per name and leaves playing_
// as it was, so a wrong name does not interrupt what is playing.
bool Animation::known(const std::string& name, std::shared_ptr<AnimationClip>& clip) {
    clip = getClip(name);
    if (clip) return true;
    Log::once(this, "clip:" + name, LogLevel::Warning,
              "Animation on \"" + gameObject()->path() + "\": no clip \"" + name + "\"");
    return false;
}

bool Animation::play() {
    if (!clip_.asset) return false;
    return play(clip_.name);
}

bool Animation::play(const std::string& name) {
    std::shared_ptr<AnimationClip> clip;
    if (!known(name, clip)) return false;
    // The entry is copied out before playing_ is cleared, as the pointer from playing() would
    // dangle afterwards. The copy carries the time: a clip 0.4 s in goes on from 0.4 s at full
    // weight, while a new one starts at 0.
    Playing keep;
    if (const Playing* p = playing(name)) keep = *p;
    else keep = Playing{name, clip};
    keep.clip = clip;
    keep.weight = keep.target = 1.0f;
    keep.fadeRate = 0.0f;
    playing_.clear();
    playing_.push_back(std::move(keep));
    poseDirty_ = true;
    return true;
}

bool Animation::crossFade(const std::string& name, float duration) {
    if (duration <= 0.0f) return play(name);
    std::shared_ptr<AnimationClip> clip;
    if (!known(name, clip)) return false;
    // Weight per second for a full 0 to 1 fade: 0.5 s gives 2, so a step of 0.1 s moves a weight
    // by 0.2. A clip that stands at 0.5 is therefore out after half the duration.
    float rate = 1.0f / duration;
    // All playing clips are sent towards 0 first, including the named one if it plays; its target
    // is set back to 1 below, so it turns round from its current weight without a jump.
    for (auto& p : playing_) {
        p.target = 0.0f;
        p.fadeRate = rate;
    }
    Playing* in = playing(name);
    if (!in) {
        playing_.push_back(Playing{name, clip, 0.0f, 0.0f, 1.0f, rate});
        in = &playing_.back();
    }
    in->clip = clip;
    in->target = 1.0f;
    in->fadeRate = rate;
    poseDirty_ = true;
    return true;
}

std::string Animation::currentPose(float* phase) const {
    const Playing* best = nullptr;
    // Clips without a pose tag are passed over even when they weigh more, and on equal weights the
    // one that started earlier wins.
    for (const auto& p : playing_)
        if (p.clip && !p.clip->pose().empty() && (!best || p.weight > best->weight)) best = &p;
    if (phase) {
        *phase = 0.0f;
        if (best && best->clip->length() > 0.0f) {
            // The raw play time keeps growing while a clip loops, so the whole cycles are cut off:
            // 2.5 s into a 2 s clip is 1.25 cycles, phase 0.25.
            const float n = best->time / best->clip->length();
            *phase = n - std::floor(n);
        }
    }
    return best ? best->clip->pose() : std::string();
}

bool Animation::isPlaying(const std::string& name) const { return playing(name) != nullptr; }

std::vector<std::string> Animation::playingClips() const {
    std::vector<std::string> out;
    for (const auto& p : playing_) out.push_back(p.name);
    return out;
}

void Animation::stop() { playing_.clear(); }

void Animation::stop(const std::string& name) {
    playing_.erase(std::remove_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.name == name; }),
                   playing_.end());
}

float Animation::time(const std::string& name) const {
    const Playing* p = playing(name);
    return p ? p->time : -1.0f;
}

float Animation::weight(const std::string& name) const {
    const Playing* p = playing(name);
    return p ? p->weight : 0.0f;
}

void Animation::advance(float dt) {
    if (playing_.empty()) return;
    // With dt at 0 times and weights stand still, yet a pose made dirty by play or crossFade is
    // still applied below.
    if (dt > 0.0f) {
        for (auto& p : playing_) {
            p.time += dt;
            // A fade rate of 0 means no fade, so the weight jumps to its target.
            p.weight = p.fadeRate > 0.0f ? Mathf::moveTowards(p.weight, p.target, p.fadeRate * dt) : p.target;
        }
        poseDirty_ = true;
    }
    if (!poseDirty_) return;
    // Clips that ended or faded out this frame are dropped before the pose is applied, so that a
    // callback run by an active flag sees the player as it now is; their last pose still counts.
    std::vector<Playing> frame = playing_;
    playing_.erase(std::remove_if(playing_.begin(), playing_.end(),
                                  [](const Playing& p) {
                                      // A 1 s clip that steps from 0.99 to 1.01 s ends here; its
                                      // copy in frame is still sampled at 1 s, because clipTime
                                      // clamps, so the object gets the exact last pose.
                                      bool ended = !p.clip->loop() && p.time >= p.clip->length();
                                      bool faded = p.target <= 0.0f && p.weight <= 0.0f;
                                      return ended || faded;
                                  }),
                   playing_.end());
    // Cleared before the pose is applied, so that a play call from a callback during apply can set
    // it again and is honoured on the next step.
    poseDirty_ = false;
    blender_.clear();
    for (const auto& p : frame)
        if (p.clip->hasCurves()) blender_.add(*p.clip, p.clip->clipTime(p.time, p.clip->loop()), p.weight);
    if (!blender_.empty()) blender_.apply(transform(), this);
}

void Animation::onSettingsLoaded() {
    // Lets play find the default clip by name, since lookups go through clips_ and not clip_.
    if (clip_.asset && !hasClip(clip_.name)) clips_.push_back(clip_);
    playing_.clear();
}

void Animation::onEnable() {
    if (AnimationSystem* s = engine().system<AnimationSystem>()) s->attach(this);
    // The empty check keeps clips held over from before a disable from being replaced by the
    // default clip.
    if (playAutomatically_ && clip_.asset && playing_.empty()) play();
}

void Animation::onDisable() {
    if (AnimationSystem* s = engine().system<AnimationSystem>()) s->detach(this);
}

}  // namespace bf
