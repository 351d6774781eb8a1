#include "minigames/falling_plates/RegisterTypes.h"

#include "minigames/falling_plates/FallingCube.h"
#include "minigames/falling_plates/GameManagerFallingBlocks.h"
#include "minigames/falling_plates/NPCFallingBlocks.h"
#include "minigames/falling_plates/PlateMeshes.h"
#include "minigames/falling_plates/TouchedPlateLook.h"

namespace bf {

void registerFallingPlatesTypes() {
    FallingCube::staticType();
    GameManagerFallingBlocks::staticType();
    NPCFallingBlocks::staticType();
    TouchedPlateLook::staticType();
    // The plate and its cracked looks are meshes that scene data names.
    PlateMeshes::registerMeshes();
}

}  // namespace bf
