/*
 * Plays the minigame by turning the manager's state into movement, jump and button input. Each
 * call to play collects the blocks' landing footprints, keeps or replaces the current goal, steers
 * towards its target and decides whether to hop. Fleeing a footprint comes before chasing a coin,
 * and heading for a gutter corner is the fallback. The goal, target, coin and stuck counter carry
 * over between calls, while ground heights are measured by ray casts when needed.
 */
#include "minigames/rain_from_blocks/RainFromBlocksAutopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "minigames/color_floor/CubeColor.h"
#include "minigames/rain_from_blocks/GameManagerRainingBlocks.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

namespace {
constexpr float kRadius = 0.45f;     // the player's half width, with a little to spare
constexpr float kClimb = 1.05f;      // the highest step a hop gets onto

bool isLive(const GameObject* g) { return g && g->activeInHierarchy(); }

// The gutters between the columns: every point halfway between two neighbouring column centres,
// and every corner where four columns meet.
std::vector<Vector3> gutterPoints(const GameManagerRainingBlocks& m) {
    std::set<float> xs, zs;
    for (const auto& h : m.existingBlocks)
        if (const GameObject* g = h.get()) {
            const Vector3 p = g->transform()->position();
            // Rounding to a tenth merges blocks of one column whose positions differ slightly:
            // 1.98 and 2.04 both become 2.0. The set also sorts the values, which the neighbour
            // pairing below needs.
            xs.insert(std::round(p.x * 10.0f) / 10.0f);
            zs.insert(std::round(p.z * 10.0f) / 10.0f);
        }
    std::vector<float> gx, gz;
    for (auto a = xs.begin(), b = std::next(a); a != xs.end() && b != xs.end(); ++a, ++b) gx.push_back((*a + *b) / 2);
    for (auto a = zs.begin(), b = std::next(a); a != zs.end() && b != zs.end(); ++a, ++b) gz.push_back((*a + *b) / 2);
    // Pairs each x midpoint with each z midpoint. Columns at 0, 2 and 4 on both axes give (1,1),
    // (1,3), (3,1) and (3,3); the height stays 0 because callers use x and z alone.
    std::vector<Vector3> out;
    for (float x : gx)
        for (float z : gz) out.emplace_back(x, 0.0f, z);
    return out;
}
}  // namespace

bool RainFromBlocksAutopilot::applies() const { return GameManagerRainingBlocks::Instance.get() != nullptr; }

void RainFromBlocksAutopilot::sceneUnloading() {
    // With no goal set, the next play has to choose afresh, so the old target_ cannot steer the
    // player in a new scene. The counters reported by dumpState are kept.
    goal_ = Goal::None;
    coin_.reset();
    stuckFrames_ = 0;
}

void RainFromBlocksAutopilot::dumpState(nlohmann::json& out) const {
    const char* g = goal_ == Goal::Flee ? "flee" : goal_ == Goal::Coin ? "coin" : goal_ == Goal::Home ? "home" : "none";
    out = {{"goal", g}, {"flees", flees_}, {"coinsChased", coinsChased_}, {"jumps", jumps_}};
}

std::vector<RainFromBlocksAutopilot::Threat> RainFromBlocksAutopilot::threats(const GameManagerRainingBlocks& m) {
    std::vector<Threat> out;
    for (const auto& h : m.cubes) {
        const GameObject* b = h.get();
        if (!isLive(b)) continue;
        const CubeColor* c = b->getComponent<CubeColor>();
        if (!c || !c->enabled() || !c->hasLanded) continue;  // resting blocks are ground
        const Vector3 s = b->transform()->lossyScale();
        // The footprint is centred on the landing target, not on the block's present position.
        // Half sizes use absolute values so that a mirrored scale cannot make them negative.
        out.push_back({c->TargetLandingCube.x, c->TargetLandingCube.z, std::fabs(s.x) / 2, std::fabs(s.z) / 2});
    }
    return out;
}

// Treats the player as a square of the given half width. A block of half size 1 and a radius of
// 0.45 overlap while both axis distances are below 1.45; exact contact does not count.
bool RainFromBlocksAutopilot::threatened(const std::vector<Threat>& t, float x, float z, float radius) {
    for (const Threat& k : t)
        if (std::fabs(x - k.x) < k.halfX + radius && std::fabs(z - k.z) < k.halfZ + radius) return true;
    return false;
}

