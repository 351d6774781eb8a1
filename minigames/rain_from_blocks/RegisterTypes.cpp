/*
 * Touches the staticType of each component class of this minigame, which registers it, so that
 * scene data can name these classes even where no code uses them.
 */
#include "minigames/rain_from_blocks/RegisterTypes.h"

#include "minigames/rain_from_blocks/GameManagerRainingBlocks.h"
#include "minigames/rain_from_blocks/LifeLostFlash.h"
#include "minigames/rain_from_blocks/NPCNavigation.h"
#include "minigames/rain_from_blocks/NPCSpawner.h"
#include "minigames/rain_from_blocks/RainCoin.h"

namespace bf {

void registerRainFromBlocksTypes() {
    GameManagerRainingBlocks::staticType();
    LifeLostFlash::staticType();
    NPCNavigation::staticType();
    NPCSpawner::staticType();
    RainCoin::staticType();
}

}  // namespace bf
