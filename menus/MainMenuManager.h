#pragma once
#include <vector>

#include "platform/engine/Reflect.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"

namespace bf {

class Text;

/// The start menu: the coin count, the tab labels (the selected one dark, the others light),
/// buttons that load scenes by build index, the exit button; 3 seconds after it appears it asks
/// the ad manager for the bottom banner.
class MainMenuManager : public Behaviour {
    BF_COMPONENT(MainMenuManager)
public:
    /// The menu of the current scene.
    static inline Handle<MainMenuManager> Instance;

    /// The menu's rate-us panel (kept for the scene; the menu itself does nothing with it).
    Handle<GameObject> rateUsPanel;
    /// The tab labels ChangeColor recolours.
    std::vector<Handle<Text>> texts;
    /// Colour of the labels not selected.
    Color whiteColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// Colour of the selected label.
    Color blackColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// Shows the coin count.
    Handle<Text> Coins;
    /// Material of the coin icon; made opaque white when the menu appears.
    AssetRef<Material> CoinsMaterial;

    /// Lists the settings and the operations buttons and scheduled calls use.
    static void reflect(TypeBuilder<MainMenuManager>& t);
    /// Publishes the instance, schedules the banner, whitens the coin material.
    void awake() override;
    /// Shows the coins.
    void start() override;

    /// Re-reads the stored coins into the label.
    void UpdateCoin();
    /// Loads a scene by build index at once.
    void LoadSceneByIndex(int sceneIndex);
    /// Marks tab `index` as selected.
    void ChangeColor(int index);
    /// Quits the game.
    void ExitPanel();
    /// Asks the ad manager for the adaptive banner at the bottom.
    void AdOnStart();
};

}  // namespace bf
