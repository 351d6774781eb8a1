/*
 * Decides once, in awake, whether the gate stays: an empty scene file name for sceneIndex leaves
 * the object active, any other name switches it off.
 */
#include "menus/PortalGate.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace bf {

void PortalGate::reflect(TypeBuilder<PortalGate>& t) { t.field("sceneIndex", &PortalGate::sceneIndex); }
BF_REGISTER_COMPONENT(PortalGate)

void PortalGate::awake() {
    if (Engine::get().sceneFile(sceneIndex).empty()) {
        Log::info("The portal to build index " + std::to_string(sceneIndex) + " stays closed: no such scene in the build");
        return;
    }
    gameObject()->setActive(false);
}

}  // namespace bf
