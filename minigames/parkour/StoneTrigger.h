#pragma once
#include <string>
#include <vector>

#include "platform/engine/Reflect.h"

namespace bf {

class Rigidbody;

/// Releases the course's stones when the player enters: they fall and roll under physics and no
/// longer knock the player back. A stone rolling through it also loses its knock-back.
class StoneTrigger : public Behaviour {
    BF_COMPONENT(StoneTrigger)
public:
    /// The stones held in place (kinematic) until the player arrives.
    std::vector<Handle<Rigidbody>> stones;
    /// Object tag of the player.
    std::string playerTag = "Player";
    /// Object tag of a stone.
    std::string stoneTag = "Stone";

    static void reflect(TypeBuilder<StoneTrigger>& t);
    void onTriggerEnter(Collider& other) override;
};

}  // namespace bf
