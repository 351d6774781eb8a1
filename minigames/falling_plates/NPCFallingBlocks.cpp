/*
 * Moves a bot from plate to plate in a loop run by fixedUpdate: pick a random waypoint, walk to
 * it, pause, pick again. The waypoints list comes either from the whole scene or from the group
 * around currentCube. The collision callbacks supply currentCube and isOnCube, so a landing
 * refreshes the list and tells the next step that the bot is not falling. They also start the
 * landed plate's fall and report the bot as out when it touches a "Fail" object.
 */
#include "minigames/falling_plates/NPCFallingBlocks.h"

#include <algorithm>

#include "core/PlayerCollisionHandler.h"
#include "minigames/falling_plates/FallingCube.h"
#include "minigames/falling_plates/GameManagerFallingBlocks.h"
#include "minigames/falling_plates/SamePosition.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

namespace {
constexpr int kDefaultLayer = 0;

Rigidbody* bodyOf(const GameObject* g) { return g ? g->getComponent<Rigidbody>() : nullptr; }

// A live plate still floating: on "Default" with a kinematic body.
bool floating(const GameObject* g) {
    if (!g || g->layer() != kDefaultLayer) return false;
    const Rigidbody* r = bodyOf(g);
    return r && r->kinematic();
}
}  // namespace

void NPCFallingBlocks::reflect(TypeBuilder<NPCFallingBlocks>& t) {
    using N = NPCFallingBlocks;
    t.field("Cube", &N::Cube)
        .field("speed", &N::speed)
        .field("waitTime", &N::waitTime)
        .field("targetPos", &N::targetPos)
        .field("targetTransform", &N::targetTransform)
        .field("isMoving", &N::isMoving)
        .field("nextMoveTime", &N::nextMoveTime)
        .field("currentCube", &N::currentCube)
        .field("lastParent", &N::lastParent)
        .field("isFalling", &N::isFalling)
        .field("isOnCube", &N::isOnCube);
}
BF_REGISTER_COMPONENT(NPCFallingBlocks)

bool NPCFallingBlocks::isValidWaypoint(const GameObject* plate) const {
    // The distance test rejects a plate within 0.1 units of the bot's own position, which would be
    // a hop to where it already is.
    return floating(plate) && Vector3::distance(plate->transform()->position(), transform()->position()) >= 0.1f;
}

void NPCFallingBlocks::start() {
    waypoints.clear();
    Engine& e = Engine::get();
    // The random offset of up to half a second keeps bots that start together from hopping in
    // step.
    nextMoveTime = static_cast<float>(e.time()) + Random::range(0.0f, 0.5f);
    animator = Handle<Animator>(gameObject()->getComponent<Animator>());
    Rigidbody* body = gameObject()->getComponent<Rigidbody>();
    if (!body) body = gameObject()->addComponent<Rigidbody>();
    body->setUseGravity(true);
    body->setKinematic(false);
    body->setConstraints(BodyConstraints::FreezeRotation);
    body->setCollisionDetectionMode(CollisionDetection::Continuous);
    rb = Handle<Rigidbody>(body);
    UpdateWaypointsFromScene();
}

void NPCFallingBlocks::setMovingParameter(bool moving) {
    if (Animator* a = animator.get()) a->setBool("isMoving", moving);
}

void NPCFallingBlocks::standStill() {
    // Vertical speed is kept so that gravity goes on pulling an airborne bot down.
    if (Rigidbody* body = rb.get()) body->setVelocity(Vector3(0.0f, body->velocity().y, 0.0f));
}

void NPCFallingBlocks::removeInvalidWaypoints() {
    waypoints.erase(std::remove_if(waypoints.begin(), waypoints.end(),
                                   [this](const Handle<GameObject>& w) { return !isValidWaypoint(w.get()); }),
                    waypoints.end());
}

void NPCFallingBlocks::UpdateWaypointsFromScene() {
    waypoints.clear();
    for (GameObject* g : Engine::get().findGameObjectsWithTag("Cube"))
        if (isValidWaypoint(g)) waypoints.emplace_back(g);
    // Gives UpdateWaypoints a plate whose group it can look up before the bot has landed; a plate
    // already recorded by a collision is kept.
    if (!waypoints.empty() && !currentCube.get()) currentCube = waypoints.front();
    Log::info(Format::of("NPC {0}: Populated waypoints from scene, count = {1}", gameObject()->name(),
                         static_cast<int>(waypoints.size())));
}

void NPCFallingBlocks::collectGroup(const Transform* t) {
    for (Transform* child : t->children()) {
        GameObject* g = child->gameObject();
        // Coins hang under plates, so the walk meets them and must exclude them by tag. Unlike the
        // scene scan, it does not ask for the "Cube" tag.
        if (g->activeInHierarchy() && g->layer() == kDefaultLayer && !g->compareTag("Coin") && isValidWaypoint(g))
            waypoints.emplace_back(g);
        collectGroup(child);
    }
}

void NPCFallingBlocks::UpdateWaypoints() {
    GameObject* cube = currentCube.get();
    Transform* parent = cube ? cube->transform()->parent() : nullptr;
    if (!parent) {
        waypoints.clear();
        Log::warning("NPC " + gameObject()->name() + ": No valid currentCube or parent");
        UpdateWaypointsFromScene();
        return;
    }
    const char* format = "NPC {0}: Updated waypoints, count = {1} for cube {2}";
    // A new parent means a new group, so the list is rebuilt. Within the same group it is only
    // pruned: a plate once removed, even for being too close to the bot, comes back only with a
    // later rebuild or scan.
    if (parent->gameObject() != lastParent.get()) {
        waypoints.clear();
        lastParent = Handle<GameObject>(parent->gameObject());
        collectGroup(parent);
        format = "NPC {0}: Populated waypoints, count = {1} for cube {2}";
    } else {
        removeInvalidWaypoints();
    }
    Log::info(Format::of(format, gameObject()->name(), static_cast<int>(waypoints.size()), cube->name()));
}

