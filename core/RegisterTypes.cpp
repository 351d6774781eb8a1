/*
 * Registers the core components by asking each class for its type; a new core component needs a
 * line here.
 */
#include "core/RegisterTypes.h"

#include "core/PlayerCollisionHandler.h"
#include "core/PlayerMovement.h"
#include "core/PlayerSelector.h"
#include "core/SoundManager.h"

namespace bf {

void registerCoreTypes() {
    PlayerCollisionHandler::staticType();
    PlayerMovement::staticType();
    PlayerSelector::staticType();
    SoundManager::staticType();
}

}  // namespace bf
