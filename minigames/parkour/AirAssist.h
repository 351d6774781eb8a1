#pragma once
#include "platform/engine/Reflect.h"
#include "platform/physics/LayerMaskField.h"

namespace bf {

class Collider;
class Rigidbody;
class ThirdPersonController;

/// Makes the player's jumps between platforms forgiving: in the air it steers the flight by the
/// stick relative to the camera, pushes a little forward and pulls towards the nearest platform
/// ahead; after landing it nudges the player back from the platform's edge.
class AirAssist : public Behaviour {
    BF_COMPONENT(AirAssist)
public:
    /// The player's controller and body (taken before the first frame).
    Handle<ThirdPersonController> controller;
    Handle<Rigidbody> rb;
    /// Horizontal speed aimed at when steering in the air, units per second.
    float airControlForce = 5.0f;
    /// Constant push along the player's facing while airborne (acceleration).
    float forwardAssistForce = 2.0f;
    /// How fast the velocity blends towards the steered velocity, per second.
    float smoothness = 5.0f;
    /// Pull towards the target platform (acceleration).
    float attractionForce = 3.0f;
    /// Length of the platform-detection rays, units.
    float detectionDistance = 10.0f;
    /// Number of detection rays.
    int rayCount = 5;
    /// Angular spread of the ray fan, degrees.
    float raySpreadAngle = 15.0f;
    /// The layers of platforms.
    LayerMaskField platformLayer;
    /// Origin and orientation of the detection fan; without it no platform is detected.
    Handle<Transform> rayOrigin;
    /// How far inside the platform's edge the safe point lies, units.
    float inwardOffset = 0.5f;
    /// Closeness to the edge that triggers correction, units.
    float edgeThreshold = 0.3f;
    /// Push towards the safe point (acceleration).
    float edgeCorrectionForce = 2.0f;
    /// Delay after landing before edge correction starts, seconds.
    float edgeCorrectionDelay = 0.25f;
    /// Half size of the box that looks for a neighbouring platform, units.
    float connectedPropCheck = 0.5f;
    /// The platform the current jump is pulled towards.
    Handle<Transform> targetPlatform;
    /// The platform last found under the player.
    Handle<Collider> currentGroundCollider;
    /// Airborne since the last landing.
    bool justJumped = false;
    /// Seconds left before edge correction.
    float correctionTimer = 0.0f;

    static void reflect(TypeBuilder<AirAssist>& t);
    void start() override;
    void fixedUpdate() override;

    /// Chooses the platform ahead the flight is pulled towards (or none).
    void DetectTargetPlatform();

private:
    void airSteer(Rigidbody& body, ThirdPersonController& c);
    void pullToTarget(Rigidbody& body);
    void edgeCorrection(Rigidbody& body);
};

}  // namespace bf
