/*
 * Switches an animator off at start and on again after a delay counted in update. The
 * animatorEnabled flag makes the switch happen once.
 */
#include "scene_utils/ToggleAnimatorAfterDuration.h"

#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"

namespace bf {

void ToggleAnimatorAfterDuration::reflect(TypeBuilder<ToggleAnimatorAfterDuration>& t) {
    t.field("animator", &ToggleAnimatorAfterDuration::animator)
        .field("initialDelay", &ToggleAnimatorAfterDuration::initialDelay)
        .field("timer", &ToggleAnimatorAfterDuration::timer)
        .field("animatorEnabled", &ToggleAnimatorAfterDuration::animatorEnabled);
}
BF_REGISTER_COMPONENT(ToggleAnimatorAfterDuration)

void ToggleAnimatorAfterDuration::start() {
    // An animator set in the scene is kept; the object's own is only the fallback.
    if (!animator.get()) animator = Handle<Animator>(gameObject()->getComponent<Animator>());
    if (Animator* a = animator.get()) a->setEnabled(false);
}

void ToggleAnimatorAfterDuration::update() {
    Animator* a = animator.get();
    // Time is not counted while there is no animator.
    if (animatorEnabled || !a) return;
    timer += Engine::get().deltaTime();
    // The frame's time is already added, so a delay of 0 switches the animator on in the first
    // update.
    if (timer >= initialDelay) {
        a->setEnabled(true);
        animatorEnabled = true;
        Log::info(Format::of("Animator enabled after {0} seconds", initialDelay));
    }
}

}  // namespace bf
