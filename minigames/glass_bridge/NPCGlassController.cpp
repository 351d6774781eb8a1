/*
 * Moves one bot with coroutines that set its position frame by frame. A repeating Wander call
 * starts short MoveTo walks until StartGame cancels it and launches MoveAcrossBridge, which awaits
 * a MoveTo, one JumpTo per row and a last MoveTo. The routines see each other through shared
 * flags: hasFallen ends the walk, jump and wait loops, while isMoving and gameStarted hold Wander
 * back. A "Fail" contact clears hasFallen and gameStarted and schedules ResetGame, which calls
 * StartGame again with the remembered tile.
 */
#include "minigames/glass_bridge/NPCGlassController.h"

#include <algorithm>
#include <cmath>

#include "minigames/glass_bridge/GameManagerGlassBridge.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collision.h"

namespace bf {

namespace {
constexpr float kArrived = 0.1f;
constexpr int kMaxWalkSteps = 5000;
constexpr float kFallImpulse = 5.0f;
constexpr float kRespawnDelay = 2.0f;
constexpr float kSafeGuessChance = 0.3f;
}  // namespace

// Wander and ResetGame are listed as operations because they are scheduled by these strings;
// renaming one means changing the matching invoke and cancelInvoke calls too.
void NPCGlassController::reflect(TypeBuilder<NPCGlassController>& t) {
    t.field("moveSpeed", &NPCGlassController::moveSpeed)
        .field("jumpForce", &NPCGlassController::jumpForce)
        .field("jumpDuration", &NPCGlassController::jumpDuration)
        .field("wanderRadius", &NPCGlassController::wanderRadius)
        .field("wanderInterval", &NPCGlassController::wanderInterval)
        .field("tileOffsetRadius", &NPCGlassController::tileOffsetRadius)
        .field("currentTileIndex", &NPCGlassController::currentTileIndex)
        .field("isMoving", &NPCGlassController::isMoving)
        .field("hasFallen", &NPCGlassController::hasFallen)
        .field("gameStarted", &NPCGlassController::gameStarted)
        .op("Wander", &NPCGlassController::Wander)
        .op("ResetGame", &NPCGlassController::ResetGame);
}
BF_REGISTER_COMPONENT(NPCGlassController)

void NPCGlassController::start() {
    rb = Handle<Rigidbody>(gameObject()->getComponent<Rigidbody>());
    animator = Handle<Animator>(gameObject()->getComponent<Animator>());
    gameManager = GameManagerGlassBridge::instance;
    wanderCenter = transform()->position();
    initialSpawnPosition = wanderCenter;
    invokeRepeating("Wander", 0.0f, wanderInterval);
}

void NPCGlassController::setMovingAnim(bool moving) {
    if (Animator* a = animator.get()) a->setBool("isMoving", moving);
}

// A near-zero direction gives no heading to turn to, so the bot then keeps its present rotation.
void NPCGlassController::face(const Vector3& towards) {
    if (towards.magnitude() > 0.00001f) transform()->setRotation(Quaternion::lookRotation(towards, Vector3::up()));
}

// Calls that come during a walk are dropped, not queued. Crossing the whole circle at the default
// values is 6 units at 0.5 units per second, or 12 seconds, so several 2-second calls pass unused.
void NPCGlassController::Wander() {
    if (gameStarted || isMoving || hasFallen) return;
    const Vector3 p = Random::insideUnitSphere();
    if (moveRoutine.valid()) stopCoroutine(moveRoutine);
    // Only x and z of the random point are used; y stays at the spawn height so the walk is level.
    moveRoutine = startCoroutine(MoveTo(Vector3(wanderCenter.x + p.x * wanderRadius, wanderCenter.y,
                                                wanderCenter.z + p.z * wanderRadius)));
}

// The tile is stored before the crossing starts because MoveAcrossBridge and MoveTo read it from
// firstTargetTile, as does a later ResetGame.
void NPCGlassController::StartGame(Handle<GameObject> firstTile) {
    firstTargetTile = firstTile;
    gameStarted = true;
    cancelInvoke("Wander");
    startCoroutine(MoveAcrossBridge());
}

Routine NPCGlassController::MoveTo(Vector3 targetPos) {
    isMoving = true;
    setMovingAnim(true);
    face(targetPos - transform()->position());
    int steps = 0;
    while (Vector3::distance(transform()->position(), targetPos) > kArrived && !hasFallen) {
        // Walking to a row-0 tile that has broken meanwhile: take the other tile of row 0.
        GameManagerGlassBridge* m = gameManager.get();
        GameObject* first = firstTargetTile.get();
        // The target is compared with the first tile's position because wander walks and the final
        // walk run through this loop too. Within 0.5 units of the goal the bot no longer changes
        // tiles.
        if (first && m && m->GetTileCount() > 1 && Vector3::distance(transform()->position(), targetPos) > 0.5f &&
            Vector3::distance(targetPos, first->transform()->position()) < 0.00001f && !first->activeInHierarchy()) {
            if (first == m->GetTile(0)) {
                if (GameObject* other = m->GetTile(1)) targetPos = other->transform()->position();
                Log::info("[MoveTo] First tile inactive. Switching to second tile position.");
            } else if (first == m->GetTile(1)) {
                if (GameObject* other = m->GetTile(0)) targetPos = other->transform()->position();
                Log::info("[MoveTo] Second tile inactive. Switching to first tile position.");
            }
        }
        transform()->setPosition(
            Vector3::moveTowards(transform()->position(), targetPos, moveSpeed * Engine::get().deltaTime()));
        // Bounds a walk that cannot arrive, for example with a moveSpeed of zero. At 60 frames per
        // second the limit is about 83 seconds, or some 41 units at the default speed.
        if (++steps > kMaxWalkSteps) {
            Log::error("[MoveTo] Movement stuck! Breaking the loop.");
            break;
        }
        co_await WaitForNextFrame{};
    }
    if (Rigidbody* body = rb.get()) body->setVelocity(Vector3::zero());
    isMoving = false;
    setMovingAnim(false);
    lockedPosition = transform()->position();
}

Routine NPCGlassController::JumpTo(Handle<GameObject> targetTile) {
    GameObject* tile = targetTile.get();
    if (!tile || hasFallen) co_return;
    isMoving = true;
    setMovingAnim(true);
    if (Animator* a = animator.get()) a->setTrigger("Jump");

    const Vector3 p = Random::insideUnitSphere();
    const Vector3 tp = tile->transform()->position();
    const Vector3 landing(tp.x + p.x * tileOffsetRadius, tp.y, tp.z + p.z * tileOffsetRadius);
    face(landing - transform()->position());
    const Vector3 from = transform()->position();
    float elapsed = 0.0f;
    if (Rigidbody* body = rb.get()) {
        // Forces have no effect on a kinematic body, so it is made dynamic before the impulse. The
        // visible path still comes from the position set each frame below.
        body->setKinematic(false);
        body->addForce(Vector3(0.0f, jumpForce, 0.0f), ForceMode::Impulse);
    }
    while (elapsed < jumpDuration && !hasFallen) {
        elapsed += Engine::get().deltaTime();
        const float t = jumpDuration > 0.0f ? elapsed / jumpDuration : 1.0f;
        const Vector3 onLine = from + (landing - from) * std::clamp(t, 0.0f, 1.0f);
        // A half sine wave is added to the straight line: with jumpForce 2 the bot is 1 unit above
        // it at t = 0.5 and back on it at t = 1.
        transform()->setPosition(onLine + Vector3(0.0f, jumpForce * std::sin(Mathf::PI * t) * 0.5f, 0.0f));
        co_await WaitForNextFrame{};
    }

    // Frame times rarely add up to exactly jumpDuration, so the bot is put on the landing point
    // itself.
    transform()->setPosition(landing);
    if (Rigidbody* body = rb.get()) {
        body->setKinematic(true);
        body->setVelocity(Vector3::zero());
    }
    isMoving = false;
    setMovingAnim(false);
    lockedPosition = landing;

    // The tile may have gone while the jump was suspended, so the handle is resolved again instead
    // of reusing the old pointer.
    tile = targetTile.get();
    if (tile && tile->compareTag("Break")) {
        if (GameManagerGlassBridge* m = gameManager.get()) m->HandleTileCollision(gameObject(), tile);
        hasFallen = true;
    }
}

Routine NPCGlassController::MoveAcrossBridge() {
    GameObject* first = firstTargetTile.get();
    if (!first) co_return;
    // Ends a wander walk still in progress; otherwise two routines would set the position in the
    // same frames.
    if (moveRoutine.valid()) stopCoroutine(moveRoutine);
    co_await MoveTo(first->transform()->position());

    currentTileIndex = 0;
    if (Rigidbody* body = rb.get()) body->setKinematic(false);
    co_await WaitForSeconds(Random::range(2.0f, 4.0f));

    GameManagerGlassBridge* m = gameManager.get();
    // Tiles are numbered in pairs, row k holding 2k and 2k + 1. With 10 tiles there are 5 rows,
    // and the loop jumps to rows 1 to 4, since row 0 was reached on foot.
    const int rows = m ? m->GetTileCount() / 2 : 0;
    while (currentTileIndex < rows - 1 && !hasFallen) {
        m = gameManager.get();
        if (!m) break;
        const int k = ++currentTileIndex;
        GameObject* left = m->GetTile(2 * k);
        GameObject* right = m->GetTile(2 * k + 1);
        if (!left || !right) break;
        GameObject* target = PickTile(left, right);
        if (!target) break;
        co_await JumpTo(Handle<GameObject>(target));

        if (Rigidbody* body = rb.get()) body->setVelocity(Vector3::zero());
        lockedPosition = transform()->position();
        const float wait = Random::range(1.0f, 4.0f);
        float waited = 0.0f;
        // Counts time frame by frame instead of using one long wait, so that drift beyond 0.01
        // units is undone and a fall ends the pause at once.
        while (waited < wait && !hasFallen) {
            waited += Engine::get().deltaTime();
            if (Vector3::distance(transform()->position(), lockedPosition) > 0.01f) transform()->setPosition(lockedPosition);
            co_await WaitForNextFrame{};
        }
    }
    if (hasFallen) co_return;
    m = gameManager.get();
    // Without a manager the target is the bot's own position, so MoveTo finishes without taking a
    // step.
    co_await MoveTo(m ? m->GetEndPoint() : transform()->position());
}

GameObject* NPCGlassController::PickTile(GameObject* left, GameObject* right) {
    const bool leftUp = left->activeInHierarchy();
    const bool rightUp = right->activeInHierarchy();
    if (leftUp != rightUp) return leftUp ? left : right;
    if (!leftUp) return nullptr;
    const bool leftBreaks = left->compareTag("Break");
    const bool rightBreaks = right->compareTag("Break");
    // Knowing the answer helps only when exactly one tile breaks. The safe tile is then taken in
    // 30 per cent of cases outright and in half of the other 70, about 65 per cent in total.
    if (Random::value() < kSafeGuessChance && leftBreaks != rightBreaks) return rightBreaks ? left : right;
    return Random::range(0, 2) == 0 ? left : right;
}

// Stopping the coroutines comes first, as a running walk or jump would keep overwriting the
// position and hold the bot up. The body must be dynamic before the downward impulse can act on
// it.
void NPCGlassController::Fall() {
    if (moveRoutine.valid()) stopCoroutine(moveRoutine);
    Rigidbody* body = rb.get();
    if (!body) return;
    stopAllCoroutines();
    body->setKinematic(false);
    body->setUseGravity(true);
    body->addForce(Vector3(0.0f, -kFallImpulse, 0.0f), ForceMode::Impulse);
    hasFallen = true;
}

void NPCGlassController::onCollisionEnter(const Collision& c) {
    GameObject* other = c.gameObject.get();
    if (!other || !other->compareTag("Fail")) return;
    stopAllCoroutines();
    if (moveRoutine.valid()) stopCoroutine(moveRoutine);
    moveRoutine = CoroutineHandle{};
    transform()->setPosition(initialSpawnPosition);
    if (Rigidbody* body = rb.get()) {
        body->setKinematic(true);
        body->setVelocity(Vector3::zero());
    }
    // Cleared before the restart because MoveTo, JumpTo and the row loop all give up while
    // hasFallen is set.
    hasFallen = false;
    gameStarted = false;
    currentTileIndex = -1;
    lockedPosition = initialSpawnPosition;
    transform()->setPosition(initialSpawnPosition);
    setMovingAnim(false);
    invoke("ResetGame", kRespawnDelay);
}

// A bot that touched a "Fail" object before being given a tile has nothing to restart, so it waits
// for StartGame.
void NPCGlassController::ResetGame() {
    if (firstTargetTile.get()) StartGame(firstTargetTile);
}

}  // namespace bf
