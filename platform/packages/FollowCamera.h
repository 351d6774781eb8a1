#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// Keeps its object (a camera) at an offset from a target and looking at it, easing towards
/// that place after every frame. Without a target it follows the first active object tagged
/// targetTag. It starts in place, so a scene does not open with the camera sweeping in.
class FollowCamera : public Behaviour {
    BF_COMPONENT(FollowCamera)
public:
    /// What to follow; empty: the first active object tagged targetTag.
    Handle<Transform> target;
    /// The tag looked for while there is no target.
    std::string targetTag = "Player";
    /// Where the camera sits relative to the target, in world axes.
    Vector3 offset{0.0f, 4.0f, -7.0f};
    /// The point looked at, relative to the target's position.
    Vector3 lookOffset{0.0f, 1.0f, 0.0f};
    /// Easing time constant, seconds (0: stick to the target).
    float smoothTime = 0.15f;

    /// Lists the settings.
    static void reflect(TypeBuilder<FollowCamera>& t);
    /// Jumps to its place at once.
    void snap();

    /// Takes its place before the first frame.
    void start() override;
    /// Eases towards its place and looks at the target.
    void lateUpdate() override;

private:
    Transform* resolveTarget();
};

}  // namespace bf
