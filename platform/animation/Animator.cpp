/*
 * Copies a controller's parameters, states and transitions into index-based tables, then runs a
 * state machine over them. ensureBound() stands at the entry of the setters, play(), crossFade()
 * and advance(), and rebuilds the tables when the controller or its version has changed. Each
 * advance() moves the playback times, lets a finished cross-fade settle, takes at most one
 * transition and hands the weighted clips to the blender. current_ is the playing state, or the
 * source during a fade, while next_ counts only while inTransition_ is set. Times are kept in
 * seconds and divided by the state's length only when a normalised time is asked for.
 */
#include "platform/animation/Animator.h"

#include <cmath>

#include "platform/animation/AnimationSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/math/Mathf.h"

namespace bf {

// Only the settings are listed. The bound tables and the playback are derived from the controller,
// and onSettingsLoaded() rebuilds them after these fields have been written directly.
void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller_)
        .field("avatar", &Animator::avatar_)
        .field("applyRootMotion", &Animator::applyRootMotion_)
        .field("speed", &Animator::speed_);
}
BF_REGISTER_COMPONENT(Animator)

int Animator::stringToHash(const std::string& name) {
    // FNV-1a, 32 bits: stable across runs and machines.
    uint32_t h = 2166136261u;
    // The unsigned char matters: a signed char would sign-extend bytes above 127 and change the
    // hash of non-ASCII names. The multiplication wraps modulo 2^32, which is well defined for
    // unsigned integers.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // The result may be negative, so callers can't use a negative value to mean "no such
    // parameter".
    return static_cast<int>(h);
}

namespace {
// Gives nextStateName() something that outlives the call, since it returns a reference even when
// no fade is under way.
const std::string kEmpty;

// Triggers share the b field with bools, so a Bool request accepts either type. The reverse
// doesn't hold: setTrigger() on a plain bool is refused by check(). Floats and ints aren't
// converted into each other.
bool typeFits(AnimatorParameterType have, AnimatorParameterType want) {
    if (want == AnimatorParameterType::Bool)
        return have == AnimatorParameterType::Bool || have == AnimatorParameterType::Trigger;
    return have == want;
}
}  // namespace

// ---------------------------------------------------------------- controller

void Animator::setController(std::shared_ptr<AnimatorController> controller) {
    // Setting the controller already in use must not restart it, so state and parameter values
    // survive repeated calls.
    if (controller == controller_.asset) return;
    controller_.name = controller ? controller->name() : std::string();
    controller_.asset = std::move(controller);
    // Clearing bound_ forces ensureBound() into a fresh bind with default values. When it returns
    // false, for a null controller or one without states, unbind() clears what the previous
    // controller left.
    bound_ = nullptr;
    if (!ensureBound()) unbind();
}

bool Animator::setController(const std::string& name) {
    auto& resolve = AssetResolver<AnimatorController>::resolve;
    std::shared_ptr<AnimatorController> c = resolve ? resolve(name) : nullptr;
    if (!c) {
        Log::warning("Animator on \"" + gameObject()->path() + "\": no animator controller \"" + name + "\"");
        return false;
    }
    setController(c);
    // setController(c) stored the asset's own name, or returned early for the same asset. The
    // requested name replaces it, so the setting holds the name the caller resolved.
    controller_.name = name;
    return true;
}

// Returns true only when at least one state is bound, which also means current_.state is a valid
// index. A different controller starts afresh, while a new version of the same one is rebound with
// its state and parameter values kept. bound_ is a plain pointer for comparison and lookup;
// controller_ holds the asset.
bool Animator::ensureBound() {
    const AnimatorController* c = controller_.get();
    if (!c) {
        if (bound_ || !states_.empty() || current_.state >= 0) unbind();
        return false;
    }
    if (c != bound_) bind(false);
    else if (c->version() != boundVersion_) bind(true);
    return !states_.empty();
}

