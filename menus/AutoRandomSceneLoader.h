#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// After `delay` seconds of game time, loads a scene whose build index is drawn uniformly from
/// minSceneIndex to maxSceneIndex, both included. Leaving the scene earlier cancels it.
class AutoRandomSceneLoader : public Behaviour {
    BF_COMPONENT(AutoRandomSceneLoader)
public:
    /// Lowest build index drawn.
    int minSceneIndex = 1;
    /// Highest build index drawn.
    int maxSceneIndex = 3;
    /// Seconds before the change.
    float delay = 30.0f;

    /// Lists the settings and the scheduled operation.
    static void reflect(TypeBuilder<AutoRandomSceneLoader>& t);
    /// Schedules the change.
    void start() override;
    /// Loads the randomly drawn scene.
    void LoadRandomScene();
};

}  // namespace bf
