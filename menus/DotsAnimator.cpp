/*
 * Animates a label's trailing dots by stepping a counter from 0 to 3 on a repeating timer.
 */
#include "menus/DotsAnimator.h"

#include <string>

#include "platform/ui/Text.h"

namespace bf {

void DotsAnimator::reflect(TypeBuilder<DotsAnimator>& t) {
    t.field("textMeshPro", &DotsAnimator::textMeshPro)
        .field("speed", &DotsAnimator::speed)
        .field("dotCount", &DotsAnimator::dotCount)
        .op("UpdateDots", &DotsAnimator::UpdateDots);
}
BF_REGISTER_COMPONENT(DotsAnimator)

void DotsAnimator::start() { invokeRepeating("UpdateDots", 0.0f, speed); }

void DotsAnimator::UpdateDots() {
    dotCount = (dotCount + 1) % 4;
    // A negative count set from outside stays negative after %, and the cast below would make it a
    // huge length: -6 gives -1, then 3.
    if (dotCount < 0) dotCount += 4;
    if (Text* t = textMeshPro.get()) t->setText(std::string(static_cast<size_t>(dotCount), '.'));
}

}  // namespace bf
