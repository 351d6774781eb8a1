/*
 * Calls staticType() on both animation components and discards what it returns.
 */
#include "platform/animation/RegisterTypes.h"

#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"

namespace bf {

void registerAnimationTypes() {
    Animation::staticType();
    Animator::staticType();
}

}  // namespace bf
