#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// Shows this object's children only while the saved checkpoint lies in [minValue, maxValue], so
/// stretches of the course far from the player's progress are hidden; checked every 5 seconds.
class Optimization : public Component {
    BF_COMPONENT(Optimization)
public:
    /// Inclusive range of checkpoint numbers for which the children are shown.
    int minValue = 0;
    int maxValue = 0;

    static void reflect(TypeBuilder<Optimization>& t);
    void start() override;
    void onDisable() override;
    /// Shows or hides the direct children by the saved checkpoint.
    void CheckSpawnPoint();
};

}  // namespace bf
