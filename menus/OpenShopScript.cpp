/*
 * Switches the scene between play and shop by toggling five objects, with OnShop and OffShop
 * setting each of them to opposite states. Whether the shop is open is read from the panel's own
 * active state, so there is no separate flag to keep in step.
 */
#include "menus/OpenShopScript.h"

#include "menus/ShopPanelScript.h"
#include "platform/physics/Collider.h"

namespace bf {

void OpenShopScript::reflect(TypeBuilder<OpenShopScript>& t) {
    t.field("ShopPanel", &OpenShopScript::ShopPanel)
        .field("PlayerCamera", &OpenShopScript::PlayerCamera)
        .field("ShopCamera", &OpenShopScript::ShopCamera)
        .field("PlayerController", &OpenShopScript::PlayerController)
        .field("GameCanvas", &OpenShopScript::GameCanvas)
        .op<&OpenShopScript::OnShop>("OnShop")
        .op<&OpenShopScript::OffShop>("OffShop");
}
BF_REGISTER_COMPONENT(OpenShopScript)

namespace {
void setActive(const Handle<GameObject>& h, bool on) {
    if (GameObject* g = h.get()) g->setActive(on);
}
}  // namespace

void OpenShopScript::onTriggerEnter(Collider& other) {
    if (!other.gameObject()->compareTag("Player")) return;
    OnShop();
}

void OpenShopScript::OnShop() {
    // A repeated trigger or button press while the panel is visible ends here, so the current
    // preview isn't reset.
    if (GameObject* p = ShopPanel.get(); p && p->activeInHierarchy()) return;
    setActive(GameCanvas, false);
    setActive(ShopPanel, true);
    setActive(PlayerCamera, false);
    setActive(PlayerController, false);
    setActive(ShopCamera, true);
    // Drops a locked skin left in the preview last time and highlights the stored one again.
    if (ShopPanelScript* s = ShopPanelScript::Instance.get()) s->ResetPlayer();
}

void OpenShopScript::OffShop() {
    setActive(ShopPanel, false);
    setActive(PlayerCamera, true);
    setActive(PlayerController, true);
    setActive(ShopCamera, false);
    setActive(GameCanvas, true);
}

}  // namespace bf
