#pragma once
#include "minigames/parkour/ParkourForceMode.h"
#include "platform/engine/Routine.h"

namespace bf {

/// The knock-back bumper: throws the player back out of control and, after a delay, starts the
/// course manager's blink-and-die sequence. As a fail trigger it only starts that sequence.
class PushOnCollision : public Behaviour {
    BF_COMPONENT(PushOnCollision)
public:
    /// Strength of the knock-back.
    float pushForce = 50.0f;
    /// How the knock-back is applied.
    ForceMode forceMode = ForceMode::Impulse;
    /// Normalise the push direction before scaling it.
    bool useNormalizedDirection = true;
    /// Do not push; only start the blink-and-die sequence.
    bool isFailTrigger = false;
    /// Seconds after a knock-back before the blink-and-die sequence (0 or less: none).
    float enableSkipPanelAfterSeconds = 0.5f;

    static void reflect(TypeBuilder<PushOnCollision>& t);
    void onCollisionEnter(const Collision& c) override;

private:
    Routine blinkAfterDelay(float seconds);
};

}  // namespace bf
