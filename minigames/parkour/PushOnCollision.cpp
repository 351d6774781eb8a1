/*
 * Handles a player collision in one of two ways. A fail trigger goes straight to the course
 * manager's OnPlayerFail(); otherwise the player's body is freed, its controls are switched off,
 * the knock-back is applied, and a coroutine calls OnPlayerFail() after the delay. The controls
 * stay off when this handler ends, and the manager's sequence is what gives them back.
 */
#include "minigames/parkour/PushOnCollision.h"

#include "core/PlayerCollisionHandler.h"
#include "core/SoundManager.h"
#include "minigames/parkour/GameManagerParkour.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/packages/ThirdPersonController.h"
#include "platform/packages/ThirdPersonInput.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

void PushOnCollision::reflect(TypeBuilder<PushOnCollision>& t) {
    t.field("pushForce", &PushOnCollision::pushForce)
        .field("forceMode", &PushOnCollision::forceMode)
        .field("useNormalizedDirection", &PushOnCollision::useNormalizedDirection)
        .field("isFailTrigger", &PushOnCollision::isFailTrigger)
        .field("enableSkipPanelAfterSeconds", &PushOnCollision::enableSkipPanelAfterSeconds);
}
BF_REGISTER_COMPONENT(PushOnCollision)

void PushOnCollision::onCollisionEnter(const Collision& c) {
    GameObject* player = c.other();
    if (!player || !player->compareTag("Player") || !player->activeInHierarchy()) return;
    if (isFailTrigger) {
        GameManagerParkour* m = GameManagerParkour::Instance.get();
        if (!m) {
            Log::error("GameManagerParkour instance not found!", this);
            return;
        }
        m->OnPlayerFail();
        return;
    }
    auto* handler = player->getComponent<PlayerCollisionHandler>();
    auto* controller = player->getComponent<ThirdPersonController>();
    auto* input = player->getComponent<ThirdPersonInput>();
    Rigidbody* rb = c.rigidbody.get();
    // The body reported by the contact is preferred; the player's own component is the fallback.
    if (!rb) rb = player->getComponent<Rigidbody>();
    if (!rb) {
        Log::error("PushOnCollision: the player " + player->name() + " has no Rigidbody.", this);
        return;
    }
    // A kinematic body does not respond to forces, so the knock-back would have no effect.
    if (rb->kinematic()) {
        rb->setKinematic(false);
        Log::warning("PushOnCollision: the player's Rigidbody was kinematic and has been made non-kinematic.");
    }
    rb->setConstraints(BodyConstraints::None);
    // Switched off before the push so that the movement code does not work against it.
    if (controller) controller->setEnabled(false);
    if (input) input->setEnabled(false);
    // Without contact points there is no normal, so the bumper's own forward direction is used.
    Vector3 dir = c.contacts.empty() ? transform()->forward() : c.contacts.front().normal;
    if (useNormalizedDirection) dir = dir.normalized();
    const Vector3 force = dir * pushForce;
    // Clearing the old velocity first keeps the running speed from adding to or cancelling the
    // knock-back.
    rb->setVelocity(Vector3());
    rb->addForce(force, forceMode);
    SoundManager::Play("Hit");
    Log::info(Format::of("PushOnCollision: applied {0} force {1} to {2}", std::string(forceModeName(forceMode)), force,
                         player->name()));
    if (handler) handler->ToggleController();
    if (enableSkipPanelAfterSeconds > 0.0f) startCoroutine(blinkAfterDelay(enableSkipPanelAfterSeconds));
}

Routine PushOnCollision::blinkAfterDelay(float seconds) {
    co_await WaitForSeconds{seconds};
    // The manager is looked up after the wait, because the one present at the collision may be
    // gone by then.
    if (GameManagerParkour* m = GameManagerParkour::Instance.get()) m->OnPlayerFail();
    else Log::error("GameManagerParkour instance not found!", this);
}

}  // namespace bf