void Animator::unbind() {
    bound_ = nullptr;
    boundVersion_ = 0;
    params_.clear();
    states_.clear();
    transitions_.clear();
    current_ = {};
    next_ = {};
    inTransition_ = false;
    poseDirty_ = false;
}

// Rebuilds the three tables in dependency order: transitions refer to parameters and states by
// index, and the playback is entered last because enter() checks against states_. With keepState,
// values and playback are carried over by name, since indices may have shifted.
void Animator::bind(bool keepState) {
    const AnimatorController& c = *controller_.get();
    bound_ = &c;
    const std::string who = gameObject() ? gameObject()->path() : std::string("?");

    std::vector<Param> old;
    if (keepState) old.swap(params_);
    params_.clear();
    for (const auto& p : c.parameters()) {
        Param v;
        v.name = p.name;
        v.hash = stringToHash(p.name);
        v.type = p.type;
        // A trigger starts unset whatever its definition says; only a Bool takes the default.
        v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        // An old value is carried over only if both name and type match. A parameter that changed
        // from Float to Int gets its new default instead.
        for (const auto& o : old)
            if (o.name == v.name && o.type == v.type) v = o;
        params_.push_back(v);
    }

    states_.clear();
    auto& resolveClip = AssetResolver<AnimationClip>::resolve;
    for (const auto& s : c.states()) {
        BoundState b;
        b.clip = s.clip;
        // A clip held by the state wins over its clip name, and the name is looked up only when a
        // resolver is registered.
        if (!b.clip && !s.clipName.empty() && resolveClip) b.clip = resolveClip(s.clipName);
        if (!b.clip)
            Log::once(this, "clip:" + s.clipName, LogLevel::Warning,
                      "Animator on \"" + who + "\": the clip \"" + s.clipName + "\" of state \"" + s.name +
                          "\" is not known");
        // A state without a clip counts as one second long, so its normalised time equals its
        // seconds and exit times still work. The state's own loop setting, when present, overrides
        // the clip's.
        b.length = b.clip ? b.clip->length() : 1.0f;
        b.loop = s.loop.value_or(b.clip ? b.clip->loop() : true);
        b.speed = s.speed;
        states_.push_back(std::move(b));
    }

    transitions_.clear();
    for (const auto& t : c.transitions()) {
        BoundTransition b;
        // -1 stands for "any state". A named source that can't be found is rejected by the ok test
        // below, so it can't be mistaken for that.
        b.from = t.from.empty() ? -1 : c.stateIndex(t.from);
        b.to = c.stateIndex(t.to);
        b.hasExitTime = t.hasExitTime;
        b.exitTime = t.exitTime;
        b.duration = t.duration;
        b.toSelf = t.canTransitionToSelf;
        bool ok = b.to >= 0 && (t.from.empty() || b.from >= 0);
        for (const auto& cond : t.conditions) {
            BoundCondition bc{cond.mode, -1, cond.threshold};
            // The scan doesn't stop at the first match, so the last of several equal names wins,
            // as it does in param(). Both must pick the same entry, or setters would write a value
            // the conditions never read.
            for (size_t i = 0; i < params_.size(); ++i)
                if (params_[i].name == cond.parameter) bc.param = static_cast<int>(i);
            if (bc.param < 0) ok = false;
            b.conditions.push_back(bc);
        }
        // Dropping the transition here is what lets holds() and evaluateTransitions() index
        // params_ without checks.
        if (!ok) {
            Log::once(this, "transition:" + t.from + "->" + t.to, LogLevel::Warning,
                      "Animator on \"" + who + "\": controller \"" + c.name() + "\" has a transition " +
                          (t.from.empty() ? "*" : t.from) + " -> " + t.to +
                          " naming a missing state or parameter; it is ignored");
            continue;
        }
        transitions_.push_back(std::move(b));
    }

    int def = c.stateIndex(c.defaultState());
    // Without a usable default state the first one serves. With no states at all def stays -1 and
    // playback remains empty.
    if (def < 0 && !states_.empty()) def = 0;
    bool keepCurrent = keepState && current_.state >= 0;
    if (keepCurrent) {
        float t = current_.time;
        // The state is found again by name and keeps its time in seconds, not its fraction: 1 s
        // into a clip that grows from 2 s to 4 s goes from 0.5 to 0.25 normalised. If the state is
        // gone, the default state starts at 0. A fade goes on only if its target still exists.
        int idx = c.stateIndex(current_.name);
        current_ = idx >= 0 ? enter(idx, t) : enter(def, 0.0f);
        if (inTransition_) {
            int n = c.stateIndex(next_.name);
            if (n >= 0) next_ = enter(n, next_.time);
            else inTransition_ = false;
        }
    } else {
        current_ = def >= 0 ? enter(def, 0.0f) : Playback{};
        next_ = {};
        inTransition_ = false;
    }
    boundVersion_ = c.version();
    poseDirty_ = true;
}

