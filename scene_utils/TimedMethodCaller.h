#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// Asks the ad manager for an interstitial every `interval` seconds of game time; the ad manager
/// decides whether one is shown. The timer restarts from 0 after each call.
class TimedMethodCaller : public Behaviour {
    BF_COMPONENT(TimedMethodCaller)
public:
    /// Seconds between requests.
    float interval = 1.0f;
    /// Seconds since the last request.
    float timer = 0.0f;

    /// Lists the settings and the operation.
    static void reflect(TypeBuilder<TimedMethodCaller>& t);
    /// Counts and calls.
    void update() override;
    /// One interstitial request (skipped without an ad manager).
    void CallMethod();
};

}  // namespace bf
