/*
 * Registers a component that reflects no fields and overrides no moments.
 */
#include "minigames/parkour/LevelTrigger.h"

namespace bf {

BF_REGISTER_COMPONENT(LevelTrigger)

}  // namespace bf
