/*
 * Advances the enabled Animator and Animation components after each update and owns the libraries
 * their clips and controllers come from. Components attach and detach themselves; the lists hold
 * object ids, which are resolved anew on each step, rather than pointers. For as long as the
 * system lives, the AssetResolver hooks send name lookups for both asset types to its libraries.
 */
#include "platform/animation/AnimationSystem.h"

#include <algorithm>
#include <filesystem>

#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/animation/StandardAnimations.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Reflect.h"

namespace bf {

namespace {
// Folder choice in order: the one given, the running engine's setting, then "assets" when there is
// no engine.
std::string assetsFolder(const std::string& given) {
    if (!given.empty()) return given;
    Engine* e = Engine::current();
    return e ? e->config().assetsDir : std::string("assets");
}

// Keeps ids unique, so a component attached twice, by the constructor's scan and by its own
// enabling, still advances once per step.
void add(std::vector<ObjectId>& list, ObjectId id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

void remove(std::vector<ObjectId>& list, ObjectId id) { list.erase(std::remove(list.begin(), list.end(), id), list.end()); }
}  // namespace

// The libraries are filled with the built-in poses and controller before the hooks are set, and
// the hooks before any component is attached.
AnimationSystem::AnimationSystem(std::string assetsDir)
    : clips_((std::filesystem::path(assetsFolder(assetsDir)) / "animations").string(), &AnimationClip::loadFile),
      controllers_((std::filesystem::path(assetsFolder(assetsDir)) / "animators").string(),
                   &AnimatorController::loadFile) {
    // Make sure both component classes are registered even when only scene files name them.
    (void)Animator::staticType();
    (void)Animation::staticType();

    for (auto& clip : StandardAnimations::poseClips()) clips_.add(clip);
    controllers_.add(StandardAnimations::botController());

    AssetResolver<AnimationClip>::resolve = [this](const std::string& n) { return clips_.find(n); };
    AssetResolver<AnimationClip>::nameOf = [this](const AnimationClip* c) {
        std::string n = clips_.nameOf(c);
        // An asset made in code may not be in the library, so its own name stands in; a null
        // pointer gives an empty name.
        return n.empty() && c ? c->name() : n;
    };
    AssetResolver<AnimatorController>::resolve = [this](const std::string& n) { return controllers_.find(n); };
    AssetResolver<AnimatorController>::nameOf = [this](const AnimatorController* c) {
        std::string n = controllers_.nameOf(c);
        return n.empty() && c ? c->name() : n;
    };

    // Components enabled before the service existed.
    if (Engine* e = Engine::current()) {
        for (Animator* a : e->findObjectsOfType<Animator>())
            if (a->isActiveAndEnabled()) attach(a);
        for (Animation* a : e->findObjectsOfType<Animation>())
            if (a->isActiveAndEnabled()) attach(a);
    }
}

// The hooks captured this, so they must not outlive the system.
AnimationSystem::~AnimationSystem() {
    AssetResolver<AnimationClip>::resolve = nullptr;
    AssetResolver<AnimationClip>::nameOf = nullptr;
    AssetResolver<AnimatorController>::resolve = nullptr;
    AssetResolver<AnimatorController>::nameOf = nullptr;
}

void AnimationSystem::attach(Animator* a) { add(animators_, a->id()); }
void AnimationSystem::detach(Animator* a) { remove(animators_, a->id()); }
void AnimationSystem::attach(Animation* a) { add(players_, a->id()); }
void AnimationSystem::detach(Animation* a) { remove(players_, a->id()); }

void AnimationSystem::afterUpdate(float dt) {
    // Work on a copy: applying a pose may switch objects (and so components) off or on.
    scratch_ = animators_;
    // A component that no longer resolves, or was switched off earlier in this loop, is skipped.
    // scratch_ is a shared member, so nothing run from advance may call afterUpdate again.
    for (ObjectId id : scratch_) {
        auto* a = dynamic_cast<Animator*>(Object::resolve(id));
        if (a && a->isActiveAndEnabled()) a->advance(dt);
    }
    // Copied after the animators have run, so a player they switched on is advanced in this same
    // step; one switched on by another player waits for the next.
    scratch_ = players_;
    for (ObjectId id : scratch_) {
        auto* p = dynamic_cast<Animation*>(Object::resolve(id));
        if (p && p->isActiveAndEnabled()) p->advance(dt);
    }
}

void AnimationSystem::dumpState(nlohmann::json& out) {
    using nlohmann::json;
    Engine* e = Engine::current();
    json animators = json::array();
    json players = json::array();
    // Without an engine both arrays stay empty, but the "animation" entry is still written.
    if (e) {
        for (Animator* a : e->findObjectsOfType<Animator>(true)) {
            json bools = json::object();
            for (const auto& [name, value] : a->boolParameters()) bools[name] = value;
            animators.push_back({{"path", a->gameObject()->path()},
                                 {"controller", a->controller() ? json(a->controller()->name()) : json(nullptr)},
                                 {"state", a->currentStateName()},
                                 {"normalizedTime", a->normalizedTime()},
                                 {"bools", bools}});
        }
        for (Animation* p : e->findObjectsOfType<Animation>(true)) {
            players.push_back({{"path", p->gameObject()->path()}, {"playing", p->playingClips()}});
        }
    }
    out["animation"] = {{"animators", animators}, {"players", players}};
}

}  // namespace bf
