#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// The gate in front of a hub portal: it closes the portal while the build table has no scene for
/// the portal's game, and steps aside (its object switches off at creation) once that scene exists.
class PortalGate : public Behaviour {
    BF_COMPONENT(PortalGate)
public:
    /// The build index of the game behind the portal.
    int sceneIndex = 2;

    /// Lists the settings.
    static void reflect(TypeBuilder<PortalGate>& t);
    /// Opens the portal when its scene is built; otherwise the gate stays and says so in the log.
    void awake() override;
};

}  // namespace bf
