/*
 * Calls staticType() on each of the five component classes included here, so a single call to
 * registerGlassBridgeTypes() asks for all their type records; the results are discarded.
 */
#include "minigames/glass_bridge/RegisterTypes.h"

#include "minigames/glass_bridge/FollowCameraSnap.h"
#include "minigames/glass_bridge/GameManagerGlassBridge.h"
#include "minigames/glass_bridge/GlassShatter.h"
#include "minigames/glass_bridge/GlassTile.h"
#include "minigames/glass_bridge/NPCGlassController.h"

namespace bf {

void registerGlassBridgeTypes() {
    FollowCameraSnap::staticType();
    GameManagerGlassBridge::staticType();
    GlassShatter::staticType();
    GlassTile::staticType();
    NPCGlassController::staticType();
}

}  // namespace bf
