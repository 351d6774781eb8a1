#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// A portal: when the player walks into its trigger volume, the scene with build index
/// sceneIndexToLoad is loaded. Bots walk through it.
class LoadSceneOnTrigger : public Behaviour {
    BF_COMPONENT(LoadSceneOnTrigger)
public:
    /// The build index loaded when the player enters.
    int sceneIndexToLoad = 1;

    /// Lists the settings.
    static void reflect(TypeBuilder<LoadSceneOnTrigger>& t);
    /// Loads the scene when the entering collider's object is tagged "Player".
    void onTriggerEnter(Collider& other) override;
};

}  // namespace bf
