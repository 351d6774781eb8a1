/*
 * Carries virtual axes and buttons into the controller. feed() is reached from update() here and
 * from the controller's own update() and fixedUpdate(), so it can run several times a frame:
 * movement and sprint are overwritten, jump presses pass once.
 */
#include "platform/packages/ThirdPersonInput.h"

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/packages/ThirdPersonController.h"

namespace bf {

void ThirdPersonInput::reflect(TypeBuilder<ThirdPersonInput>& t) {
    t.field("horizontalAxis", &ThirdPersonInput::horizontalAxis)
        .field("verticalAxis", &ThirdPersonInput::verticalAxis)
        .field("jumpButton", &ThirdPersonInput::jumpButton)
        .field("sprintButton", &ThirdPersonInput::sprintButton);
}
BF_REGISTER_COMPONENT(ThirdPersonInput)

void ThirdPersonInput::feed(ThirdPersonController& controller) {
    InputSystem* in = engine().system<InputSystem>();
    if (!in) return;
    Vector3 move(in->axisRaw(horizontalAxis), in->axisRaw(verticalAxis), 0.0f);
    // A diagonal (1, 1) becomes about (0.71, 0.71), while (0.5, 0) keeps its length.
    controller.MoveInput = Vector3::clampMagnitude(move, 1.0f);
    controller.SprintHeld = in->button(sprintButton);
    const int64_t frame = Engine::get().frameCount();
    // Without this test, a later call in the same frame could restamp the request or raise it
    // again once handled.
    if (frame != jumpReadFrame_) {
        jumpReadFrame_ = frame;
        if (in->buttonDown(jumpButton)) controller.jump();
    }
}

void ThirdPersonInput::update() {
    if (auto* c = gameObject()->getComponent<ThirdPersonController>()) feed(*c);
}

void ThirdPersonInput::onDisable() {
    if (auto* c = gameObject()->getComponent<ThirdPersonController>()) {
        c->MoveInput = Vector3::zero();
        c->SprintHeld = false;
    }
}

}  // namespace bf
