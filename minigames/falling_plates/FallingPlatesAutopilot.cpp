#include "minigames/falling_plates/FallingPlatesAutopilot.h"

#include <cmath>
#include <deque>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/PlayerCollisionHandler.h"
#include "minigames/falling_plates/FallingCube.h"
#include "minigames/falling_plates/GameManagerFallingBlocks.h"
#include "minigames/falling_plates/NPCFallingBlocks.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

namespace {
constexpr float kHalfPlate = 1.55f;     // half the plate pitch: the square a plate answers for
constexpr float kStep = 3.0f;           // the plate pitch
constexpr float kSameLayer = 0.6f;      // plates of one layer share their height within this
constexpr float kLayerBelowMin = 3.0f;  // the next layer down is at least this far below...
constexpr float kLayerBelowMax = 16.0f; // ...and at most this far
constexpr int kRegionCap = 40;          // untouched plates counted when judging room
constexpr float kDropPenalty = 10.0f;   // a layer given up is worth some room
constexpr float kJumpPenalty = 4.0f;    // a jump over a hole is worth a little room
constexpr float kJumpAt = 1.05f;        // distance from the plate's middle at which it takes off

bool hasCoin(const Transform* t) {
    for (Transform* c : t->children()) {
        const GameObject* g = c->gameObject();
        if (!g->activeInHierarchy()) continue;
        if (g->compareTag("Coin") || hasCoin(c)) return true;
    }
    return false;
}

bool onPanel(const Handle<GameObject>& panel) {
    const GameObject* g = panel.get();
    return g && g->activeInHierarchy();
}
}  // namespace

bool FallingPlatesAutopilot::applies() const {
    GameManagerFallingBlocks* m = GameManagerFallingBlocks::instance.get();
    return m && m->player.get();
}

void FallingPlatesAutopilot::sceneUnloading() {
    plates_.clear();
    touchedSeen_.clear();
    arrivedAt_.clear();
    target_.reset();
    dropping_ = false;
    jumpPending_ = false;
    standingOn_ = nullptr;
    standingSince_ = -1.0;
    panelSince_ = -1.0;
    pressedHub_ = false;
}

void FallingPlatesAutopilot::dumpState(nlohmann::json& out) const {
    out = {{"hops", hops_}, {"drops", drops_}, {"jumps", jumps_}, {"coinWalks", coinWalks_}, {"hasTarget", target_.get() != nullptr || dropping_},
           {"lastDecision", lastDecision_}};
}

void FallingPlatesAutopilot::survey(GameManagerFallingBlocks& m, double now) {
    plates_.clear();
    for (const Handle<GameObject>& h : m.blocks) {
        GameObject* g = h.get();
        if (!g || !g->activeInHierarchy() || g->layer() != 0) continue;
        const Rigidbody* rb = g->getComponent<Rigidbody>();
        if (!rb || !rb->kinematic()) continue;
        Plate p;
        p.go = g;
        p.pos = g->transform()->position();
        const FallingCube* fc = g->getComponent<FallingCube>();
        p.touched = fc && fc->isFalling;
        if (p.touched) {
            auto it = touchedSeen_.try_emplace(g, now).first;
            p.dropsAt = it->second + holdSeconds;
        }
        p.hasCoin = hasCoin(g->transform());
        plates_.push_back(p);
    }
}

const FallingPlatesAutopilot::Plate* FallingPlatesAutopilot::plateUnder(const Vector3& p) const {
    const Plate* best = nullptr;
    for (const Plate& pl : plates_) {
        if (std::fabs(p.x - pl.pos.x) > kHalfPlate || std::fabs(p.z - pl.pos.z) > kHalfPlate) continue;
        const float dy = p.y - pl.pos.y;
        if (dy < 0.3f || dy > 2.3f) continue;
        if (!best || dy < p.y - best->pos.y) best = &pl;
    }
    return best;
}

bool FallingPlatesAutopilot::safeToStand(const Plate& pl, double now, float seconds) const {
    return !pl.touched || pl.dropsAt - now > seconds + safetyMargin;
}

