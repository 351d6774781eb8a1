/*
 * Drives a bot with two endless coroutines beside the per-frame update. One coroutine picks high
 * destinations for the navigation agent, the other probes the ground and the space overhead, and
 * both hand hops to PerformJump. The update measures standstill in idleTimer, which the
 * destination picker also reads and resets, and calls the stuck recovery when the bot has not
 * moved for long enough. Candidate points are snapped to the mesh and pass isReachable before the
 * agent gets them. A collision with a "Fail" object ends the bot and updates the manager's count,
 * list and label.
 */
#include "minigames/rain_from_blocks/NPCNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/SoundManager.h"
#include "minigames/rain_from_blocks/GameManagerRainingBlocks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Random.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Collision.h"

namespace bf {

namespace {
float now() { return static_cast<float>(Engine::get().time()); }

// The nearest mesh point within 2 units of a point, over all areas.
std::optional<Vector3> lookupNear(const Vector3& p) {
    if (auto hit = NavMesh::SamplePosition(p, 2.0f, NavMesh::AllAreas)) return hit->position;
    return std::nullopt;
}

// Scales the diagonals to length 1, so that a step of two units is equally long in all eight
// directions: about 1.41 on each axis for a diagonal.
const float kDiag = 1.0f / std::sqrt(2.0f);
}  // namespace

const int NPCNavigation::isMovingHash = Animator::stringToHash("isMoving");
const int NPCNavigation::JumpTriggerHash = Animator::stringToHash("Jump");
// Must stay below kDiag, because its initial values are built from it and objects in one source
// file are initialised from top to bottom.
const std::array<Vector3, 8> NPCNavigation::avoidanceDirections = {
    Vector3(1, 0, 0),           Vector3(-1, 0, 0),           Vector3(0, 0, 1),           Vector3(0, 0, -1),
    Vector3(kDiag, 0, kDiag),   Vector3(-kDiag, 0, -kDiag),  Vector3(kDiag, 0, -kDiag),  Vector3(-kDiag, 0, kDiag)};

void NPCNavigation::reflect(TypeBuilder<NPCNavigation>& t) {
    t.field("moveSpeed", &NPCNavigation::moveSpeed)
        .field("updateInterval", &NPCNavigation::updateInterval)
        .field("angularSpeed", &NPCNavigation::angularSpeed)
        .field("acceleration", &NPCNavigation::acceleration)
        .field("idleTimeout", &NPCNavigation::idleTimeout)
        .field("slopeAngleThreshold", &NPCNavigation::slopeAngleThreshold)
        .field("jumpCooldown", &NPCNavigation::jumpCooldown)
        .field("checkInterval", &NPCNavigation::checkInterval)
        .field("heightThreshold", &NPCNavigation::heightThreshold)
        .field("upwardRayDistance", &NPCNavigation::upwardRayDistance)
        .field("randomJumpChance", &NPCNavigation::randomJumpChance)
        .field("moveAwayChance", &NPCNavigation::moveAwayChance);
}
BF_REGISTER_COMPONENT(NPCNavigation)

void NPCNavigation::awake() {
    GameObject* go = gameObject();
    agent = Handle<NavMeshAgent>(go->getComponent<NavMeshAgent>());
    npcCollider = Handle<Collider>(go->getComponent<Collider>());
    animator = Handle<Animator>(go->getComponent<Animator>());
}

void NPCNavigation::start() {
    if (NavMeshAgent* a = agent.get()) {
        a->speed = moveSpeed;
        a->angularSpeed = angularSpeed;
        a->acceleration = acceleration;
        a->stoppingDistance = 0.1f;
        a->autoBraking = true;
        a->autoRepath = true;
        // Varied priorities give neighbouring agents different ranks when they work out who makes
        // way.
        a->avoidancePriority = Random::range(40, 60);
        a->obstacleAvoidanceType = NavAvoidanceQuality::High;
        a->applySettings();
    }
    // Seeds both movement markers, so that the first update compares against the spawn position
    // and the current time instead of the zero defaults.
    lastPosition = transform()->position();
    lastMovementTime = now();
    startCoroutine(UpdateDestination());
    startCoroutine(CheckSlopeAndAvoidBlocks());
}

void NPCNavigation::update() {
    Animator* anim = animator.get();
    // Idle tracking sits behind this test too, so a bot without an animator neither advances
    // idleTimer nor reaches the stuck recovery.
    if (!anim) return;
    const Vector3 p = transform()->position();
    // The distance is per frame, not per second: at a speed of 3.5 and 60 frames per second a
    // walking bot covers about 0.058 units, well over the limit.
    if (Vector3::distance(p, lastPosition) >= 0.02f) {
        idleTimer = 0.0f;
        lastMovementTime = now();
        anim->setBool(isMovingHash, true);
    } else {
        idleTimer += Engine::get().deltaTime();
        anim->setBool(isMovingHash, false);
        // UpdateDestination can reset idleTimer while the bot stands still, but lastMovementTime
        // changes just on real motion or a recovery. With the default timeout both hold once the
        // bot has stood for more than 1.7 s.
        if (idleTimer >= idleTimeout && now() - lastMovementTime > idleTimeout + 0.5f) TryRecoverFromStuck();
    }
    lastPosition = transform()->position();
}

float NPCNavigation::footHeight() const { return transform()->position().y - transform()->localScale().y; }

// Limits the climb but not the drop, so a point far below passes. With a position height of 2, a
// scale of 1 and the default threshold, the feet are at 1 and points up to height 2 qualify.
bool NPCNavigation::isReachable(const Vector3& point) const { return point.y - footHeight() <= heightThreshold; }

bool NPCNavigation::agentReady() const {
    const NavMeshAgent* a = agent.get();
    return a && a->isActiveAndEnabled() && a->isOnNavMesh();
}

// Draws mesh vertices at random, with repeats possible, so the result is the best of the sample
// and may miss the true summit. The zero vector doubles as "nothing found", which the caller has
// to test for.
Vector3 NPCNavigation::FindHighPoint() const {
    const std::vector<Vector3> vertices = NavMesh::TriangulationVertices();
    float bestHeight = std::numeric_limits<float>::lowest();
    Vector3 best;
    if (vertices.empty()) return best;
    for (int i = 0; i < 30; ++i) {
        const Vector3& v = vertices[static_cast<size_t>(Random::range(0, static_cast<int>(vertices.size())))];
        auto found = lookupNear(v);
        if (found && isReachable(*found) && found->y > bestHeight) {
            bestHeight = found->y;
            best = *found;
        }
    }
    return best;
}

Routine NPCNavigation::UpdateDestination() {
    for (;;) {
        NavMeshAgent* a = agent.get();
        if (!isJumping && agentReady() && !a->pathPending()) {
            // No path counts as arrived: there is nowhere left to walk to.
            const bool arrived = !a->hasPath() || a->remainingDistance() <= a->stoppingDistance;
            // The idle test also replaces a path that still has distance left when the bot is no
            // longer moving along it.
            if (arrived || idleTimer >= idleTimeout) {
                const Vector3 high = FindHighPoint();
                if (high != Vector3() && isReachable(high)) {
                    a->setDestination(high);
                    if (Random::value() < randomJumpChance) startCoroutine(PerformJump());
                }
                // Reset even when no point qualified, so the idle condition has to build up again
                // before it can force another pick.
                idleTimer = 0.0f;
            }
        }
        co_await WaitForSeconds{updateInterval};
    }
}

// Compares distances itself and so does not depend on the order of the hits. Colliders on the
// bot's own object are skipped; those on its child objects would still count.
std::optional<RayHit> NPCNavigation::castPastSelf(const Vector3& origin, const Vector3& direction,
                                                  float distance) const {
    std::optional<RayHit> nearest;
    for (const RayHit& h : Physics::RaycastAll(origin, direction, distance)) {
        if (!h.collider || h.collider->gameObject() == gameObject()) continue;
        if (!nearest || h.distance < nearest->distance) nearest = h;
    }
    return nearest;
}

bool NPCNavigation::IsBlockFallingAbove(std::optional<RayHit>& dangerHit) const {
    // The nearest object overhead decides: anything without the "Fail" tag between the bot and a
    // block hides that block.
    dangerHit = castPastSelf(transform()->position() + Vector3(0, 0.5f, 0), Vector3::up(), upwardRayDistance);
    return dangerHit && dangerHit->collider->gameObject()->compareTag("Fail");
}

Routine NPCNavigation::CheckSlopeAndAvoidBlocks() {
    for (;;) {
        // The cooldown gates both the slope test and the dodge. After a hop at time 10.0 with the
        // defaults, checks do nothing until the time is past 11.0.
        if (!isJumping && now() - lastJumpTime > jumpCooldown) {
            const Vector3 p = transform()->position();
            // Starts slightly above the bot's position, so the ray reaches 1.9 units below it.
            if (auto ground = castPastSelf(p + Vector3(0, 0.1f, 0), Vector3::down(), 2.0f)) {
                if (Vector3::angle(Vector3::up(), ground->normal) > slopeAngleThreshold) startCoroutine(PerformJump());
            }
            std::optional<RayHit> danger;
            // The chance is drawn again at each check while the danger lasts: at 0.5, two checks
            // in a row give a 75 percent chance of reacting.
            if (IsBlockFallingAbove(danger) && Random::value() < moveAwayChance) {
                // Takes the first direction with a reachable mesh point, not the best one, so
                // earlier entries in the table are preferred.
                for (const Vector3& d : avoidanceDirections) {
                    auto found = lookupNear(p + d * 2.0f);
                    if (found && isReachable(*found)) {
                        if (NavMeshAgent* a = agent.get(); a && agentReady()) a->setDestination(*found);
                        break;
                    }
                }
            }
        }
        co_await WaitForSeconds{checkInterval};
    }
}

void NPCNavigation::TryRecoverFromStuck() {
    Vector3 r = Random::insideUnitSphere();
    r.y = 0.0f;
    // A sample pointing almost straight up or down leaves next to nothing after flattening. It
    // becomes a zero direction, which makes the bot's own position the search point and skips the
    // turn below.
    const Vector3 d = r.magnitude() > 0.00001f ? r.normalized() : Vector3();
    if (auto found = lookupNear(transform()->position() + d * 2.0f); found && isReachable(*found)) {
        if (NavMeshAgent* a = agent.get(); a && agentReady()) a->setDestination(*found);
        if (d != Vector3()) transform()->setRotation(Quaternion::lookRotation(d));
    }
    // Both timers restart whether or not a point was found, which spaces out the attempts instead
    // of repeating them every frame.
    idleTimer = 0.0f;
    lastMovementTime = now();
}

Routine NPCNavigation::PerformJump() {
    isJumping = true;
    if (Animator* anim = animator.get()) anim->setTrigger(JumpTriggerHash);
    isJumping = false;
    // Starts the cooldown read by CheckSlopeAndAvoidBlocks; the agent's path is left alone.
    lastJumpTime = now();
    co_await WaitForNextFrame{};
}

void NPCNavigation::onCollisionEnter(const Collision& c) {
    GameObject* other = c.gameObject.get();
    // The crushed_ flag lets one touch through, so further contacts before the object is gone
    // cannot lower npcCount twice.
    if (crushed_ || !other || !other->compareTag("Fail")) return;
    crushed_ = true;
    SoundManager::Play("Crushed");
    if (GameManagerRainingBlocks* m = GameManagerRainingBlocks::Instance.get()) {
        --m->npcCount;
        GameObject* self = gameObject();
        // Takes the bot out of the manager's list while its pointer can still be matched, before
        // destruction is requested.
        m->npcs.erase(std::remove_if(m->npcs.begin(), m->npcs.end(),
                                     [self](const Handle<GameObject>& h) { return h.get() == self; }),
                      m->npcs.end());
        if (Text* t = m->npcCounterText.get()) t->setText(Format::of("NPCs: {0}/{1}", m->npcCount, m->maxNpcCount));
    }
    Engine::get().destroy(gameObject());
}

}  // namespace bf
