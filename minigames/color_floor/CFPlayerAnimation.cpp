/*
 * Turns the body's velocity into animator parameters each frame: horizontal speed sets isMoving,
 * and climbing faster than 2 fires Jump. Without a body or an animator, update does nothing.
 */
#include "minigames/color_floor/CFPlayerAnimation.h"

#include "platform/animation/Animator.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

void CFPlayerAnimation::reflect(TypeBuilder<CFPlayerAnimation>& t) {
    t.field("runThreshold", &CFPlayerAnimation::runThreshold);
}
BF_REGISTER_COMPONENT(CFPlayerAnimation)

void CFPlayerAnimation::start() {
    rb_ = Handle<Rigidbody>(gameObject()->getComponent<Rigidbody>());
    animator_ = Handle<Animator>(gameObject()->getComponent<Animator>());
}

void CFPlayerAnimation::update() {
    Rigidbody* body = rb_.get();
    Animator* anim = animator_.get();
    if (!body || !anim) return;
    Vector3 v = body->velocity();
    float flat = Vector3(v.x, 0.0f, v.z).magnitude();
    anim->setBool("isMoving", flat > runThreshold);
    bool rising = v.y > 2.0f;
    // Fires once per rise: vertical speeds of 0, 3, 2.5 and 1 give a single trigger, at 3.
    if (rising && !wasRising_) anim->setTrigger("Jump");
    wasRising_ = rising;
}

}  // namespace bf