float FallingPlatesAutopilot::score(const Plate& cand, const Plate* from, const std::vector<Vector3>& bots,
                                    double now) const {
    float s = 0.0f;
    for (const Plate& n : plates_) {
        if (&n == &cand || &n == from || std::fabs(n.pos.y - cand.pos.y) > kSameLayer) continue;
        const float d = flatDistance(n.pos, cand.pos);
        if (d > 2.0f * kStep + 0.2f) continue;
        const bool next = d < kStep + 0.2f;
        if (n.touched) s -= next ? 1.5f : 0.3f;
        else s += next ? 3.0f : (d < kStep * 1.5f ? 1.0f : 0.6f);
    }
    if (cand.hasCoin) s += 4.0f;
    for (const Vector3& b : bots) {
        if (std::fabs(b.y - cand.pos.y) > 3.0f) continue;
        const float d = flatDistance(b, cand.pos);
        if (d < 2.0f) s -= 8.0f;
        else if (d < 4.0f) s -= 2.5f;
    }
    (void)now;
    // A little pull towards the middle of the layer, where plates have the most neighbours.
    s -= 0.2f * Vector2(cand.pos.x, cand.pos.z).magnitude();
    return s;
}

// Breadth-first over the untouched plates of the layer, neighbours one pitch apart: the first plate
// on the shortest walk to a coin, or nullptr when no coin is within reach.
const FallingPlatesAutopilot::Plate* FallingPlatesAutopilot::firstStepToCoin(const Plate& from) const {
    const size_t n = plates_.size();
    std::vector<int> parent(n, -2);
    std::vector<int> depth(n, 0);
    std::deque<size_t> open;
    for (size_t i = 0; i < n; ++i)
        if (&plates_[i] == &from) {
            parent[i] = -1;
            open.push_back(i);
        }
    while (!open.empty()) {
        const size_t i = open.front();
        open.pop_front();
        // A coin worth the walk: from its plate there is still room to go on.
        if (plates_[i].hasCoin && &plates_[i] != &from && regionSize(plates_[i], &from) >= depth[i] + 3) {
            size_t step = i;
            while (parent[step] >= 0 && &plates_[static_cast<size_t>(parent[step])] != &from) step = static_cast<size_t>(parent[step]);
            return &plates_[step];
        }
        if (depth[i] >= coinReach) continue;
        for (size_t j = 0; j < n; ++j) {
            const Plate& q = plates_[j];
            if (parent[j] != -2 || q.touched || std::fabs(q.pos.y - from.pos.y) > kSameLayer) continue;
            const float d = flatDistance(q.pos, plates_[i].pos);
            if (d < kStep - 0.2f || d > kStep + 0.2f) continue;
            parent[j] = static_cast<int>(i);
            depth[j] = depth[i] + 1;
            open.push_back(j);
        }
    }
    return nullptr;
}

int FallingPlatesAutopilot::regionSize(const Plate& from, const Plate* without) const {
    const size_t n = plates_.size();
    std::vector<char> seen(n, 0);
    std::deque<size_t> open;
    for (size_t i = 0; i < n; ++i)
        if (&plates_[i] == &from) {
            seen[i] = 1;
            open.push_back(i);
        }
    int count = 0;
    while (!open.empty() && count < kRegionCap) {
        const size_t i = open.front();
        open.pop_front();
        ++count;
        for (size_t j = 0; j < n; ++j) {
            const Plate& q = plates_[j];
            if (seen[j] || q.touched || &q == without || std::fabs(q.pos.y - from.pos.y) > kSameLayer) continue;
            const float d = flatDistance(q.pos, plates_[i].pos);
            if (d < kStep - 0.2f || d > kStep + 0.2f) continue;
            seen[j] = 1;
            open.push_back(j);
        }
    }
    return count;
}

