/*
 * Turns the visible state of the round into movement, jump and button input, one call to play() at
 * a time. Each call first records lit tiles, then deals with an end panel, the wait at the gates
 * and a fall, in that order, and only then runs the phase switch. That switch alternates between
 * Approach, where planNext() sets a take-off and a landing point, and Airborne, which steers
 * towards the stored landing point until touchdown. The index current_ ties them together: it
 * moves forward only when onSurface() confirms the landing, and returns to -1 after a fall.
 */
#include "minigames/glass_bridge/GlassBridgeAutopilot.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "minigames/glass_bridge/GameManagerGlassBridge.h"
#include "platform/engine/Engine.h"
#include "platform/packages/ThirdPersonController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kRowGap = 1.0f;         // the open gap in front of every row and the finish platform
// The row gap uses up 1.0 of this, so the take-off point lies 0.5 short of the front edge of the
// surface being left.
constexpr float kRunUp = 1.5f;          // take-off this far behind the next surface's near edge
// Added to kRowGap, which puts the waiting spot 2.4 units before the near edge of row 0.
constexpr float kGateWait = 1.4f;       // waiting spot behind the near edge of row 0
constexpr float kEdgeMargin = 0.75f;    // keep the take-off point this far inside the tile's sides
constexpr float kOpeningHalf = 2.4f;    // half the width of the gate opening
constexpr float kBotClearance = 1.0f;
constexpr float kFinishDepth = 1.8f;    // land this far onto the finish platform

struct Rect {
    Vector3 centre;
    float halfX = 0.0f;
    float halfZ = 0.0f;
};

// The tile's top rectangle, from its collider (kept while the tile is hidden).
Rect tileRect(const GameObject* tile) {
    Rect r;
    r.centre = tile->transform()->position();
    // Without a BoxCollider both half sizes stay 0. A box 4 wide at scale 0.5 gives halfX 1.0, and
    // fabs keeps the size positive on a mirrored tile.
    if (auto* box = tile->getComponent<BoxCollider>()) {
        const Vector3 s = tile->transform()->lossyScale();
        r.halfX = 0.5f * box->size.x * std::fabs(s.x);
        r.halfZ = 0.5f * box->size.z * std::fabs(s.z);
    }
    return r;
}

// Compares x and z only, edges included; a positive margin widens the rectangle on all four sides.
bool inside(const Rect& r, const Vector3& p, float margin = 0.0f) {
    return std::fabs(p.x - r.centre.x) <= r.halfX + margin && std::fabs(p.z - r.centre.z) <= r.halfZ + margin;
}

// Axes that walk along a flat world direction at a share of the full speed.
Vector2 axesAlong(const Vector3& from, const Vector3& velocityShare) {
    return steerAxes(from, from + velocityShare, 1.0f, 0.0f);
}
}  // namespace

// play() dereferences the instance and the player unchecked, so it relies on this having returned
// true.
bool GlassBridgeAutopilot::applies() const {
    GameManagerGlassBridge* m = GameManagerGlassBridge::instance.get();
    return m && m->player.get();
}

// Remembered sides and the surface index hold for one loaded scene only. target_ needs no reset
// because planNext() fills it before Airborne reads it.
void GlassBridgeAutopilot::sceneUnloading() {
    safeSide_.clear();
    current_ = -1;
    phase_ = Phase::Approach;
    phaseSince_ = 0.0;
    panelSince_ = -1.0;
    hubPressed_ = false;
    jumps_ = 0;
    falls_ = 0;
}

void GlassBridgeAutopilot::dumpState(nlohmann::json& out) const {
    nlohmann::json remembered = nlohmann::json::object();
    for (const auto& [row, side] : safeSide_) remembered[std::to_string(row)] = side == 0 ? "left" : "right";
    // Indexed by the enum value, so the order must follow the declaration of Phase.
    const char* phases[] = {"approach", "airborne", "falling", "done"};
    out = {{"rememberedSafeTiles", remembered},
           {"surface", current_},
           {"phase", phases[static_cast<int>(phase_)]},
           {"jumps", jumps_},
           {"falls", falls_}};
}

int GlassBridgeAutopilot::rowCount(const GameManagerGlassBridge& m) const { return m.GetTileCount() / 2; }

void GlassBridgeAutopilot::observe(const GameManagerGlassBridge& m) {
    // What the screen shows: the lit marker of a tile.
    for (int i = 0; i < rowCount(m) * 2; ++i) {
        GameObject* tile = m.GetTile(i);
        if (!tile || tile->transform()->childCount() == 0) continue;
        // Tile 5 gives row 2, side 1 (right). An entry is written while the marker is active and
        // stays after it goes dark, which is what makes it a memory.
        if (tile->transform()->child(0)->gameObject()->activeInHierarchy()) safeSide_[i / 2] = i % 2;
    }
}

