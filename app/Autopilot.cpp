#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "minigames/color_floor/ColorFloorGameManager.h"
#include "minigames/color_floor/CubeColor.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Vector2.h"
#include "platform/render/Camera.h"

namespace bf {

namespace {
constexpr float kTileHalf = 1.5f;    // half the tile pitch of the scene's field
constexpr float kFinishDepth = 6.0f;  // half the depth of the finish platform, in front of the finish point

bool onTile(const std::vector<Handle<GameObject>>& cubes, const Vector3& p) {
    for (const auto& h : cubes)
        if (GameObject* t = h.get()) {
            Vector3 c = t->transform()->position();
            if (std::fabs(p.x - c.x) < kTileHalf && std::fabs(p.z - c.z) < kTileHalf) return true;
        }
    return false;
}

float flatDistance(const Vector3& a, const Vector3& b) { return Vector2(a.x - b.x, a.z - b.z).magnitude(); }
}  // namespace

void Autopilot::sceneUnloading() {
    targetTile_.reset();
    hasTarget_ = false;
    lastTimer_ = -1.0f;
    lastColor_.clear();
}

void Autopilot::dumpState(nlohmann::json& out) {
    out["autopilot"] = {{"decisions", decisions_}, {"hasTarget", hasTarget_}};
}

void Autopilot::frameStart() {
    InputSystem* input = InputSystem::current();
    if (!input) return;
    ColorFloorGameManager* m = ColorFloorGameManager::Instance.get();
    if (!m || !m->player.get()) {
        input->clearOverrideAxes();
        return;
    }
    playColorFloor(*m);
}

void Autopilot::playColorFloor(ColorFloorGameManager& m) {
    InputSystem* input = InputSystem::current();
    GameObject* player = m.player.get();
    const Vector3 p = player->transform()->position();
    if (!m.isGameActive || !m.isGameStarted || m.startDelayTimer > 0.0f || m.isWaiting()) {
        input->setOverrideAxes(Vector2());
        if (m.isWaiting()) lastTimer_ = std::numeric_limits<float>::infinity();
        return;
    }
    // A new call: the timer went up again or the colour changed.
    if (m.timer > lastTimer_ || m.targetColor() != lastColor_) choose(m, p);
    lastTimer_ = m.timer;
    lastColor_ = m.targetColor();
    if (hasTarget_ && targetTile_.get()) target_ = targetTile_.get()->transform()->position();
    if (!hasTarget_) {
        input->setOverrideAxes(Vector2());
        return;
    }
    steer(p, target_);
}

void Autopilot::choose(ColorFloorGameManager& m, const Vector3& p) {
    ++decisions_;
    hasTarget_ = false;
    targetTile_.reset();
    const Vector3 e = m.GetEndPointPosition();
    const float budget = m.timer - safetyMargin;

    // The finish platform is safe ground: go there as soon as it can be reached in time.
    Vector3 finishSpot(std::clamp(p.x, e.x - 4.0f, e.x + 4.0f), e.y, e.z - kFinishDepth + 2.0f);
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

void Autopilot::steer(const Vector3& from, const Vector3& to) {
    InputSystem* input = InputSystem::current();
    Vector3 w(to.x - from.x, 0.0f, to.z - from.z);
    float d = w.magnitude();
    if (d < 0.3f) {
        input->setOverrideAxes(Vector2());
        return;
    }
    w = w.normalized() * std::min(1.0f, d / 1.5f);
    Vector3 f = Vector3::forward();
    Vector3 r = Vector3::right();
    if (Camera* cam = Camera::main()) {
        Vector3 cf = cam->transform()->forward();
        cf.y = 0.0f;
        if (cf.sqrMagnitude() > 1e-6f) {
            f = cf.normalized();
            r = Vector3(f.z, 0.0f, -f.x);
        }
    }
    input->setOverrideAxes(Vector2(Vector3::dot(w, r), Vector3::dot(w, f)));
}

}  // namespace bf
