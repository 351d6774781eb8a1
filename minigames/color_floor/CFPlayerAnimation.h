#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

class Rigidbody;
class Animator;

/// Poses the Colored Floor player from its body: running while it moves over the ground, the
/// jump when it leaves the ground upwards, falling when it drops.
class CFPlayerAnimation : public Behaviour {
    BF_COMPONENT(CFPlayerAnimation)
public:
    /// Horizontal speed above which the character runs, units per second.
    float runThreshold = 0.3f;

    /// Lists the settings.
    static void reflect(TypeBuilder<CFPlayerAnimation>& t);
    /// Takes the body and the animator.
    void start() override;
    /// Sets the animator's parameters.
    void update() override;

private:
    Handle<Rigidbody> rb_;
    Handle<Animator> animator_;
    bool wasRising_ = false;
};

}  // namespace bf
