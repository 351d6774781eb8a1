/*
 * Calls staticType() on the Colored Floor components one after another; a component added to this
 * minigame needs its own line here to be included.
 */
#include "minigames/color_floor/RegisterTypes.h"

#include "minigames/color_floor/CFPlayerAnimation.h"
#include "minigames/color_floor/ColorFloorGameManager.h"
#include "minigames/color_floor/ColorSymbol.h"
#include "minigames/color_floor/CubeColor.h"
#include "minigames/color_floor/NPCController.h"

namespace bf {

void registerColorFloorTypes() {
    CFPlayerAnimation::staticType();
    ColorFloorGameManager::staticType();
    ColorSymbol::staticType();
    CubeColor::staticType();
    NPCController::staticType();
}

}  // namespace bf