// Builds a playback without touching the current one. An index out of range gives an empty
// playback with state -1. The controller's state list can be indexed like states_ because bind()
// adds one entry per state; the name is copied so that a later rebind can look it up.
Animator::Playback Animator::enter(int state, float time) const {
    Playback p;
    if (state < 0 || state >= static_cast<int>(states_.size())) return p;
    p.state = state;
    p.name = controller_->states()[static_cast<size_t>(state)].name;
    p.time = time;
    return p;
}

float Animator::normalized(const Playback& p) const {
    if (p.state < 0 || p.state >= static_cast<int>(states_.size())) return 0.0f;
    return p.time / states_[static_cast<size_t>(p.state)].length;
}

// ---------------------------------------------------------------- parameters

const Animator::Param* Animator::check(const Param* p, const std::string* name, int hash, AnimatorParameterType type,
                                       const char* use) const {
    // The one gate for all parameter access: it returns p only if it exists and its type fits,
    // otherwise it warns and returns nullptr. Setters then do nothing and getters return false or
    // 0.
    if (p && typeFits(p->type, type)) return p;
    const std::string who = gameObject() ? gameObject()->path() : std::string("?");
    if (!p) {
        std::string what = name ? "\"" + *name + "\"" : "with hash " + std::to_string(hash);
        Log::once(this, "parameter:" + what, LogLevel::Warning,
                  "Animator on \"" + who + "\": no parameter " + what +
                      (hasController() ? "" : " (it has no controller)"));
        return nullptr;
    }
    // The key includes the calling method, so setBool and getBool misused on the same parameter
    // are reported separately.
    Log::once(this, std::string("parameter type:") + use + ":" + p->name, LogLevel::Warning,
              "Animator on \"" + who + "\": " + use + " on the " + animatorParameterTypeName(p->type) +
                  " parameter \"" + p->name + "\"");
    return nullptr;
}

const Animator::Param* Animator::param(const std::string& name, AnimatorParameterType type, const char* use) const {
    const Param* found = nullptr;
    for (const auto& p : params_)
        if (p.name == name) found = &p;
    return check(found, &name, 0, type, use);
}

const Animator::Param* Animator::param(int hash, AnimatorParameterType type, const char* use) const {
    const Param* found = nullptr;
    for (const auto& p : params_)
        if (p.hash == hash) found = &p;
    return check(found, nullptr, hash, type, use);
}

// The writing lookups bind first, so a value set before the first frame, or right after the
// controller changed, lands in the current table. The const lookups can't bind and read what the
// last bind left. The const_cast is valid because this object is not const here.
Animator::Param* Animator::param(const std::string& name, AnimatorParameterType type, const char* use) {
    ensureBound();
    return const_cast<Param*>(static_cast<const Animator*>(this)->param(name, type, use));
}

Animator::Param* Animator::param(int hash, AnimatorParameterType type, const char* use) {
    ensureBound();
    return const_cast<Param*>(static_cast<const Animator*>(this)->param(hash, type, use));
}

