#include "menus/HubAutopilot.h"

#include <nlohmann/json.hpp>

#include "menus/GameManagerLobby.h"
#include "menus/LoadSceneOnTrigger.h"
#include "platform/engine/Engine.h"
#include "platform/packages/ThirdPersonInput.h"

namespace bf {

namespace {
constexpr int kFirstGame = 2;
constexpr int kLastGame = 6;

// The portal's trigger object (carrying LoadSceneOnTrigger) for a build index.
GameObject* triggerOf(int buildIndex) {
    for (LoadSceneOnTrigger* t : Engine::get().findObjectsOfType<LoadSceneOnTrigger>())
        if (t->sceneIndexToLoad == buildIndex) return t->gameObject();
    return nullptr;
}

// Whether a gate closes the portal that holds this trigger.
bool gated(GameObject* trigger) {
    Transform* portal = trigger->transform()->parent();
    if (!portal) return false;
    Transform* gate = portal->find("Gate");
    return gate && gate->gameObject()->activeInHierarchy();
}
}  // namespace

bool HubAutopilot::applies() const {
    GameManagerLobby* hub = GameManagerLobby::Instance.get();
    return hub && hub->player.get();
}

GameObject* HubAutopilot::portalOf(int buildIndex) {
    GameObject* t = triggerOf(buildIndex);
    return t && t->transform()->parent() ? t->transform()->parent()->gameObject() : nullptr;
}

int HubAutopilot::nextPortal(int last) {
    const int span = kLastGame - kFirstGame + 1;
    for (int step = 1; step <= span; ++step) {
        int i = kFirstGame + ((last - kFirstGame + step) % span + span) % span;
        if (Engine::get().sceneFile(i).empty()) continue;
        GameObject* t = triggerOf(i);
        if (t && t->activeInHierarchy() && !gated(t)) return i;
    }
    return -1;
}

void HubAutopilot::sceneUnloading() {
    // Walking into the portal loads its game: that portal has been visited.
    if (target_ >= 0) {
        lastVisited_ = target_;
        ++visits_;
    }
    target_ = -1;
    reachedMat_ = false;
    stuckFor_ = sidestepFor_ = 0.0f;
}

void HubAutopilot::dumpState(nlohmann::json& out) const {
    out = {{"lastVisited", lastVisited_}, {"target", target_}, {"visits", visits_}, {"sidesteps", sidesteps_}};
}

void HubAutopilot::play(AutopilotInput& in) {
    GameObject* player = GameManagerLobby::Instance.get()->player.get();
    // The hub's intro holds the player's input off: wait for the controls, as a player does.
    if (const auto* input = player->getComponent<ThirdPersonInput>(); input && !input->enabled()) {
        lastPos_ = player->transform()->position();
        stuckFor_ = 0.0f;
        return;
    }
    if (target_ < 0) {
        target_ = nextPortal(lastVisited_);
        if (target_ < 0) return;
        lastPos_ = player->transform()->position();
    }
    GameObject* trigger = triggerOf(target_);
    if (!trigger) return;
    const Vector3 p = player->transform()->position();
    const Vector3 door = trigger->transform()->position();
    // The portals face the square (-z): the mat lies in front of the doorway.
    const Vector3 mat(door.x, p.y, door.z - approach);
    if (!reachedMat_ && flatDistance(p, mat) < 0.8f) reachedMat_ = true;
    const Vector3 goal = reachedMat_ ? Vector3(door.x, p.y, door.z + 1.0f) : mat;

    const float dt = Engine::get().deltaTime();
    if (dt <= 0.0f) return;  // paused
    if (sidestepFor_ > 0.0f) {
        sidestepFor_ -= dt;
        Vector2 ahead = steerAxes(p, goal, 0.0f, 0.0f);
        in.move = Vector2(ahead.y * sidestepSign_, -ahead.x * sidestepSign_) * 0.9f + ahead * 0.3f;
        lastPos_ = p;
        return;
    }
    in.move = steerAxes(p, goal, 0.0f, 0.0f);
    // Hardly any progress for a while: something stands in the way; step round it.
    if (flatDistance(p, lastPos_) < 0.6f * dt) {
        stuckFor_ += dt;
    } else {
        stuckFor_ = 0.0f;
    }
    lastPos_ = p;
    if (stuckFor_ > 0.8f) {
        stuckFor_ = 0.0f;
        sidestepFor_ = 0.7f;
        sidestepSign_ = -sidestepSign_;
        ++sidesteps_;
    }
}

}  // namespace bf
