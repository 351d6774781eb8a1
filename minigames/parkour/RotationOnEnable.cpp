/*
 * Turns the object one small step per frame while the flag set by the header's enable and disable
 * hooks is true.
 */
#include "minigames/parkour/RotationOnEnable.h"

#include "platform/engine/Engine.h"

namespace bf {

void RotationOnEnable::reflect(TypeBuilder<RotationOnEnable>& t) {
    t.field("rotationSpeed", &RotationOnEnable::rotationSpeed).field("isRotating", &RotationOnEnable::isRotating);
}
BF_REGISTER_COMPONENT(RotationOnEnable)

void RotationOnEnable::update() {
    if (!isRotating) return;
    Transform* t = transform();
    // The step is multiplied on the right, so it turns about the object's own z axis even when the
    // object is tilted.
    t->setLocalRotation(t->localRotation() * Quaternion::angleAxis(rotationSpeed * Engine::get().unscaledDeltaTime(),
                                                                    Vector3::forward()));
}

}  // namespace bf
