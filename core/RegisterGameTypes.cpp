/*
 * Gathers the registration functions of all the game's feature groups into one call, so that a
 * program needs no knowledge of the single groups. A new group needs its own call here before
 * scene files can name its components.
 */
#include "core/RegisterGameTypes.h"

#include "ads/RegisterTypes.h"
#include "analytics/RegisterTypes.h"
#include "core/RegisterTypes.h"
#include "menus/RegisterTypes.h"
#include "minigames/color_floor/RegisterTypes.h"
#include "minigames/falling_plates/RegisterTypes.h"
#include "minigames/glass_bridge/RegisterTypes.h"
#include "minigames/parkour/RegisterTypes.h"
#include "minigames/rain_from_blocks/RegisterTypes.h"
#include "scene_utils/RegisterTypes.h"

namespace bf {

void registerGameTypes() {
    registerCoreTypes();
    registerColorFloorTypes();
    registerRainFromBlocksTypes();
    registerGlassBridgeTypes();
    registerFallingPlatesTypes();
    registerParkourTypes();
    registerMenuTypes();
    registerAdTypes();
    registerAnalyticsTypes();
    registerSceneUtilTypes();
}

}  // namespace bf
