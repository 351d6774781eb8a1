#include "minigames/color_floor/ColorFloorAutopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "minigames/color_floor/ColorFloorGameManager.h"
#include "minigames/color_floor/CubeColor.h"
#include "platform/engine/Engine.h"
#include "platform/math/Bounds.h"
#include "platform/physics/Collider.h"

namespace bf {

namespace {
// A tile's footprint, from its collider (its own position and half a unit around it without one).
Bounds footprint(GameObject* tile) {
    if (Collider* c = tile->getComponent<Collider>()) return c->bounds();
    return Bounds(tile->transform()->position(), {1.0f, 1.0f, 1.0f});
}

bool onTile(const std::vector<Handle<GameObject>>& cubes, const Vector3& p) {
    for (const auto& h : cubes)
        if (GameObject* t = h.get()) {
            const Bounds b = footprint(t);
            if (p.x > b.min().x && p.x < b.max().x && p.z > b.min().z && p.z < b.max().z) return true;
        }
    return false;
}

// How far the field's far edge (where the finish platform begins) lies before the finish point.
float fieldEdgeBeforeFinish(const std::vector<Handle<GameObject>>& cubes, const Vector3& finish) {
    float edge = -std::numeric_limits<float>::infinity();
    for (const auto& h : cubes)
        if (GameObject* t = h.get()) edge = std::max(edge, footprint(t).max().z);
    return std::isfinite(edge) ? std::max(0.0f, finish.z - edge) : 0.0f;
}
}  // namespace

bool ColorFloorAutopilot::applies() const {
    ColorFloorGameManager* m = ColorFloorGameManager::Instance.get();
    return m && m->player.get();
}

void ColorFloorAutopilot::sceneUnloading() {
    targetTile_.reset();
    hasTarget_ = false;
    lastTimer_ = -1.0f;
    lastColor_.clear();
    panelSeenAt_ = -1.0;
}

void ColorFloorAutopilot::dumpState(nlohmann::json& out) const {
    out = {{"decisions", decisions_}, {"hasTarget", hasTarget_}};
}

void ColorFloorAutopilot::play(AutopilotInput& in) {
    ColorFloorGameManager& m = *ColorFloorGameManager::Instance.get();
    if (pressHubButton(m, in)) return;
    GameObject* player = m.player.get();
    const Vector3 p = player->transform()->position();
    if (!m.isGameActive || !m.isGameStarted || m.startDelayTimer > 0.0f || m.isWaiting()) {
        if (m.isWaiting()) lastTimer_ = std::numeric_limits<float>::infinity();
        return;
    }
    // A new call: the timer went up again or the colour changed.
    if (m.timer > lastTimer_ || m.targetColor() != lastColor_) choose(m, p);
    lastTimer_ = m.timer;
    lastColor_ = m.targetColor();
    if (hasTarget_ && targetTile_.get()) target_ = targetTile_.get()->transform()->position();
    if (!hasTarget_) return;
    in.move = steerAxes(p, target_);
}

bool ColorFloorAutopilot::pressHubButton(ColorFloorGameManager& m, AutopilotInput& in) {
    GameObject* panel = nullptr;
    for (GameObject* p : {m.winPanel.get(), m.gameOverPanel.get()})
        if (p && p->activeInHierarchy()) panel = p;
    if (!panel) {
        panelSeenAt_ = -1.0;
        return false;
    }
    // A moment to read the panel, then back to the hub so that the tour goes on.
    const double now = Engine::get().time();
    if (panelSeenAt_ < 0.0) panelSeenAt_ = now;
    if (now - panelSeenAt_ >= panelReadTime) in.pressUi = panel->path() + "/Card/HubButton";
    return true;
}

void ColorFloorAutopilot::choose(ColorFloorGameManager& m, const Vector3& p) {
    ++decisions_;
    hasTarget_ = false;
    targetTile_.reset();
    const Vector3 e = m.GetEndPointPosition();
    const float budget = m.timer - safetyMargin;

    // The finish platform is safe ground: go there as soon as it can be reached in time.
    Vector3 finishSpot(std::clamp(p.x, e.x - 4.0f, e.x + 4.0f), e.y, e.z - fieldEdgeBeforeFinish(m.cubes, e) + 2.0f);
    if (flatDistance(p, finishSpot) / plannedSpeed < budget) {
        target_ = Vector3(e.x, e.y, e.z - 1.0f);
        hasTarget_ = true;
        return;
    }
    GameObject* best = nullptr;
    float bestToEnd = std::numeric_limits<float>::infinity();
    GameObject* nearest = nullptr;
    float nearestDist = std::numeric_limits<float>::infinity();
    for (const auto& h : m.cubes) {
        GameObject* t = h.get();
        if (!t || !t->activeInHierarchy()) continue;
        CubeColor* c = t->getComponent<CubeColor>();
        if (!c || c->ColorName() != m.targetColor()) continue;
        Vector3 tp = t->transform()->position();
        float d = flatDistance(p, tp);
        if (d < nearestDist) {
            nearestDist = d;
            nearest = t;
        }
        if (d / plannedSpeed > budget) continue;
        float toEnd = flatDistance(tp, e);
        if (toEnd < bestToEnd) {
            bestToEnd = toEnd;
            best = t;
        }
    }
    const bool safeHere = !onTile(m.cubes, p);
    // Standing on the start platform, stay there unless a reachable tile takes us forward.
    if (best && (!safeHere || bestToEnd < flatDistance(p, e))) {
        targetTile_ = Handle<GameObject>(best);
        hasTarget_ = true;
    } else if (!safeHere && nearest) {
        targetTile_ = Handle<GameObject>(nearest);
        hasTarget_ = true;
    }
    if (hasTarget_) target_ = targetTile_.get()->transform()->position();
}

}  // namespace bf