bool FallingPlatesAutopilot::choose(const Vector3& p, double now, const std::vector<Vector3>& bots) {
    const Plate* cur = plateUnder(p);
    if (!cur) return false;
    if (const Plate* step = firstStepToCoin(*cur)) {
        target_ = Handle<GameObject>(step->go);
        targetPos_ = step->pos;
        dropping_ = false;
        ++hops_;
        ++coinWalks_;
        lastDecision_ = "towards a coin by " + step->go->name();
        return true;
    }
    const Plate* best = nullptr;
    const Plate* jumpCandidate = nullptr;
    Vector3 bestSpot;
    bool bestIsDrop = false;
    bool bestIsJump = false;
    float bestScore = -std::numeric_limits<float>::infinity();
    // A plate between here and a diagonal or two-step target that is still there long enough to cross.
    auto crossable = [&](const Vector3& at, float seconds) {
        for (const Plate& pl : plates_)
            if (std::fabs(pl.pos.y - cur->pos.y) < kSameLayer && flatDistance(pl.pos, at) < 0.5f)
                return safeToStand(pl, now, seconds);
        return false;
    };
    // Walking on: a neighbour, a diagonal one beside a plate, or one two steps away over a plate
    // that lasts; the more untouched plates can be reached from it, the better.
    for (const Plate& c : plates_) {
        if (c.touched || &c == cur || std::fabs(c.pos.y - cur->pos.y) > kSameLayer) continue;
        const float dx = c.pos.x - cur->pos.x, dz = c.pos.z - cur->pos.z;
        const float d = flatDistance(c.pos, cur->pos);
        if (d < 0.5f || d > 2.0f * kStep + 0.2f) continue;
        const float seconds = flatDistance(p, c.pos) / plannedSpeed;
        float penalty = 0.0f;
        if (d > kStep + 0.2f) {
            const bool straight = std::fabs(dx) < 0.5f || std::fabs(dz) < 0.5f;
            if (straight) {
                const Vector3 middle = cur->pos + Vector3(dx * 0.5f, 0, dz * 0.5f);
                bool hole = true;
                for (const Plate& pl : plates_)
                    if (std::fabs(pl.pos.y - cur->pos.y) < kSameLayer && flatDistance(pl.pos, middle) < 0.5f) hole = false;
                if (hole) {
                    // One plate missing in a straight line: a running jump clears it.
                    penalty = kJumpPenalty;
                    jumpCandidate = &c;
                } else if (!crossable(middle, seconds)) {
                    continue;
                } else {
                    penalty = 2.0f;
                }
            } else if (d < kStep * 1.5f) {
                if (!crossable(cur->pos + Vector3(dx, 0, 0), seconds) && !crossable(cur->pos + Vector3(0, 0, dz), seconds))
                    continue;
                penalty = 1.0f;
            } else {
                continue;
            }
        }
        const int region = regionSize(c, cur);
        const float s = score(c, cur, bots, now) + 2.0f * static_cast<float>(region) - penalty;
        if (s > bestScore) {
            bestScore = s;
            best = &c;
            bestSpot = c.pos;
            bestIsDrop = false;
            bestIsJump = jumpCandidate == &c;
        }
    }
    // Dropping: into a hole next to us, onto the nearest plate below it; worth it when the layer
    // below offers more room than this one.
    for (const Vector3 dir : {Vector3(kStep, 0, 0), Vector3(-kStep, 0, 0), Vector3(0, 0, kStep), Vector3(0, 0, -kStep)}) {
        const Vector3 spot = cur->pos + dir;
        bool filled = false;
        for (const Plate& pl : plates_)
            if (std::fabs(pl.pos.y - cur->pos.y) < kSameLayer && flatDistance(pl.pos, spot) < 0.5f) filled = true;
        if (filled) continue;
        const Plate* below = nullptr;
        for (const Plate& pl : plates_) {
            const float drop = cur->pos.y - pl.pos.y;
            if (drop < kLayerBelowMin || drop > kLayerBelowMax || flatDistance(pl.pos, spot) > 0.5f) continue;
            if (!below || pl.pos.y > below->pos.y) below = &pl;
        }
        if (!below) continue;
        const float fall = std::sqrt(2.0f * (cur->pos.y - below->pos.y) / 9.81f) + kStep / plannedSpeed;
        if (below->touched && !safeToStand(*below, now, fall + 0.6f)) continue;
        const int region = regionSize(*below, nullptr);
        const float s = score(*below, nullptr, bots, now) + 2.0f * static_cast<float>(region) - kDropPenalty;
        if (s > bestScore) {
            bestScore = s;
            best = below;
            bestSpot = spot;
            bestIsDrop = true;
            bestIsJump = false;
        }
    }
    if (!best && cur->touched) {
        // Cornered: buy time on the neighbour that holds out longest, if it outlasts this plate.
        double latest = cur->dropsAt + 0.3;
        for (const Plate& c : plates_) {
            if (!c.touched || &c == cur || std::fabs(c.pos.y - cur->pos.y) > kSameLayer) continue;
            const float d = flatDistance(c.pos, cur->pos);
            if (d < kStep - 0.2f || d > kStep + 0.2f) continue;
            if (c.dropsAt > latest && safeToStand(c, now, flatDistance(p, c.pos) / plannedSpeed)) {
                latest = c.dropsAt;
                best = &c;
                bestSpot = c.pos;
            }
        }
    }
    if (!best) {
        lastDecision_ = "stay";
        return false;
    }
    target_ = Handle<GameObject>(best->go);
    targetPos_ = bestSpot;
    dropping_ = bestIsDrop;
    jumpFrom_ = bestIsJump ? cur->pos : Vector3();
    jumpPending_ = bestIsJump;
    ++(bestIsDrop ? drops_ : hops_);
    if (bestIsJump) ++jumps_;
    lastDecision_ = (bestIsDrop ? "drop to " : bestIsJump ? "jump to " : "hop to ") + best->go->name();
    return true;
}

