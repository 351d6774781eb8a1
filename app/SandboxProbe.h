#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// A development-scene behaviour: circles its object, reports once a second and blinks a child,
/// so that a headless run of the sandbox shows the frame loop, scheduled calls and sequences at work.
class SandboxProbe : public Behaviour {
    BF_COMPONENT(SandboxProbe)
public:
    float radius = 3.0f;
    float turnsPerSecond = 0.25f;
    float reportPeriod = 1.0f;
    Handle<GameObject> blinker;

    static void reflect(TypeBuilder<SandboxProbe>& t);
    void start() override;
    void update() override;
    /// Writes the object's position to the log.
    void Report();

private:
    Routine Blink();
    Vector3 centre_;
    double angle_ = 0.0;
};

}  // namespace bf
