#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// Shows this object's children only while the saved Parkour checkpoint ("SpawnPoint") lies in
/// [minValue, maxValue]; checked at once and then every 5 seconds, until the object is switched
/// off. Grandchildren are left alone.
class Optimization : public Behaviour {
    BF_COMPONENT(Optimization)
public:
    /// Lowest checkpoint number for which the children are shown.
    int minValue = 0;
    /// Highest checkpoint number for which the children are shown.
    int maxValue = 0;

    /// Lists the settings and the scheduled check.
    static void reflect(TypeBuilder<Optimization>& t);
    /// Starts the repeating check.
    void start() override;
    /// Stops the repeating check (switching the object on again does not restart it).
    void onDisable() override;
    /// Shows or hides the direct children by the saved checkpoint.
    void CheckSpawnPoint();
};

}  // namespace bf