float RainFromBlocksAutopilot::groundHeight(float x, float z) {
    static const int noNav = Engine::get().nameToLayer("NoNav");
    // Stays at minus infinity when nothing solid is below, so callers test with isfinite before
    // using the height.
    float best = -std::numeric_limits<float>::infinity();
    for (const RayHit& h : Physics::RaycastAll(Vector3(x, 60.0f, z), Vector3::down(), 120.0f, LayerMask::Everything,
                                               QueryTriggerInteraction::Ignore)) {
        if (!h.collider) continue;
        const GameObject* g = h.collider->gameObject();
        // Leaves out the player's own body and the "Fail" blocks, which would otherwise be
        // reported as ground to stand on.
        if (g->compareTag("Player") || g->compareTag("Fail")) continue;
        const Rigidbody* rb = h.collider->attachedRigidbody();
        if (rb && !rb->isKinematic) continue;  // bots and anything else that moves
        if (g->layer() == noNav) continue;  // the walls round the arena
        best = std::max(best, h.point.y);
    }
    return best;
}

void RainFromBlocksAutopilot::chooseGoal(const GameManagerRainingBlocks& m, const Vector3& p, float feet,
                                         const std::vector<Threat>& t) {
    // Danger is judged with half the margin, while escape spots below need the full one. With a
    // margin of 0.4 that is 0.65 against 0.85, so a spot just reached does not at once count as
    // dangerous again.
    const bool inDanger = threatened(t, p.x, p.z, kRadius + safetyMargin * 0.5f);
    // Limits the rise from the feet to the spot itself; drops pass, and the ground on the way is
    // not examined.
    auto reachable = [&](float x, float z) {
        const float g = groundHeight(x, z);
        return std::isfinite(g) && g - feet <= kClimb;
    };
    if (inDanger) {
        // The nearest spot off every footprint: the gutters first, then rings around the player.
        std::vector<Vector3> spots = gutterPoints(m);
        // Nine rings of 16 points, 22.5 degrees apart, add 144 candidates at distances of 1 to 9
        // units.
        for (int r = 1; r <= 9; ++r)
            for (int a = 0; a < 16; ++a) {
                const float ang = static_cast<float>(a) * 3.14159265f / 8.0f;
                spots.emplace_back(p.x + std::cos(ang) * static_cast<float>(r), 0.0f, p.z + std::sin(ang) * static_cast<float>(r));
            }
        float bestD = std::numeric_limits<float>::infinity();
        // If no candidate qualifies, the target is the player's own position.
        Vector3 best = p;
        for (const Vector3& s : spots) {
            // The footprint test comes first because it is plain arithmetic, while reachable casts
            // a ray through the scene.
            if (threatened(t, s.x, s.z, kRadius + safetyMargin) || !reachable(s.x, s.z)) continue;
            const float d = flatDistance(p, s);
            if (d < bestD) {
                bestD = d;
                best = s;
            }
        }
        // Counts the start of an escape, not each new target chosen while it goes on.
        if (goal_ != Goal::Flee) ++flees_;
        goal_ = Goal::Flee;
        target_ = best;
        coin_.reset();
        return;
    }
    const bool playing = m.isGameActive && m.startDelayTimer <= 0.0f;
    if (playing) {
        if (goal_ == Goal::Coin && isLive(coin_.get())) return;
        GameObject* bestCoin = nullptr;
        // Starting from coinReach makes it a strict limit: a coin at exactly that distance is
        // ignored.
        float bestD = coinReach;
        for (const auto& h : m.Coins) {
            GameObject* c = h.get();
            if (!isLive(c)) continue;
            const Collider* col = c->getComponent<Collider>();
            if (!col || !col->enabled()) continue;  // a ghost coin cannot be picked up yet
            const Vector3 cp = c->transform()->position();
            if (threatened(t, cp.x, cp.z, kRadius + safetyMargin)) continue;
            const float g = groundHeight(cp.x, cp.z);
            // Accepts ground up to 4 units above the feet, far more than the single step allowed
            // for escape spots.
            if (!std::isfinite(g) || g - feet > 4.0f) continue;
            const float d = flatDistance(p, cp);
            if (d < bestD) {
                bestD = d;
                bestCoin = c;
            }
        }
        if (bestCoin) {
            ++coinsChased_;
            goal_ = Goal::Coin;
            coin_ = Handle<GameObject>(bestCoin);
            target_ = bestCoin->transform()->position();
            return;
        }
    }
    // Home: the nearest gutter corner.
    float bestD = std::numeric_limits<float>::infinity();
    // Without any gutter the player stays where it is.
    Vector3 best = p;
    for (const Vector3& s : gutterPoints(m)) {
        const float d = flatDistance(p, s);
        if (d < bestD) {
            bestD = d;
            best = s;
        }
    }
    goal_ = Goal::Home;
    target_ = best;
    coin_.reset();
}

