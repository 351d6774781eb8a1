#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// The shop's trigger volume in the world: the player walking in opens the shop (controls and the
/// player's camera off, the shop camera on); OffShop closes it again.
class OpenShopScript : public Behaviour {
    BF_COMPONENT(OpenShopScript)
public:
    Handle<GameObject> ShopPanel;
    Handle<GameObject> PlayerCamera;
    Handle<GameObject> ShopCamera;
    /// The player's control object.
    Handle<GameObject> PlayerController;
    /// The in-game controls and labels.
    Handle<GameObject> GameCanvas;

    static void reflect(TypeBuilder<OpenShopScript>& t);
    void onTriggerEnter(Collider& other) override;
    /// Opens the shop (also for a menu button).
    void OnShop();
    /// Closes the shop (the close button).
    void OffShop();
};

}  // namespace bf
