#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflect.h"

namespace bf {

/// The look of a Rain From Blocks coin: the coin sits scaled down inside the block it belongs to,
/// so this keeps its spinning picture and its pick-up volume at a fixed size in the world,
/// hovering over the block's top. While the block it rides is still falling the coin is a ghost
/// (see-through, nothing to pick up); once the block rests it turns solid.
class RainCoin : public Behaviour {
    BF_COMPONENT(RainCoin)
public:
    /// The spinning picture (default: the first child).
    Handle<Transform> visual;
    /// Size of the picture and of the pick-up volume, in world units.
    float size = 1.0f;
    /// Height of the picture's centre over the top of the block, in world units.
    float hover = 0.9f;
    /// Turn speed of the picture, degrees per second.
    float spinSpeed = 150.0f;

    static void reflect(TypeBuilder<RainCoin>& t);
    void start() override;
    void update() override;

    /// A coin's look: its renderers blend by alpha (see-through below 1) and its colliders are on or off.
    static void SetLook(GameObject* coin, float alpha, bool collidersOn);
    /// Whether the block under the coin is still on its way down.
    bool ridesFallingBlock() const;

private:
    void fit();
    bool riding_ = false;
    float angle_ = 0.0f;
};

}  // namespace bf