void NPCFallingBlocks::PickNewTarget() {
    removeInvalidWaypoints();
    if (waypoints.empty()) {
        isMoving = false;
        setMovingParameter(false);
        standStill();
        targetTransform.reset();
        // The rescan only prepares the list for a later call. No target is set here, which is why
        // fixedUpdate tests isMoving after calling this method.
        UpdateWaypointsFromScene();
        return;
    }
    const Handle<GameObject>& pick = waypoints[static_cast<size_t>(Random::range(0, static_cast<int>(waypoints.size())))];
    targetTransform = pick;
    targetPos = pick.get()->transform()->position();
    setMovingParameter(true);
    isMoving = true;
}

void NPCFallingBlocks::fixedUpdate() {
    Rigidbody* body = rb.get();
    if (!body) return;
    Engine& e = Engine::get();
    // Contact with a plate overrides the speed test, so a small downward speed while standing does
    // not count as falling.
    isFalling = isOnCube ? false : body->velocity().y < -0.1f;

    // Airborne, nothing to go to, or pausing after a hop.
    if (isFalling || waypoints.empty() || e.time() < nextMoveTime) {
        setMovingParameter(false);
        standStill();
        isMoving = false;
        return;
    }

    // The target plate must still be there and still floating.
    const GameObject* target = nullptr;
    // The match is by stored position, not by targetTransform: a plate that has left targetPos
    // gives no match, and floating(nullptr) then forces a new pick.
    for (const Handle<GameObject>& w : waypoints)
        if (const GameObject* g = w.get(); g && samePosition(g->transform()->position(), targetPos)) {
            target = g;
            break;
        }
    if (!floating(target)) {
        PickNewTarget();
        return;
    }

    // The first step of a hop: a fresh choice, and a jump.
    if (!isMoving) {
        isMoving = true;
        // The pause clears isMoving, so the target picked on arrival is drawn again here before
        // the jump. If no plate is left, PickNewTarget clears isMoving and the step ends.
        PickNewTarget();
        if (!isMoving) return;
        setMovingParameter(true);
        if (Animator* a = animator.get()) a->setTrigger("Jump");
    }

    Transform* t = transform();
    const Vector3 here = t->position();
    const Vector3 to = targetPos - here;
    const float dist = to.magnitude();
    // The guard avoids dividing by zero when the bot is exactly on the target; a zero direction
    // then leaves rotation and position alone.
    const Vector3 d = dist > 0.00001f ? to / dist : Vector3();
    const Vector3 flat(d.x, 0.0f, d.z);
    if (d.sqrMagnitude() > 0.0f && flat.sqrMagnitude() > 0.0f)
        t->setRotation(Quaternion::slerp(t->rotation(), Quaternion::lookRotation(flat), e.deltaTime() * speed));
    body->movePosition(t->position() + d * speed * e.fixedDeltaTime());

    if (Vector3::distance(t->position(), targetPos) < 1.0f) {
        isMoving = false;
        // If the bot arrives at time 10 with a waitTime of 0.5, steps before 10.5 stop at the
        // pause test. The list is refreshed before the pick so that the choice is made from
        // current plates.
        nextMoveTime = static_cast<float>(e.time()) + waitTime;
        setMovingParameter(false);
        body->setVelocity(Vector3());
        UpdateWaypoints();
        PickNewTarget();
    }
}

void NPCFallingBlocks::onCollisionEnter(const Collision& c) {
    GameObject* other = c.gameObject.get();
    if (!other || out_) return;
    if (other->compareTag("Fail")) {
        // Makes the loss count once: a second "Fail" contact must not lower the manager's bot
        // count again.
        out_ = true;
        if (GameManagerFallingBlocks* m = GameManagerFallingBlocks::instance.get()) m->DecreaseNpcCount();
        Engine::get().destroy(gameObject());
        return;
    }
    if (!other->compareTag("Cube")) return;
    // Must be set before UpdateWaypoints, which reads this plate's parent to find the group.
    currentCube = Handle<GameObject>(other);
    isOnCube = true;
    UpdateWaypoints();
    Log::info("NPC " + gameObject()->name() + " collided with cube " + other->name());
    GameManagerFallingBlocks* m = GameManagerFallingBlocks::instance.get();
    GameObject* player = m ? m->player.get() : nullptr;
    PlayerCollisionHandler* h = player ? player->getComponent<PlayerCollisionHandler>() : nullptr;
    // StartGameplay raises this flag and the last bot's exit clears it, so lobby landings leave
    // plates in place. The check runs on new contacts only: a bot already resting on a plate when
    // play starts does not drop it by staying there.
    if (h && h->IsFallingBlocks)
        if (FallingCube* plate = other->getComponent<FallingCube>()) plate->StartFalling(Cube.asset);
}

void NPCFallingBlocks::onCollisionStay(const Collision& c) {
    // Covers a crossing between plates: if leaving the old plate is reported after touching the
    // new one, the exit clears isOnCube and the next stay sets it again.
    if (GameObject* other = c.gameObject.get(); other && other->compareTag("Cube")) isOnCube = true;
}

void NPCFallingBlocks::onCollisionExit(const Collision& c) {
    if (GameObject* other = c.gameObject.get(); other && other->compareTag("Cube")) isOnCube = false;
}

}  // namespace bf