void FallingPlatesAutopilot::play(AutopilotInput& in) {
    GameManagerFallingBlocks& m = *GameManagerFallingBlocks::instance.get();
    Engine& e = Engine::get();
    const double now = e.time();

    // The end panel: look at it for a moment, then back to the hub.
    for (const auto* panel : {&m.winPanel, &m.failPanel}) {
        if (!onPanel(*panel)) continue;
        if (panelSince_ < 0.0) panelSince_ = now;
        if (!pressedHub_ && now - panelSince_ >= panelSeconds && !e.sceneFile(1).empty()) {
            in.pressUi = panel->get()->path() + "/Card/HubButton";
            pressedHub_ = true;
        }
        return;
    }

    GameObject* player = m.player.get();
    const PlayerCollisionHandler* handler = player->getComponent<PlayerCollisionHandler>();
    // The lobby, and the moments between the last bot's fall and the win panel: stand still.
    if (!m.isGameplayActive || !handler || !handler->IsFallingBlocks) return;

    survey(m, now);
    const Vector3 p = player->transform()->position();
    std::vector<Vector3> bots;
    for (const NPCFallingBlocks* b : e.findObjectsOfType<NPCFallingBlocks>()) bots.push_back(b->transform()->position());
    const Plate* cur = plateUnder(p);

    if (dropping_) {
        // Walking into the hole: keep going until the layer below has us.
        if (cur && target_.get() == cur->go) {
            dropping_ = false;
            target_.reset();
        } else {
            in.move = steerAxes(p, targetPos_, 0.6f, 0.05f);
            return;
        }
    }
    if (!cur) {
        // In the air: keep heading for the target of a jump.
        if (target_.get() && !jumpPending_) in.move = steerAxes(p, targetPos_, 0.9f, 0.2f);
        return;
    }

    if (GameObject* t = target_.get()) {
        const Plate* tp = nullptr;
        for (const Plate& pl : plates_)
            if (pl.go == t) tp = &pl;
        const bool stillGood = tp && (!tp->touched || safeToStand(*tp, now, flatDistance(p, tp->pos) / plannedSpeed + 0.3f));
        if (stillGood && flatDistance(p, targetPos_) > 0.45f) {
            // Full speed into a jump, slowing down on a plain hop so as to stop on the plate.
            in.move = steerAxes(p, targetPos_, jumpPending_ ? 0.3f : 0.9f, 0.2f);
            const Vector3 run(targetPos_.x - jumpFrom_.x, 0.0f, targetPos_.z - jumpFrom_.z);
            if (jumpPending_ && Vector3::dot(p - jumpFrom_, run.normalized()) >= kJumpAt) {
                in.jump = true;
                jumpPending_ = false;
            }
            return;
        }
        if (stillGood) arrivedAt_[t] = now;
        target_.reset();
    }

    // On a plate: stay while it is safe, and not longer than the linger time once it is touched;
    // on an untouched one, move on after a rest, or at once for a coin within reach.
    if (standingOn_ != cur->go) {
        standingOn_ = cur->go;
        standingSince_ = now;
    }
    bool leave = now - standingSince_ >= restSeconds || firstStepToCoin(*cur) != nullptr;
    if (cur->touched) {
        const auto seen = touchedSeen_.find(cur->go);
        const double since = seen == touchedSeen_.end() ? 0.0 : now - seen->second;
        leave = leave || since >= lingerSeconds || !safeToStand(*cur, now, 0.8f);
    }
    for (const Vector3& b : bots)
        if (std::fabs(b.y - p.y) < 2.0f && flatDistance(b, p) < 1.6f) leave = true;
    if (leave && choose(p, now, bots)) in.move = steerAxes(p, targetPos_, 0.9f, 0.2f);
    else if (flatDistance(p, cur->pos) > 0.35f) in.move = steerAxes(p, cur->pos, 0.9f, 0.2f);  // back to the middle
}

}  // namespace bf
