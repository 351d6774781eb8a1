#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// A trigger at the end of a level section: the player passing it switches on the next section
/// and switches off every earlier one except the section the switch belongs to (its parent).
class LevelSwitch : public Behaviour {
    BF_COMPONENT(LevelSwitch)
public:
    /// The level section to switch on.
    Handle<GameObject> nextLevel;

    static void reflect(TypeBuilder<LevelSwitch>& t);
    void onTriggerEnter(Collider& other) override;
};

}  // namespace bf
