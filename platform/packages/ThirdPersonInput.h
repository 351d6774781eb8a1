#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

class ThirdPersonController;

/// The third-person controller's input: while enabled it feeds the controller on the same object
/// with the virtual axes "Horizontal" / "Vertical" as its movement input, turns each press of the
/// jump button into a jump request and holds the sprint input while the sprint button is held.
/// Disabled, it stops feeding and clears the movement input, so the character stops steering.
class ThirdPersonInput : public Behaviour {
    BF_COMPONENT(ThirdPersonInput)
public:
    /// The virtual axis read as sideways input.
    std::string horizontalAxis = "Horizontal";
    /// The virtual axis read as forward input.
    std::string verticalAxis = "Vertical";
    /// The virtual button whose presses jump.
    std::string jumpButton = "Jump";
    /// The virtual button held to sprint.
    std::string sprintButton = "Sprint";

    /// Lists the settings.
    static void reflect(TypeBuilder<ThirdPersonInput>& t);
    /// Writes this frame's input into the controller (a jump press only once per frame); the
    /// controller calls it before it steers, so the input is never a frame late.
    void feed(ThirdPersonController& controller);

    /// Feeds the controller every frame.
    void update() override;
    /// Clears the controller's movement and sprint input.
    void onDisable() override;

private:
    int64_t jumpReadFrame_ = -1;
};

}  // namespace bf