void Animator::setBool(const std::string& name, bool value) {
    if (Param* p = param(name, AnimatorParameterType::Bool, "setBool")) p->b = value;
}
void Animator::setBool(int hash, bool value) {
    if (Param* p = param(hash, AnimatorParameterType::Bool, "setBool")) p->b = value;
}
bool Animator::getBool(const std::string& name) const {
    const Param* p = param(name, AnimatorParameterType::Bool, "getBool");
    return p && p->b;
}
bool Animator::getBool(int hash) const {
    const Param* p = param(hash, AnimatorParameterType::Bool, "getBool");
    return p && p->b;
}
void Animator::setTrigger(const std::string& name) {
    if (Param* p = param(name, AnimatorParameterType::Trigger, "setTrigger")) p->b = true;
}
void Animator::setTrigger(int hash) {
    if (Param* p = param(hash, AnimatorParameterType::Trigger, "setTrigger")) p->b = true;
}
void Animator::resetTrigger(const std::string& name) {
    if (Param* p = param(name, AnimatorParameterType::Trigger, "resetTrigger")) p->b = false;
}
void Animator::resetTrigger(int hash) {
    if (Param* p = param(hash, AnimatorParameterType::Trigger, "resetTrigger")) p->b = false;
}
void Animator::setFloat(const std::string& name, float value) {
    if (Param* p = param(name, AnimatorParameterType::Float, "setFloat")) p->f = value;
}
void Animator::setFloat(int hash, float value) {
    if (Param* p = param(hash, AnimatorParameterType::Float, "setFloat")) p->f = value;
}
float Animator::getFloat(const std::string& name) const {
    const Param* p = param(name, AnimatorParameterType::Float, "getFloat");
    return p ? p->f : 0.0f;
}
float Animator::getFloat(int hash) const {
    const Param* p = param(hash, AnimatorParameterType::Float, "getFloat");
    return p ? p->f : 0.0f;
}
void Animator::setInteger(const std::string& name, int value) {
    if (Param* p = param(name, AnimatorParameterType::Int, "setInteger")) p->i = value;
}
void Animator::setInteger(int hash, int value) {
    if (Param* p = param(hash, AnimatorParameterType::Int, "setInteger")) p->i = value;
}
int Animator::getInteger(const std::string& name) const {
    const Param* p = param(name, AnimatorParameterType::Int, "getInteger");
    return p ? p->i : 0;
}
int Animator::getInteger(int hash) const {
    const Param* p = param(hash, AnimatorParameterType::Int, "getInteger");
    return p ? p->i : 0;
}

// Unlike the getters this doesn't warn, so it suits testing for an optional parameter.
bool Animator::hasParameter(const std::string& name) const {
    for (const auto& p : params_)
        if (p.name == name) return true;
    return false;
}

std::vector<std::pair<std::string, bool>> Animator::boolParameters() const {
    std::vector<std::pair<std::string, bool>> out;
    // Triggers are left out, although their value is stored in b as well.
    for (const auto& p : params_)
        if (p.type == AnimatorParameterType::Bool) out.emplace_back(p.name, p.b);
    return out;
}

// ---------------------------------------------------------------- states

bool Animator::play(const std::string& stateName) {
    if (!ensureBound()) {
        Log::once(this, "play without controller", LogLevel::Warning,
                  "Animator on \"" + gameObject()->path() + "\": play(\"" + stateName + "\") without a controller");
        return false;
    }
    int idx = bound_->stateIndex(stateName);
    // Hands an unknown name to the other overload, which logs the warning and returns false.
    if (idx < 0) return play(stateName, 0.0f);
    // If the wanted state is the target of the running fade, the fade is cut short and the target
    // keeps the time it has reached. During a fade to another state, the wanted state starts at 0,
    // even if it was the fade's source.
    if (inTransition_ && next_.state == idx) {
        current_ = next_;
        inTransition_ = false;
    } else if (inTransition_ || current_.state != idx) {
        current_ = enter(idx, 0.0f);
        inTransition_ = false;
    }
    poseDirty_ = true;
    return true;
}

