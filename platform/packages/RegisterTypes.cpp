/*
 * Gives the camera, third-person and touch components one shared entry point: a single call to
 * registerPackageTypes() runs staticType() on each of the six classes.
 */
#include "platform/packages/RegisterTypes.h"

#include "platform/packages/CameraShake.h"
#include "platform/packages/FollowCamera.h"
#include "platform/packages/ThirdPersonController.h"
#include "platform/packages/ThirdPersonInput.h"
#include "platform/packages/TouchButton.h"
#include "platform/packages/TouchJoystick.h"

namespace bf {

void registerPackageTypes() {
    CameraShake::staticType();
    FollowCamera::staticType();
    ThirdPersonController::staticType();
    ThirdPersonInput::staticType();
    TouchButton::staticType();
    TouchJoystick::staticType();
}

}  // namespace bf
