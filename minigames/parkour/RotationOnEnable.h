#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// The spinner: turns about its own z axis on unscaled time while enabled, so it keeps spinning
/// while the game is paused.
class RotationOnEnable : public Behaviour {
    BF_COMPONENT(RotationOnEnable)
public:
    /// Spin speed, degrees per second.
    float rotationSpeed = 90.0f;
    /// Spinning.
    bool isRotating = false;

    static void reflect(TypeBuilder<RotationOnEnable>& t);
    void onEnable() override { isRotating = true; }
    void onDisable() override { isRotating = false; }
    void update() override;
};

}  // namespace bf
