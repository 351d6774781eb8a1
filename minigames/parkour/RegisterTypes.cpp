/*
 * Calls staticType() on each component class of the course so that scene and template files can
 * add them by name. A new component here needs both its include and its call.
 */
#include "minigames/parkour/RegisterTypes.h"

#include "minigames/parkour/AIWaypointRunner.h"
#include "minigames/parkour/AirAssist.h"
#include "minigames/parkour/BridgeSway.h"
#include "minigames/parkour/GameManagerParkour.h"
#include "minigames/parkour/LevelSwitch.h"
#include "minigames/parkour/LevelTrigger.h"
#include "minigames/parkour/PushAway.h"
#include "minigames/parkour/PushOnCollision.h"
#include "minigames/parkour/RotateBetween.h"
#include "minigames/parkour/RotationOnEnable.h"
#include "minigames/parkour/SpawnPoint.h"
#include "minigames/parkour/StoneTrigger.h"
#include "minigames/parkour/Trampoline.h"

namespace bf {

// ParkourAutopilot is not in the list because it is a SceneAutopilot and carries no component
// registration; LevelTrigger is, although it has no behaviour.
void registerParkourTypes() {
    AIWaypointRunner::staticType();
    AirAssist::staticType();
    BridgeSway::staticType();
    GameManagerParkour::staticType();
    LevelSwitch::staticType();
    LevelTrigger::staticType();
    PushAway::staticType();
    PushOnCollision::staticType();
    RotateBetween::staticType();
    RotationOnEnable::staticType();
    SpawnPoint::staticType();
    StoneTrigger::staticType();
    Trampoline::staticType();
}

}  // namespace bf