void RainFromBlocksAutopilot::play(AutopilotInput& in) {
    // Dereferenced without a test, so play must be called just while applies() holds.
    const GameManagerRainingBlocks& m = *GameManagerRainingBlocks::Instance.get();
    // A finished round is handled before anything else, so no movement is produced once a result
    // panel's button is to be pressed.
    if (m.isWon()) {
        in.pressUi = "Canvas/WinPanel/Card/HubButton";
        return;
    }
    if (m.isLost()) {
        in.pressUi = "Canvas/GameOverPanel/Card/HubButton";
        return;
    }
    const GameObject* player = m.player.get();
    if (!isLive(player)) return;
    const Vector3 p = player->transform()->position();
    // Fallback for a player without a collider; otherwise the lower edge of the collider's bounds
    // is used.
    float feet = p.y - 1.0f;
    if (const Collider* c = player->getComponent<Collider>()) feet = c->bounds().min().y;

    const std::vector<Threat> t = threats(m);
    // A new danger overrides whatever the player was doing; otherwise a goal stands until reached.
    const bool danger = threatened(t, p.x, p.z, kRadius + safetyMargin * 0.5f);
    const bool reached = flatDistance(p, target_) < 0.4f;
    // While danger lasts the escape target is chosen again on every call. A Home goal is also
    // reconsidered on every call during active play, so a coin that becomes available is picked up
    // as a goal without first reaching the corner.
    if (goal_ == Goal::None || danger || (goal_ == Goal::Flee && !danger && reached) ||
        (goal_ == Goal::Coin && (!isLive(coin_.get()) || threatened(t, target_.x, target_.z, kRadius + safetyMargin))) ||
        (goal_ == Goal::Home && m.isGameActive && m.startDelayTimer <= 0.0f))
        chooseGoal(m, p, feet, t);
    // Follows the coin's current position, since the target stored when it was chosen goes stale
    // if the coin moves.
    if (goal_ == Goal::Coin && isLive(coin_.get())) target_ = coin_.get()->transform()->position();

    in.move = steerAxes(p, target_, 0.8f, 0.15f);

    // Hop up a step ahead, and hop when pressed against something that does not give way.
    const Vector3 dir(target_.x - p.x, 0.0f, target_.z - p.z);
    // Close to the target neither the step probe nor the stuck counter runs, so standing at the
    // goal is not mistaken for being blocked.
    if (dir.magnitude() > 0.3f) {
        const Vector3 ahead = p + dir.normalized() * 0.9f;
        const float g = groundHeight(ahead.x, ahead.z);
        // With the feet at 1.0, ground ahead between 1.25 and 2.35 asks for a hop: 2.0 does, 1.2
        // is walked over and 2.4 is too high.
        const bool step = std::isfinite(g) && g > feet + 0.25f && g - feet <= kClimb + 0.3f;
        // Counts consecutive calls with hardly any horizontal movement; the 21st in a row triggers
        // a hop, and any real movement starts the count again.
        stuckFrames_ = flatDistance(p, lastPos_) < 0.01f ? stuckFrames_ + 1 : 0;
        if (step || stuckFrames_ > 20) {
            in.jump = true;
            ++jumps_;
            stuckFrames_ = 0;
        }
    }
    // Stored last, because the stuck test above needs the position from the previous call.
    lastPos_ = p;
}

}  // namespace bf
