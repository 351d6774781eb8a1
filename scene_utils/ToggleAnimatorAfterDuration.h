#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

class Animator;

/// Holds an animation back: the animation controller is switched off before the first frame and
/// switched on once initialDelay seconds have passed, for good.
class ToggleAnimatorAfterDuration : public Behaviour {
    BF_COMPONENT(ToggleAnimatorAfterDuration)
public:
    /// The controller; empty: the object's own.
    Handle<Animator> animator;
    /// Seconds before the controller is switched on.
    float initialDelay = 1.0f;
    /// Seconds waited so far.
    float timer = 0.0f;
    /// The controller has been switched on.
    bool animatorEnabled = false;

    /// Lists the settings.
    static void reflect(TypeBuilder<ToggleAnimatorAfterDuration>& t);
    /// Finds and switches off the controller.
    void start() override;
    /// Counts down and switches the controller on.
    void update() override;
};

}  // namespace bf