// A missing or hidden tile decides first, then the remembered side; left is the guess when neither
// helps. Null comes back only when both tiles are gone.
GameObject* GlassBridgeAutopilot::chooseTile(const GameManagerGlassBridge& m, int row) const {
    GameObject* left = m.GetTile(2 * row);
    GameObject* right = m.GetTile(2 * row + 1);
    if (!left || !right) return left ? left : right;
    // A broken tile shows which one holds.
    if (!left->activeInHierarchy()) return right;
    if (!right->activeInHierarchy()) return left;
    auto it = safeSide_.find(row);
    if (it != safeSide_.end()) return it->second == 0 ? left : right;
    return left;
}

float GlassBridgeAutopilot::surfaceTop(const GameManagerGlassBridge& m) const {
    GameObject* first = m.GetTile(0);
    return first ? first->transform()->position().y : m.GetEndPoint().y;
}

bool GlassBridgeAutopilot::onSurface(const GameManagerGlassBridge& m, int surface, const Vector3& p) const {
    const int rows = rowCount(m);
    // The start and finish platforms have no tile to test, so they count as everything before row
    // 0 or beyond the last row along z.
    if (surface < 0) {
        GameObject* first = m.GetTile(0);
        return !first || p.z < tileRect(first).centre.z - tileRect(first).halfZ;
    }
    if (surface >= rows) {
        GameObject* last = m.GetTile(2 * rows - 1);
        return !last || p.z > tileRect(last).centre.z + tileRect(last).halfZ;
    }
    for (int s = 0; s < 2; ++s)
        if (GameObject* t = m.GetTile(2 * surface + s))
            if (t->activeInHierarchy() && inside(tileRect(t), p, 0.1f)) return true;
    return false;
}

// Returns false beyond the finish platform or when the next row has no tile left; play() then
// gives no input for that frame.
bool GlassBridgeAutopilot::planNext(const GameManagerGlassBridge& m, const Vector3& p, Target& out) const {
    const int rows = rowCount(m);
    const int next = current_ + 1;
    if (next > rows) return false;
    if (next < rows) {
        GameObject* tile = chooseTile(m, next);
        if (!tile) return false;
        const Rect r = tileRect(tile);
        out.landing = Vector3(r.centre.x, r.centre.y, r.centre.z - 0.3f);
        // Land beside a bot already standing on that tile.
        for (const auto& h : m.spawnedNPCs)
            if (GameObject* bot = h.get()) {
                const Vector3 b = bot->transform()->position();
                // Moves the landing to the side away from the bot: with halfX 1.5 and a bot right
                // of the centre, x becomes centre - 0.85. Later bots are tested against the moved
                // point, so the last match decides.
                if (inside(r, b) && flatDistance(b, out.landing) < kBotClearance)
                    out.landing.x = r.centre.x + (b.x > r.centre.x ? -1.0f : 1.0f) * (r.halfX - kEdgeMargin + 0.1f);
            }
        out.backEdge = r.centre.z - r.halfZ;
    } else {
        GameObject* last = m.GetTile(2 * rows - 1);
        const float lastFront = last ? tileRect(last).centre.z + tileRect(last).halfZ : p.z;
        // With the last row ending at z 30, the platform edge is 31, the landing 32.8 and the
        // take-off 29.5, still on the glass.
        out.backEdge = lastFront + kRowGap;
        out.landing = Vector3(m.GetEndPoint().x, surfaceTop(m), out.backEdge + kFinishDepth);
    }
    // From the start platform the run must pass through the gate opening, taken as centred on x =
    // 0.
    float minX = -kOpeningHalf, maxX = kOpeningHalf;
    if (current_ >= 0 && current_ < rows) {
        // Take off from the tile stood on.
        for (int s = 0; s < 2; ++s)
            if (GameObject* t = m.GetTile(2 * current_ + s))
                if (t->activeInHierarchy() && inside(tileRect(t), p, 0.3f)) {
                    const Rect r = tileRect(t);
                    // std::clamp below requires minX <= maxX, so a tile must be at least 1.5 wide.
                    minX = r.centre.x - r.halfX + kEdgeMargin;
                    maxX = r.centre.x + r.halfX - kEdgeMargin;
                }
    }
    out.launch = Vector3(std::clamp(out.landing.x, minX, maxX), p.y, out.backEdge - kRunUp);
    return true;
}

void GlassBridgeAutopilot::pressHubButton(const GameManagerGlassBridge& m, AutopilotInput& in) {
    const double now = Engine::get().time();
    // The first call with a panel showing starts the delay; hubPressed_ then limits the press to a
    // single frame.
    if (panelSince_ < 0.0) panelSince_ = now;
    if (hubPressed_ || now - panelSince_ < hubDelay) return;
    // Without a hub in the build the button leads nowhere: stay on the panel.
    if (Engine::get().sceneFile(1).empty()) return;
    GameObject* panel = m.winPanel.get() && m.winPanel.get()->activeInHierarchy() ? m.winPanel.get() : m.gameOverPanel.get();
    if (!panel) return;
    in.pressUi = panel->path() + "/Card/HubButton";
    hubPressed_ = true;
}

