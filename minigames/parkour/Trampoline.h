#pragma once
#include "minigames/parkour/ParkourForceMode.h"

namespace bf {

/// Launches the player upwards, a little along the trampoline's facing, when it lands on it.
class Trampoline : public Behaviour {
    BF_COMPONENT(Trampoline)
public:
    /// Strength of the launch.
    float jumpForce = 20.0f;
    /// How the launch is applied.
    ForceMode forceMode = ForceMode::Impulse;

    static void reflect(TypeBuilder<Trampoline>& t);
    void onCollisionEnter(const Collision& c) override;
};

}  // namespace bf
