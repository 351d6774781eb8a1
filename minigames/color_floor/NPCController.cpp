/*
 * Steers a bot anew each frame from the phase read off the round manager: finished, lobby, play,
 * or standing still otherwise. Orders arrive through SetTargetCube, which stores the target and a
 * set of route flags; during play steerInPlay reads those flags in a fixed order, so finish, walk
 * along z, turn, detour and direct walk follow one another as flags are cleared. Movement requests
 * pass through goTo, which remembers the last accepted destination so that steerTo can skip
 * repeats. When the wrong tiles are hidden the agent may be switched off, and ReenableAgent must
 * put it back on the mesh before steering resumes.
 */
#include "minigames/color_floor/NPCController.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/PlayerCollisionHandler.h"
#include "minigames/color_floor/ColorFloorGameManager.h"
#include "minigames/color_floor/CubeColor.h"
#include "platform/animation/AnimatorOverrideController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/navigation/NavMesh.h"

namespace bf {

namespace {

// What a bot reads from the round manager; without a manager there is no lobby and no play.
struct Round {
    // Looked up once per Round, so a Round is built where it is needed and not kept across frames.
    const ColorFloorGameManager* m = ColorFloorGameManager::Instance.get();

    bool lobby() const { return m && m->isLobbyActive(); }
    bool waiting() const { return m && m->isWaiting(); }
    float startDelayTimer() const { return m ? m->startDelayTimer : 0.0f; }
    // Play: the game is running and the start countdown is over.
    bool playing() const { return m && m->isGameActive && m->startDelayTimer <= 0.0f; }
    std::string targetColor() const { return m ? m->targetColor() : std::string(); }
    Vector3 endPoint() const { return m ? m->GetEndPointPosition() : Vector3(); }
    // Destroyed tiles are dropped, but hidden ones stay in the list, so a caller that needs
    // standing room must test activeInHierarchy itself.
    std::vector<GameObject*> cubes() const {
        std::vector<GameObject*> out;
        if (m)
            for (const Handle<GameObject>& c : m->cubes)
                if (GameObject* g = c.get()) out.push_back(g);
        return out;
    }
};

// The colour name of a tile ("" when it has no colour component).
std::string colorNameOf(const GameObject* tile) {
    const CubeColor* c = tile->getComponent<CubeColor>();
    return c ? c->ColorName() : std::string();
}

}  // namespace

void NPCController::reflect(TypeBuilder<NPCController>& t) {
    t.field("moveSpeed", &NPCController::moveSpeed)
        .field("idleClip", &NPCController::idleClip)
        .field("runClip", &NPCController::runClip)
        .op("ReenableAgent", &NPCController::ReenableAgent);
}
BF_REGISTER_COMPONENT(NPCController)

void NPCController::start() {
    GameObject* go = gameObject();
    agent = Handle<NavMeshAgent>(go->getComponent<NavMeshAgent>());
    if (NavMeshAgent* a = agent.get()) {
        a->speed = moveSpeed;
        a->angularSpeed = rotationSpeed;
        a->acceleration = 20.0f;
        a->applySettings();
    }
    rb = Handle<Rigidbody>(go->getComponent<Rigidbody>());
    animator = Handle<Animator>(go->getComponent<Animator>());
    // Both calls read the handles taken above, so they have to come after them.
    checkSetup();
    installClipOverrides();
    resetMovementState();
}

// Only warns: a bot with parts missing keeps running, which is why the other methods test their
// handles before use.
void NPCController::checkSetup() {
    const std::string& name = gameObject()->name();
    if (!gameObject()->getComponent<PlayerCollisionHandler>()) Log::warning(name + " missing PlayerCollisionHandler!");
    Rigidbody* body = rb.get();
    if (!body) Log::warning(name + " missing Rigidbody!");
    else if (body->isKinematic) Log::warning(name + " Rigidbody is kinematic; it cannot fall!");
    if (!agent) Log::warning(name + " missing NavMeshAgent!");
    Animator* anim = animator.get();
    if (!anim) Log::warning(name + " missing Animator component!");
    if (!idleClip || !runClip) Log::warning(name + " missing Idle or Run animation clip!");
    if (anim && !anim->hasController()) Log::warning(name + " Animator has no controller assigned!");
}

void NPCController::installClipOverrides() {
    Animator* anim = animator.get();
    if (!anim || !anim->hasController() || !idleClip || !runClip) return;
    auto over = AnimatorOverrideController::create(anim->controller());
    over->setClip("Idle", idleClip.asset);
    over->setClip("Run", runClip.asset);
    anim->setController(over);
}

// targetCube is left alone, so a tile assigned before start is kept and, with the route flags
// cleared, is walked to directly.
void NPCController::resetMovementState() {
    adjacentCube.reset();
    isTargetingEndPoint = false;
    wasWaitingLastFrame = false;
    hasReachedEndPoint_ = false;
    isRotatingToTarget = false;
    isMovingAlongZ = false;
    isMovingToAdjacent = false;
    targetZ = 0.0f;
    randomMoveTimer = 0.0f;
    randomMoveTarget = Vector3();
}

bool NPCController::agentUsable() const {
    NavMeshAgent* a = agent.get();
    return a && a->usable();
}

bool NPCController::tileActive(const Handle<GameObject>& tile) const {
    GameObject* g = tile.get();
    return g && g->activeInHierarchy();
}

void NPCController::setMoving(bool moving) {
    if (Animator* anim = animator.get()) anim->setBool(isMovingHash, moving);
}

namespace {
void setSpeed(NavMeshAgent& a, float speed) {
    // Called every frame, so the settings are pushed to the agent only when the speed really
    // changes.
    if (a.speed == speed) return;
    a.speed = speed;
    a.applySettings();
}
}  // namespace

void NPCController::goTo(NavMeshAgent& a, const Vector3& point) {
    // A refused request leaves the old value in place, so steerTo does not mistake the refused
    // point for the current destination.
    if (a.setDestination(point)) lastDestination_ = point;
}

// With a path present or pending, a point 0.05 units from the last destination is ignored, while
// one 0.2 units away is planned afresh. Without a path the request goes out even for the same
// point.
void NPCController::steerTo(NavMeshAgent& a, const Vector3& point) {
    // Asking again for the same point every frame would throw away the path being planned.
    if ((a.hasPath() || a.pathPending()) && Vector3::distance(point, lastDestination_) < 0.1f) return;
    goTo(a, point);
}

void NPCController::update() {
    Round round;
    NavMeshAgent* a = agent.get();

    // Finished: stays where it stopped.
    if (hasReachedEndPoint_) {
        // agentUsable() also proves that a is not null.
        if (agentUsable()) a->setIsStopped(true);
        setMoving(false);
        return;
    }

    // Lobby: wander around at half speed.
    if (round.lobby()) {
        if (!agentUsable()) return;
        setSpeed(*a, moveSpeed * 0.5f);
        a->setIsStopped(false);
        PerformRandomMove();
        setMoving(a->velocity().magnitude() > 0.1f);
        return;
    }

    if (round.playing()) {
        const bool waiting = round.waiting();
        if (waiting) {
            // The wrong tiles are hidden: only a bot on its own tile of the called colour keeps its agent.
            GameObject* tile = targetCube.get();
            // The distance includes height, so a bot well above or below the tile's position fails
            // the test even when it is centred on it.
            const bool safe = tile && tile->activeInHierarchy() &&
                              Vector3::distance(tile->transform()->position(), transform()->position()) < 0.75f &&
                              colorNameOf(tile) == round.targetColor();
            if (!safe && a) a->setEnabled(false);
            setMoving(false);
        } else {
            // First play frame after the wait: the agent may have been switched off, and
            // agentUsable() below would fail without this.
            if (wasWaitingLastFrame) ReenableAgent();
            if (agentUsable()) {
                setSpeed(*a, moveSpeed);
                // Lifts the stop left by the countdown or an earlier frame; steerInPlay then sets
                // it again if the bot should hold still.
                a->setIsStopped(false);
                steerInPlay(*a);
            } else if (a && !a->isOnNavMesh()) {
                // Tried again each frame while the agent is off the mesh, for instance when no
                // mesh point was in range the first time.
                ReenableAgent();
            }
            setMoving(agentUsable() && a->velocity().magnitude() > 0.1f);
        }
        // Stored after the branches, which still need the previous frame's value to detect the end
        // of the wait.
        wasWaitingLastFrame = waiting;
        return;
    }

    // Countdown, game over or no round: stand still.
    if (agentUsable()) {
        // Undoes the half speed of the lobby before play begins.
        setSpeed(*a, moveSpeed);
        a->setIsStopped(true);
    }
    setMoving(false);
}

// Expects a usable agent whose stop has just been lifted. The order of the tests is the order of
// the route, and each stage returns so that a single one steers per frame.
void NPCController::steerInPlay(NavMeshAgent& a) {
    const Vector3 p = transform()->position();
    if (isTargetingEndPoint) {
        if (Vector3::distance(p, targetPosition) < 0.5f) {
            a.setIsStopped(true);
            // Final: from the next frame update takes its finished branch, and SetTargetCube
            // refuses further orders.
            hasReachedEndPoint_ = true;
        } else {
            steerTo(a, targetPosition);
        }
        return;
    }
    GameObject* tile = targetCube.get();
    if (!tile || !tile->activeInHierarchy()) {
        a.setIsStopped(true);
        return;
    }
    const Vector3 t = tile->transform()->position();
    if (isMovingAlongZ) {
        // A bot at x 4, z 1 with targetZ 7 heads for x 4, z 7 and begins turning once its z is
        // strictly between 6.9 and 7.1.
        if (std::fabs(p.z - targetZ) < 0.1f) {
            isRotatingToTarget = true;
            isMovingAlongZ = false;
            a.setIsStopped(true);
        } else {
            steerTo(a, Vector3(p.x, p.y, targetZ));
        }
        return;
    }
    if (isRotatingToTarget) {
        turnTowardsTarget(a, t);
        return;
    }
    // If the detour tile is hidden on the way, this test fails and the bot makes straight for the
    // target.
    if (isMovingToAdjacent && tileActive(adjacentCube)) {
        const Vector3 side = adjacentCube->transform()->position();
        if (Vector3::distance(p, side) < 0.5f) {
            isMovingToAdjacent = false;
            steerTo(a, t);
        } else {
            steerTo(a, side);
        }
        return;
    }
    if (Vector3::distance(p, t) < 0.5f) a.setIsStopped(true);
    else steerTo(a, t);
}

void NPCController::turnTowardsTarget(NavMeshAgent& a, const Vector3& tilePos) {
    Transform* tr = transform();
    const Vector3 toTile = tilePos - tr->position();
    // At 360 degrees per second and a 0.02 second frame the step is 7.2 degrees, so a half turn
    // takes 25 frames.
    const float step = rotationSpeed * Engine::get().deltaTime();
    tr->setRotation(Quaternion::rotateTowards(tr->rotation(), Quaternion::lookRotation(toTile), step));
    const Vector3 forward = tr->forward();
    // A zero vector has no direction to compare, so it counts as facing; otherwise the bot could
    // stay in the turning stage for good.
    const bool facing = toTile.sqrMagnitude() == 0.0f || forward.sqrMagnitude() == 0.0f ||
                        Vector3::angle(toTile, forward) < 5.0f;
    if (!facing) return;
    isRotatingToTarget = false;
    GameObject* target = targetCube.get();
    std::vector<GameObject*> neighbours;
    for (GameObject* c : Round().cubes())
        if (c != target && c->activeInHierarchy() && Vector3::distance(c->transform()->position(), tilePos) <= 2.0f)
            neighbours.push_back(c);
    // The index below needs at least one entry. With no active tile within 2 units of the target,
    // the detour is skipped.
    if (!neighbours.empty()) {
        GameObject* side = neighbours[static_cast<size_t>(Random::range(0, static_cast<int>(neighbours.size())))];
        adjacentCube = Handle<GameObject>(side);
        isMovingToAdjacent = true;
        steerTo(a, side->transform()->position());
    } else {
        isMovingToAdjacent = false;
        a.setIsStopped(false);
        steerTo(a, tilePos);
    }
}

void NPCController::PerformRandomMove() {
    const Vector3 p = transform()->position();
    randomMoveTimer -= Engine::get().deltaTime();
    // The timer starts at zero, so the first call picks a point at once. Arriving early also picks
    // a new one.
    if (randomMoveTimer <= 0.0f || Vector3::distance(p, randomMoveTarget) < 0.1f) {
        GameObject* tile = targetCube.get();
        const Vector3 centre = tile && tile->activeInHierarchy() ? tile->transform()->position() : p;
        const Vector2 r = Random::insideUnitCircle();
        // The disc lies flat, its y becoming world z: centre (3, 0, 6) with r (0.5, -0.25) gives
        // (4, 0, 5.5).
        const Vector3 candidate = centre + Vector3(2.0f * r.x, 0.0f, 2.0f * r.y);
        if (auto hit = NavMesh::SamplePosition(candidate, 2.0f, NavMesh::AllAreas)) {
            randomMoveTarget = hit->position;
        } else {
            randomMoveTarget = centre;
            Log::warning(gameObject()->name() + " found no NavMesh point to wander to near " + centre.toString());
        }
        randomMoveTimer = Random::range(0.5f, 1.0f);
    }
    if (agentUsable()) {
        steerTo(*agent, randomMoveTarget);
    } else {
        NavMeshAgent* a = agent.get();
        Log::warning(gameObject()->name() + " cannot wander: agent enabled " + (a && a->enabled() ? "True" : "False") +
                     ", on NavMesh " + (a && a->isOnNavMesh() ? "True" : "False"));
    }
}

void NPCController::ReenableAgent() {
    NavMeshAgent* a = agent.get();
    // Does nothing for an agent that already works, so repeated calls neither move the bot nor
    // restart its path.
    if (!a || (a->enabled() && a->isOnNavMesh())) return;
    auto hit = NavMesh::SamplePosition(transform()->position(), 10.0f, NavMesh::AllAreas);
    if (!hit) {
        // Nowhere to stand: it stays under physics and falls to the kill floor.
        a->setEnabled(false);
        return;
    }
    // The body is placed on the mesh before the agent is enabled, so that the agent starts at a
    // point where it can attach.
    transform()->setPosition(hit->position);
    a->setEnabled(true);
    a->warp(hit->position);
    if (!a->isOnNavMesh()) return;
    const Vector3 p = transform()->position();
    // Follows the stage order of steerInPlay. goTo is used because a fresh request is wanted here
    // even if the point equals the last destination.
    if (isTargetingEndPoint) goTo(*a, targetPosition);
    else if (isMovingAlongZ) goTo(*a, Vector3(p.x, p.y, targetZ));
    else if (isMovingToAdjacent && tileActive(adjacentCube)) goTo(*a, adjacentCube->transform()->position());
    else if (tileActive(targetCube)) goTo(*a, targetCube->transform()->position());
}

void NPCController::SetTargetCube(Handle<GameObject> cube, bool targetEndPoint) {
    // Keeps a finished bot at the finish even if the manager sends it elsewhere.
    if (hasReachedEndPoint_) return;
    targetCube = cube;
    adjacentCube.reset();
    isTargetingEndPoint = targetEndPoint;
    isRotatingToTarget = false;
    isMovingAlongZ = false;
    isMovingToAdjacent = false;
    Round round;
    GameObject* tile = cube.get();
    if (targetEndPoint) {
        targetPosition = round.endPoint();
    } else if (tile && tile->activeInHierarchy()) {
        // Half of the bots first walk along z to the tile's row, turn, and take a detour.
        if (Random::value() < 0.5f) {
            isMovingAlongZ = true;
            // Taken once, when the order is given; the walk along z does not follow the tile
            // afterwards.
            targetZ = tile->transform()->position().z;
        }
    }
    // In these phases, or without a usable agent, the order is only stored; steerInPlay or
    // ReenableAgent picks it up from the fields once play allows it.
    if (round.lobby() || round.waiting() || round.startDelayTimer() > 0.0f || !agentUsable()) return;
    const Vector3 p = transform()->position();
    if (targetEndPoint) goTo(*agent, targetPosition);
    else if (isMovingAlongZ) goTo(*agent, Vector3(p.x, p.y, targetZ));
    else if (tile && tile->activeInHierarchy()) goTo(*agent, tile->transform()->position());
}

}  // namespace bf
