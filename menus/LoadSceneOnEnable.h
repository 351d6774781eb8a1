#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// Loads a scene when its object is shown: the end of a loading bar hands over to it.
class LoadSceneOnEnable : public Behaviour {
    BF_COMPONENT(LoadSceneOnEnable)
public:
    /// The build index loaded.
    int sceneIndexToLoad = 1;

    /// Lists the settings.
    static void reflect(TypeBuilder<LoadSceneOnEnable>& t);
    /// Asks for the scene load.
    void onEnable() override;
};

}  // namespace bf
