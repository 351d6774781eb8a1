#pragma once
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"

namespace bf {

/// Mixes the curves of the clips an animator or clip player is playing this frame and writes the
/// result to the objects they drive. A property animated by several clips is their weighted mean
/// (rotations by normalised interpolation); a property animated by one clip takes that clip's value;
/// an active flag follows the heaviest clip that keys it.
class PoseBlender {
public:
    /// Forgets the samples gathered for the last frame.
    void clear() { channels_.clear(); }
    /// Adds every curve of clip sampled at clipTime seconds, with weight (ignored when not above 0).
    void add(const AnimationClip& clip, float clipTime, float weight);
    /// Whether nothing was added.
    bool empty() const { return channels_.empty(); }
    /// Writes the mixed values below root: transforms first, then active flags. A path that leads
    /// nowhere logs a warning once for owner.
    void apply(Transform* root, const void* owner);

private:
    struct Channel {
        std::string path;
        ClipProperty property = ClipProperty::LocalPosition;
        int count = 0;
        float weight = 0.0f;
        Vector3 single;
        Vector3 sum;
        Quaternion firstRotation;
        Quaternion rotationSum{0, 0, 0, 0};
        bool on = true;
        float onWeight = -1.0f;
    };
    struct Binding {
        std::string path;
        Handle<Transform> target;
    };
    Channel& channel(const std::string& path, ClipProperty property);
    Transform* resolve(Transform* root, const std::string& path, const void* owner);

    std::vector<Channel> channels_;
    std::vector<Binding> bindings_;
};

}  // namespace bf