bool Animator::play(const std::string& stateName, float normalizedTime) {
    if (!ensureBound()) {
        Log::once(this, "play without controller", LogLevel::Warning,
                  "Animator on \"" + gameObject()->path() + "\": play(\"" + stateName + "\") without a controller");
        return false;
    }
    int idx = bound_->stateIndex(stateName);
    if (idx < 0) {
        Log::once(this, "state:" + stateName, LogLevel::Warning,
                  "Animator on \"" + gameObject()->path() + "\": controller \"" + bound_->name() + "\" has no state \"" +
                      stateName + "\"");
        return false;
    }
    // A NaN or infinite time would stay in current_.time through every later addition, so it
    // becomes 0. Otherwise 0.25 in a 2 s clip starts at 0.5 s.
    float t = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    current_ = enter(idx, t * states_[static_cast<size_t>(idx)].length);
    inTransition_ = false;
    poseDirty_ = true;
    return true;
}

bool Animator::crossFade(const std::string& stateName, float duration) {
    if (!ensureBound()) return play(stateName, 0.0f);
    int idx = bound_->stateIndex(stateName);
    if (idx < 0) return play(stateName, 0.0f);
    // During a fade the target is what counts: while fading from A to B, a request for B changes
    // nothing, but a request for A starts a new fade.
    if (inTransition_ ? next_.state == idx : current_.state == idx) return true;
    startTransition(idx, duration);
    poseDirty_ = true;
    return true;
}

const std::string& Animator::nextStateName() const { return inTransition_ ? next_.name : kEmpty; }

float Animator::transitionProgress() const {
    if (!inTransition_ || fadeDuration_ <= 0.0f) return 0.0f;
    return Mathf::clamp01(fadeElapsed_ / fadeDuration_);
}

const AnimationClip* Animator::currentClip() const {
    if (current_.state < 0 || current_.state >= static_cast<int>(states_.size())) return nullptr;
    return states_[static_cast<size_t>(current_.state)].clip.get();
}

const AnimationClip* Animator::nextClip() const {
    if (!inTransition_ || next_.state < 0 || next_.state >= static_cast<int>(states_.size())) return nullptr;
    return states_[static_cast<size_t>(next_.state)].clip.get();
}

std::string Animator::currentPose() const {
    // Falls back to the state's name only when there is no clip; with no state either, the result
    // is empty.
    if (const AnimationClip* c = currentClip()) return c->pose().empty() ? c->name() : c->pose();
    return current_.name;
}

void Animator::startTransition(int state, float duration) {
    // An interrupted cross-fade continues from whichever side weighs more.
    if (inTransition_ && fadeDuration_ > 0.0f && fadeElapsed_ * 2.0f >= fadeDuration_) current_ = next_;
    inTransition_ = false;
    // A fade without length would never have a usable progress value, so the switch is immediate.
    // For the interruption rule above: a 0.4 s fade cut at 0.2 s continues from its target, one
    // cut at 0.1 s from its source.
    if (duration <= 0.0f) {
        current_ = enter(state, 0.0f);
        return;
    }
    next_ = enter(state, 0.0f);
    fadeElapsed_ = 0.0f;
    fadeDuration_ = duration;
    inTransition_ = true;
}

