#pragma once
#include <string>
#include <vector>

#include "platform/engine/Reflect.h"

namespace bf {

class Button;
class Text;

/// One skin of the shop, listed in the scene; its place in the list is its skin number.
struct PlayerItem {
    /// The skin's tile in the list.
    Handle<Button> button;
    /// The skin's preview model, shown while the skin is highlighted.
    Handle<GameObject> player;
    /// Highlight frame, shown while the skin is highlighted.
    Handle<GameObject> selectedOutline;
    /// Tick mark, shown while the skin is the one worn.
    Handle<GameObject> tick;
    /// Lock icon, shown while the skin is not owned.
    Handle<GameObject> lockObj;
    /// Price in coins (the first skin is always free).
    int price = 0;
};

template <>
struct Codec<PlayerItem> {
    static void read(const nlohmann::json& j, PlayerItem& v, LoadContext& ctx);
    static nlohmann::json write(const PlayerItem& v, DumpContext& ctx);
    static void copy(PlayerItem& dst, const PlayerItem& src, CloneContext& ctx);
};

/// The skin shop: tapping a skin previews it (and wears it when owned), the buy button buys the
/// previewed skin when the stored coins allow and wears it. Ownership and the worn skin are stored
/// at once on every change; the coin labels of the menu and the hub follow.
class ShopPanelScript : public Behaviour {
    BF_COMPONENT(ShopPanelScript)
public:
    static inline Handle<ShopPanelScript> Instance;
    static constexpr const char* CoinsKey = "Coins";
    static constexpr const char* BoughtKeyPrefix = "PlayerBought_";
    static constexpr const char* SelectedKey = "SelectedPlayer";

    /// The skins in display order.
    std::vector<PlayerItem> playerItems;
    /// Buys the highlighted skin.
    Handle<Button> buyButton;
    /// The buy button's caption ("BUY:500").
    Handle<Text> buyPriceText;
    /// The skin the player wears.
    int selectedIndex = 0;
    /// The skin shown in the preview.
    int highlightedIndex = 0;
    /// The coin count as the shop last read or wrote it.
    int coins = 0;

    static void reflect(TypeBuilder<ShopPanelScript>& t);
    void awake() override;
    void start() override;

    /// Highlights (and wears, when owned) the stored selected skin.
    void ResetPlayer();
    /// A skin tile was tapped.
    void OnButtonClick(int index);
    /// The buy button was tapped.
    void BuyCurrent();
    /// Whether the skin is owned.
    bool IsBought(int index) const;
    /// Redraws locks, ticks, highlight, preview and the buy button; refreshes the coin labels.
    void UpdateUI();

    /// Purchases refused for want of coins.
    int refusedPurchases() const { return refused_; }

private:
    /// Too few coins: the buy button shakes and blushes red for a moment (no message, nothing
    /// changes), so a tap never goes unanswered.
    Routine ShakeBuyButton();

    int refused_ = 0;
    CoroutineHandle shake_;
};

}  // namespace bf
