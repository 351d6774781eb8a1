#pragma once
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflect.h"
#include "platform/math/Vector3.h"

namespace bf {

/// The shattered-glass effect of a breaking tile: every child of its object is a shard that
/// bursts outwards, tumbles and falls under gravity, shrinks away at the end, and the effect
/// removes itself after its lifetime. Shards have no bodies, so they never touch anyone.
class GlassShatter : public Behaviour {
    BF_COMPONENT(GlassShatter)
public:
    /// Seconds until the effect removes itself.
    float lifetime = 2.5f;
    /// Largest outward speed of a shard, units per second.
    float burstSpeed = 2.5f;
    /// Downward acceleration of the shards, units per second squared.
    float gravity = 9.81f;
    /// Largest tumbling speed of a shard, degrees per second.
    float spinSpeed = 540.0f;
    /// Seconds of shrinking at the end of the lifetime.
    float shrinkTime = 0.6f;

    /// Lists the settings.
    static void reflect(TypeBuilder<GlassShatter>& t);
    /// Gives every shard its burst and spin.
    void start() override;
    /// Moves the shards; removes the effect at the end.
    void update() override;

    /// Seconds since the burst.
    float age() const { return age_; }

private:
    struct Shard {
        Handle<GameObject> object;
        Vector3 velocity;
        Vector3 spinAxis;
        float spin = 0.0f;
        Vector3 scale;
    };
    std::vector<Shard> shards_;
    float age_ = 0.0f;
};

}  // namespace bf
