/*
 * Sums frame time and makes at most one request per frame, however long the frame was.
 */
#include "scene_utils/TimedMethodCaller.h"

#include "ads/AdsManger1.h"
#include "platform/engine/Engine.h"

namespace bf {

void TimedMethodCaller::reflect(TypeBuilder<TimedMethodCaller>& t) {
    t.field("interval", &TimedMethodCaller::interval)
        .field("timer", &TimedMethodCaller::timer)
        .op<&TimedMethodCaller::CallMethod>("CallMethod");
}
BF_REGISTER_COMPONENT(TimedMethodCaller)

void TimedMethodCaller::update() {
    timer += Engine::get().deltaTime();
    if (interval <= timer) {
        CallMethod();
        // The overshoot is dropped: with interval 1 and frames of 0.3 seconds, calls come every
        // 1.2 seconds.
        timer = 0.0f;
    }
}

void TimedMethodCaller::CallMethod() {
    if (AdsManger1* ads = AdsManger1::Instance.get()) ads->ShowInterstitial();
}

}  // namespace bf