// All conditions must hold; a transition without any depends on its exit time alone, or holds at
// once. The exit time is compared with the current state's growing time, so with 0.75 it stays
// satisfied from 0.75 onwards, in later loops too.
bool Animator::holds(const BoundTransition& t) const {
    if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        const Param& p = params_[static_cast<size_t>(c.param)];
        float v = p.type == AnimatorParameterType::Float ? p.f : static_cast<float>(p.i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = p.b; break;
            case AnimatorConditionMode::IfNot: ok = !p.b; break;
            case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Any-state transitions are tried first and may interrupt a fade; transitions from the current
// state are tried only outside a fade. Within each group the first that holds, in the controller's
// order, is taken.
void Animator::evaluateTransitions() {
    const BoundTransition* taken = nullptr;
    int target = inTransition_ ? next_.state : current_.state;
    for (const auto& t : transitions_) {
        // Without this skip, an any-state transition whose bool stays true would restart its own
        // target every frame.
        if (t.from != -1 || (t.to == target && !t.toSelf)) continue;
        if (holds(t)) {
            taken = &t;
            break;
        }
    }
    if (!taken && !inTransition_)
        for (const auto& t : transitions_) {
            if (t.from != current_.state) continue;
            if (holds(t)) {
                taken = &t;
                break;
            }
        }
    if (!taken) return;
    // Only the triggers tested by the taken transition are used up. Others stay set and can fire a
    // transition in a later frame.
    for (const auto& c : taken->conditions) {
        Param& p = params_[static_cast<size_t>(c.param)];
        if (p.type == AnimatorParameterType::Trigger) p.b = false;
    }
    startTransition(taken->to, taken->duration);
}

void Animator::advance(float dt) {
    if (!ensureBound()) return;
    // With no time passing, nothing moves and no transition is tested, but a pose made dirty by
    // play() or a rebind is still applied below.
    if (dt > 0.0f) {
        float d = dt * speed_;
        // The state's speed scales only its own playback, not the fade. With dt 0.02, animator
        // speed 2 and state speed 0.5, the state's time grows by 0.02 and the fade by 0.04.
        current_.time += d * states_[static_cast<size_t>(current_.state)].speed;
        if (inTransition_) {
            next_.time += d * states_[static_cast<size_t>(next_.state)].speed;
            fadeElapsed_ += d;
            // The fade settles before transitions are evaluated, so one leading out of the state
            // just reached can be taken in the same frame.
            if (fadeElapsed_ >= fadeDuration_) {
                current_ = next_;
                inTransition_ = false;
            }
        }
        evaluateTransitions();
        poseDirty_ = true;
    }
    if (poseDirty_) applyPose();
}

// Blends source and target with weights that add up to 1: 0.1 s into a 0.4 s fade gives 0.75 and
// 0.25. States without a clip or curves add nothing, and if none adds anything the transform is
// left alone.
void Animator::applyPose() {
    poseDirty_ = false;
    blender_.clear();
    float w = inTransition_ ? transitionProgress() : 0.0f;
    auto add = [this](const Playback& p, float weight) {
        if (p.state < 0) return;
        const BoundState& s = states_[static_cast<size_t>(p.state)];
        if (s.clip && s.clip->hasCurves()) blender_.add(*s.clip, s.clip->clipTime(p.time, s.loop), weight);
    };
    add(current_, 1.0f - w);
    if (inTransition_) add(next_, w);
    if (!blender_.empty()) blender_.apply(transform(), this);
}

// ---------------------------------------------------------------- moments

void Animator::onSettingsLoaded() {
    // The loaded fields bypass setController(), so the old binding is dropped here to force a full
    // restart even if the controller is the same.
    bound_ = nullptr;
    if (!ensureBound()) unbind();
}

void Animator::onEnable() {
    if (AnimationSystem* s = engine().system<AnimationSystem>()) s->attach(this);
    // The restart happens only after an earlier onDisable(), so parameters set before the first
    // enabling survive. Those set while disabled are replaced by the defaults here.
    if (restartOnEnable_) bound_ = nullptr;
    restartOnEnable_ = false;
    ensureBound();
}

// The tables and playback stay as they are, so queries on a disabled animator still report where
// it stopped.
void Animator::onDisable() {
    if (AnimationSystem* s = engine().system<AnimationSystem>()) s->detach(this);
    restartOnEnable_ = true;
}

}  // namespace bf
