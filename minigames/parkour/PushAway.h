#pragma once
#include "minigames/parkour/ParkourForceMode.h"

namespace bf {

/// A bumper: pushes the player straight away from its centre on contact.
class PushAway : public Behaviour {
    BF_COMPONENT(PushAway)
public:
    /// Strength of the push.
    float pushForce = 10.0f;
    /// How the push is applied.
    ForceMode forceMode = ForceMode::Impulse;

    static void reflect(TypeBuilder<PushAway>& t);
    void onCollisionEnter(const Collision& c) override;
};

}  // namespace bf
