#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// Marks an object as a level trigger of the course; it has no behaviour of its own.
class LevelTrigger : public Behaviour {
    BF_COMPONENT(LevelTrigger)
public:
    static void reflect(TypeBuilder<LevelTrigger>&) {}
};

}  // namespace bf