void GlassBridgeAutopilot::play(AutopilotInput& in) {
    GameManagerGlassBridge& m = *GameManagerGlassBridge::instance.get();
    GameObject* player = m.player.get();
    const Vector3 p = player->transform()->position();
    const double now = Engine::get().time();
    observe(m);

    const bool won = m.winPanel.get() && m.winPanel.get()->activeInHierarchy();
    const bool lost = m.gameOverPanel.get() && m.gameOverPanel.get()->activeInHierarchy();
    if (won || lost) {
        phase_ = Phase::Done;
        pressHubButton(m, in);
        return;
    }
    auto* controller = player->getComponent<ThirdPersonController>();
    auto* body = player->getComponent<Rigidbody>();
    const bool grounded = controller && controller->Grounded;
    // The lower bound keeps the division by speed in the airborne steering finite.
    const float speed = controller ? std::max(0.1f, controller->moveSpeed) : 5.0f;
    const Vector3 v = body ? body->velocity() : Vector3();
    const int rows = rowCount(m);
    const float top = surfaceTop(m);

    // Before the race: wait behind the gates, in line with the first safe tile once it is known.
    const bool gatesOpen = !(m.gateLeft.get() && m.gateLeft.get()->activeInHierarchy()) &&
                           !(m.gateRight.get() && m.gateRight.get()->activeInHierarchy());
    if (!gatesOpen && !m.isGameActive) {
        GameObject* first = m.GetTile(0);
        if (first && safeSide_.count(0)) {
            GameObject* tile = chooseTile(m, 0);
            const Rect r = tileRect(tile);
            in.move = steerAxes(p, Vector3(std::clamp(r.centre.x, -kOpeningHalf, kOpeningHalf), p.y,
                                           r.centre.z - r.halfZ - kRowGap - kGateWait));
        }
        return;
    }

    // Falling starts 1.2 below the bridge but ends only above -0.5 and near the spawn point, so
    // the state cannot flicker around one height.
    if (phase_ != Phase::Falling && p.y < top - 1.2f) {
        phase_ = Phase::Falling;
        phaseSince_ = now;
        ++falls_;
    }
    switch (phase_) {
        case Phase::Falling:
            // Back at the start once the fall has been caught.
            if (p.y > top - 0.5f && flatDistance(p, m.playerSpawnPoint) < 2.0f) {
                current_ = -1;
                phase_ = Phase::Approach;
                phaseSince_ = now;
            }
            return;
        case Phase::Done:
            return;
        case Phase::Approach: {
            if (current_ >= rows) {
                in.move = steerAxes(p, m.GetEndPoint(), 1.0f, 0.2f);
                return;
            }
            if (!planNext(m, p, target_)) return;
            const float d = flatDistance(p, target_.launch);
            const float flatSpeed = Vector3(v.x, 0.0f, v.z).magnitude();
            // Nearly standing still matters because leftover speed would carry into the jump; the
            // patience limit is the way out when the spot cannot be reached exactly.
            const bool ready = grounded && d < 0.3f && flatSpeed < 0.8f;
            const bool impatient = grounded && now - phaseSince_ > approachPatience;
            if (ready || impatient) {
                in.jump = true;
                phase_ = Phase::Airborne;
                phaseSince_ = now;
                ++jumps_;
                return;
            }
            in.move = steerAxes(p, target_.launch, 1.2f, 0.1f);
            return;
        }
        case Phase::Airborne: {
            // Time left until the feet come down to the landing height, from the vertical speed.
            const float h = p.y - target_.landing.y;
            // Solves the fall equation for the remaining time: v.y = 0 at h = 1.2 gives sqrt(23.5)
            // / 9.81, about 0.49 s. Clamping h at 0 keeps the root real below the landing height.
            const float disc = v.y * v.y + 2.0f * kGravity * std::max(0.0f, h);
            float left = (v.y + std::sqrt(disc)) / kGravity;
            // Until the take-off the whole flight is still ahead.
            if (v.y < 0.5f && now - phaseSince_ < 0.1 && controller)
                left = std::sqrt(8.0f * controller->jumpHeight / kGravity);
            // When descending at or below the landing height the formula yields 0, which would
            // make the division below blow up.
            left = std::max(left, 0.12f);
            Vector3 need = target_.landing - p;
            need.y = 0.0f;
            // Fraction of full speed that covers the remaining distance just in time: 2 units in
            // 0.5 s at speed 5 is 0.8. Anything above 1 is cut to full speed.
            const Vector3 share = need * (1.0f / (left * speed));
            in.move = axesAlong(p, share.magnitude() > 1.0f ? share.normalized() : share);
            // Grounded may still be set just after take-off, so a landing counts only after 0.3 s
            // and without upward speed. If the next surface was missed, current_ stays and the
            // same jump is planned again.
            if (now - phaseSince_ > 0.3 && grounded && v.y <= 0.5f) {
                if (current_ + 1 <= rows && onSurface(m, current_ + 1, p)) ++current_;
                phase_ = Phase::Approach;
                phaseSince_ = now;
            }
            return;
        }
    }
}

}  // namespace bf
