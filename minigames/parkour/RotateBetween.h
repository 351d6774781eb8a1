#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// The swinging gate: after an initial delay it swings from world yaw 0 to 90 degrees and back,
/// pauses, and repeats for as long as its object is active.
class RotateBetween : public Behaviour {
    BF_COMPONENT(RotateBetween)
public:
    /// One end of the swing (world rotation; set before the first frame to no rotation).
    Quaternion startRotation;
    /// The other end (set before the first frame to 90 degrees about the vertical axis).
    Quaternion endRotation;
    /// Seconds before the first swing.
    float initialDelay = 1.0f;
    /// Seconds for a swing out and back (half for each way).
    float rotateDuration = 2.0f;
    /// Seconds of pause after each swing back.
    float waitDuration = 1.0f;
    /// Progress of the current half swing, 0 to 1.
    float time = 0.0f;
    /// Direction of the current half swing.
    bool rotatingToEnd = true;
    /// Swinging (true) or pausing (false).
    bool isRotating = false;
    /// The initial delay is over.
    bool initialDelayPassed = false;
    /// Seconds spent in the current pause.
    float waitTime = 0.0f;
    /// Seconds spent in the initial delay.
    float initialDelayTime = 0.0f;

    static void reflect(TypeBuilder<RotateBetween>& t);
    void start() override;
    void update() override;
};

}  // namespace bf
