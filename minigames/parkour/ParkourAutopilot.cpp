/*
 * Steers the player along the route one point at a time, with each point's kind letter deciding
 * whether to walk on, jump, wait or board a platform. play() deals with an open panel first, then
 * waits for the controls, reads the route once per scene, and runs either the ride states or the
 * plain target logic. next_ is the shared place in the route, and -1 makes play() pick a starting
 * point from where the player stands.
 */
#include "minigames/parkour/ParkourAutopilot.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "minigames/parkour/GameManagerParkour.h"
#include "minigames/parkour/RotateBetween.h"
#include "minigames/parkour/RotationOnEnable.h"
#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/packages/ThirdPersonController.h"

namespace bf {

namespace {
constexpr float kReach = 0.7f;        // a route point counts as reached this close, units
constexpr float kStuckSeconds = 3.0f;  // no progress for this long: hop
constexpr float kPressEvery = 1.0f;   // seconds between taps on a panel button

bool isActive(const Handle<GameObject>& h) {
    GameObject* g = h.get();
    return g && g->activeInHierarchy();
}
}  // namespace

// play() uses both pointers without checking them, so it must run only while this holds.
bool ParkourAutopilot::applies() const {
    GameManagerParkour* m = GameManagerParkour::Instance.get();
    return m && m->Player.get();
}

// The route and the mover belong to the scene, so they are dropped with it. restarts_ and jumps_
// are kept, which lets the counts span reloads.
void ParkourAutopilot::sceneUnloading() {
    route_.clear();
    routeRead_ = false;
    next_ = -1;
    ride_ = Ride::None;
    mover_.reset();
    stuckTime_ = 0.0f;
    waitingFor_.clear();
}

void ParkourAutopilot::dumpState(nlohmann::json& out) const {
    out = {{"routePoints", route_.size()}, {"next", next_}, {"restarts", restarts_}, {"jumps", jumps_},
           {"waitingFor", waitingFor_}, {"riding", ride_ == Ride::Riding}};
}

void ParkourAutopilot::readRoute() {
    // Set before the lookup, so a scene without a route is searched once and not on every frame.
    routeRead_ = true;
    GameObject* r = Engine::get().findByPath("Course/Route");
    if (!r) return;
    for (Transform* c : r->transform()->children()) {
        const std::string& n = c->gameObject()->name();
        // The last character of the name is the kind: "R05J" gives 'J'. Any letter play() does not
        // test for is simply walked to.
        route_.push_back({c->position(), n.empty() ? 'W' : n.back()});
    }
}

bool ParkourAutopilot::gateOpen(const Vector3& at) const {
    // The nearest swinging door ahead: go while it swings open and is past 50 degrees.
    const RotateBetween* best = nullptr;
    float bestD = 12.0f;
    for (RotateBetween* g : Engine::get().findObjectsOfType<RotateBetween>()) {
        const Vector3 p = g->transform()->position();
        const float d = std::fabs(p.z - at.z);
        // Distance runs along z only. For a point at z 20, a door at 19.6 counts, while one at
        // 19.4 is already behind and one at 32 is too far.
        if (p.z > at.z - 0.5f && d < bestD) {
            bestD = d;
            best = g;
        }
    }
    if (!best) return true;
    const float yaw = best->transform()->eulerAngles().y;
    // RotateBetween swings from 0 to 90 degrees, so past 50 the door is over halfway open. The 180
    // limit keeps a yaw that wraps to just under 360, nearly closed, from passing as open.
    return best->isRotating && best->rotatingToEnd && yaw > 50.0f && yaw < 180.0f;
}

bool ParkourAutopilot::spinnerClear(const Vector3& at) const {
    const RotationOnEnable* best = nullptr;
    float bestD = 12.0f;
    for (RotationOnEnable* s : Engine::get().findObjectsOfType<RotationOnEnable>()) {
        // Slow spinners are not treated as obstacles, and this also keeps zero out of the
        // divisions below.
        if (s->rotationSpeed == 0.0f || std::fabs(s->rotationSpeed) < 30.0f) continue;
        const Vector3 p = s->transform()->position();
        if (p.y < at.y + 1.0f) continue;  // coins and markers spin too; windmill hubs sit high
        const float d = std::fabs(p.z - at.z);
        if (p.z > at.z - 0.5f && d < bestD) {
            bestD = d;
            best = s;
        }
    }
    if (!best) return true;
    // The bar blocks the path when it is near vertical; it is vertical twice a turn.
    const float roll = best->transform()->localRotation().eulerAngles().z;
    // Half a turn leaves the bar looking the same, so the roll is folded into 0 to 180. fmod keeps
    // the sign of its input, hence the correction for negative angles.
    float phi = std::fmod(roll, 180.0f);
    if (phi < 0.0f) phi += 180.0f;
    const float speed = best->rotationSpeed;
    // Degrees left until the bar is next vertical, in its turning direction. At speed 60 and phi
    // 30 this is 60 degrees, or 1 s, which is clear; at phi 60 it is 30 degrees, or 0.5 s, which
    // is too soon.
    const float toVertical = speed > 0.0f ? std::fmod(90.0f - phi + 180.0f, 180.0f) : std::fmod(phi - 90.0f + 180.0f, 180.0f);
    const float sinceVertical = 180.0f - toVertical;
    // Both margins fit only if half a turn takes more than 0.9 s, so a spinner with a speed of 200
    // or more is never judged clear.
    return toVertical / std::fabs(speed) > 0.75f && sinceVertical / std::fabs(speed) > 0.15f;
}

GameObject* ParkourAutopilot::moverNear(const Vector3& at) const {
    GameObject* best = nullptr;
    // Platforms 4 units away or farther are ignored; with none nearer the result is nullptr and
    // play() keeps waiting at the edge.
    float bestD = 4.0f;
    for (Animation* a : Engine::get().findObjectsOfType<Animation>()) {
        GameObject* g = a->gameObject();
        if (!g->compareTag("Platform")) continue;
        const float d = flatDistance(g->transform()->position(), at);
        if (d < bestD) {
            bestD = d;
            best = g;
        }
    }
    return best;
}

void ParkourAutopilot::play(AutopilotInput& in) {
    GameManagerParkour& m = *GameManagerParkour::Instance.get();
    const float dt = Engine::get().unscaledDeltaTime();
    // Unscaled time keeps the countdown running even when the game's time scale is zero.
    pressCooldown_ -= dt;
    if (isActive(m.WinPanel) || isActive(m.SkipPanel)) {
        // A person reads the panel for a moment, then taps; taps are not repeated every frame.
        if (pressCooldown_ > 0.0f) return;
        pressCooldown_ = kPressEvery;
        if (isActive(m.WinPanel)) {
            in.pressUi = "Canvas/WinPanel/Card/HubButton";
        } else {
            ++restarts_;
            in.pressUi = "Canvas/SkipPanel/Card/RestartButton";
        }
        return;
    }
    // Holding the cooldown at 2 s or more during play delays the first tap by about that long once
    // a panel opens; later taps follow kPressEvery apart.
    pressCooldown_ = std::max(pressCooldown_, 2.0f);
    GameObject* player = m.Player.get();
    auto* controller = player->getComponent<ThirdPersonController>();
    if (!controller || !controller->enabled()) return;  // knocked out: wait for the controls
    if (!routeRead_) readRoute();
    if (route_.empty()) return;
    const Vector3 p = player->transform()->position();
    if (next_ < 0) {
        // After a (re)start, pick up the route at the first point ahead of the player.
        next_ = static_cast<int>(route_.size()) - 1;
        for (size_t i = 0; i < route_.size(); ++i)
            if (route_[i].position.z > p.z + 0.5f) {
                next_ = static_cast<int>(i);
                break;
            }
        bestDistance_ = flatDistance(p, route_[static_cast<size_t>(next_)].position);
        stuckTime_ = 0.0f;
    }
    waitingFor_.clear();
    const Point& target = route_[static_cast<size_t>(next_)];
    const bool last = next_ + 1 >= static_cast<int>(route_.size());

    if (ride_ != Ride::None) {
        GameObject* mv = mover_.get();
        // The platform is gone. next_ has not moved yet, so the same 'M' point is tried again.
        if (!mv) {
            ride_ = Ride::None;
        } else if (ride_ == Ride::Boarding) {
            in.move = steerAxes(p, mv->transform()->position(), 1.0f, 0.4f);
            if (flatDistance(p, mv->transform()->position()) < 0.9f && controller->Grounded) ride_ = Ride::Riding;
            return;
        } else {
            waitingFor_ = "platform";
            in.move = steerAxes(p, mv->transform()->position(), 1.0f, 0.4f);
            // Only z decides arrival: boarding at a point with z 30 sets the far end to 35, and
            // the ride ends within 0.25 of that.
            if (std::fabs(mv->transform()->position().z - moverFar_.z) < 0.25f) {
                ride_ = Ride::None;
                if (!last) ++next_;
                // A huge best distance makes the next measurement count as progress, which
                // restarts the stall timer for the new target.
                bestDistance_ = 1e9f;
            }
            return;
        }
    }

    const float d = flatDistance(p, target.position);
    if (target.kind == 'M') {
        // Wait at the edge until the platform is at our end, then board it.
        GameObject* mv = moverNear(target.position);
        if (mv && flatDistance(mv->transform()->position(), target.position) < 0.25f) {
            mover_ = Handle<GameObject>(mv);
            // The platforms of the course travel 5 units along the course and back.
            moverFar_ = Vector3(target.position.x, target.position.y, target.position.z + 5.0f);
            ride_ = Ride::Boarding;
            in.move = steerAxes(p, mv->transform()->position(), 1.0f, 0.4f);
            return;
        }
        waitingFor_ = "platform";
        // The point before the platform serves as the waiting place; if the platform comes first
        // in the route, its own point is used.
        const Point& edge = route_[static_cast<size_t>(std::max(0, next_ - 1))];
        in.move = steerAxes(p, edge.position, 1.0f, 0.25f);
        return;
    }
    if (d < kReach) {
        // Waiting returns before next_ moves, so the same point is tested again on the next frame.
        // It also skips the progress watch, so time spent here does not add up to a hop.
        if (target.kind == 'G' && !gateOpen(target.position)) {
            waitingFor_ = "gate";
            return;
        }
        if (target.kind == 'S' && !spinnerClear(target.position)) {
            waitingFor_ = "spinner";
            return;
        }
        if (target.kind == 'J' && controller->Grounded) {
            in.jump = true;
            ++jumps_;
        }
        if (!last) ++next_;
        bestDistance_ = 1e9f;
        stuckTime_ = 0.0f;
        // Read again because next_ may have moved on, while target still refers to the point just
        // reached.
        const Point& after = route_[static_cast<size_t>(next_)];
        in.move = steerAxes(p, after.position, 0.5f, 0.0f);
        return;
    }
    // Progress watch: a long stall (against a wall, a bumper) earns a hop.
    if (d < bestDistance_ - 0.05f) {
        bestDistance_ = d;
        // The timer also grows in the air, but the hop waits until the player is grounded.
        stuckTime_ = 0.0f;
    } else if ((stuckTime_ += dt) > kStuckSeconds && controller->Grounded) {
        in.jump = true;
        ++jumps_;
        stuckTime_ = 0.0f;
        bestDistance_ = d;
    }
    // Slow down only where the route asks to stop (gates, spinners, platform edges).
    const bool stopHere = target.kind == 'G' || target.kind == 'S' || (next_ + 1 < static_cast<int>(route_.size()) &&
                                                                         route_[static_cast<size_t>(next_ + 1)].kind == 'M');
    in.move = steerAxes(p, target.position, stopHere ? 1.2f : 0.3f, 0.0f);
}

}  // namespace bf
