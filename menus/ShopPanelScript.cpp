/*
 * Runs the skin shop on two indices: highlightedIndex is the skin previewed and selectedIndex the
 * one worn, and they differ while a locked skin is previewed. Coins, ownership and the worn skin
 * are kept in PlayerPrefs, and the coins field is a copy that is read again before a purchase.
 * Taps and purchases change the indices and preferences first and then call UpdateUI, which
 * redraws the shop from them and has the menu, the player selector and the lobby update too. The
 * Codec functions load, save and clone one entry of the skin list.
 */
#include "menus/ShopPanelScript.h"

#include "core/PlayerSelector.h"
#include "core/SoundManager.h"
#include "menus/GameManagerLobby.h"
#include "menus/MainMenuManager.h"
#include "platform/engine/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace bf {

// Only keys that are present are read, so a missing one leaves what v already holds, such as the
// default price of 0. An unknown key is reported and reading goes on with the next.
void Codec<PlayerItem>::read(const nlohmann::json& j, PlayerItem& v, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.error("expected a skin {\"button\": ..., \"player\": ..., \"price\": ...}");
        return;
    }
    for (const auto& [key, value] : j.items()) {
        // The key stays on the context's path while its value is read, so an error can be tied to
        // the field. Each push needs the pop below.
        ctx.push("." + key);
        if (key == "button") Codec<Handle<Button>>::read(value, v.button, ctx);
        else if (key == "player") Codec<Handle<GameObject>>::read(value, v.player, ctx);
        else if (key == "selectedOutline") Codec<Handle<GameObject>>::read(value, v.selectedOutline, ctx);
        else if (key == "tick") Codec<Handle<GameObject>>::read(value, v.tick, ctx);
        else if (key == "lockObj") Codec<Handle<GameObject>>::read(value, v.lockObj, ctx);
        else if (key == "price") Codec<int>::read(value, v.price, ctx);
        else ctx.error("a skin has no field \"" + key + "\"");
        ctx.pop();
    }
}

nlohmann::json Codec<PlayerItem>::write(const PlayerItem& v, DumpContext& ctx) {
    return {{"button", Codec<Handle<Button>>::write(v.button, ctx)},
            {"player", Codec<Handle<GameObject>>::write(v.player, ctx)},
            {"selectedOutline", Codec<Handle<GameObject>>::write(v.selectedOutline, ctx)},
            {"tick", Codec<Handle<GameObject>>::write(v.tick, ctx)},
            {"lockObj", Codec<Handle<GameObject>>::write(v.lockObj, ctx)},
            {"price", v.price}};
}

// The handles go through their codecs, which receive the clone context, while the price is plain
// data and is assigned. A new field of PlayerItem has to be added here as well as in read and
// write.
void Codec<PlayerItem>::copy(PlayerItem& dst, const PlayerItem& src, CloneContext& ctx) {
    Codec<Handle<Button>>::copy(dst.button, src.button, ctx);
    Codec<Handle<GameObject>>::copy(dst.player, src.player, ctx);
    Codec<Handle<GameObject>>::copy(dst.selectedOutline, src.selectedOutline, ctx);
    Codec<Handle<GameObject>>::copy(dst.tick, src.tick, ctx);
    Codec<Handle<GameObject>>::copy(dst.lockObj, src.lockObj, ctx);
    dst.price = src.price;
}

void ShopPanelScript::reflect(TypeBuilder<ShopPanelScript>& t) {
    t.field("playerItems", &ShopPanelScript::playerItems)
        .field("buyButton", &ShopPanelScript::buyButton)
        .field("buyPriceText", &ShopPanelScript::buyPriceText)
        .field("selectedIndex", &ShopPanelScript::selectedIndex)
        .field("highlightedIndex", &ShopPanelScript::highlightedIndex)
        .field("coins", &ShopPanelScript::coins)
        .op("ResetPlayer", &ShopPanelScript::ResetPlayer)
        .op("OnButtonClick", &ShopPanelScript::OnButtonClick)
        .op("BuyCurrent", &ShopPanelScript::BuyCurrent)
        .op("UpdateUI", &ShopPanelScript::UpdateUI);
}
BF_REGISTER_COMPONENT(ShopPanelScript)

namespace {
// Leaves an object alone when it already has the wanted state, since UpdateUI calls this four
// times per skin on every redraw. It compares the object's own switch, so an inactive parent makes
// no difference.
void show(const Handle<GameObject>& h, bool on) {
    if (GameObject* g = h.get())
        if (g->activeSelf() != on) g->setActive(on);
}
void refreshMenuCoins() {
    if (MainMenuManager* m = MainMenuManager::Instance.get()) m->UpdateCoin();
}
}  // namespace

void ShopPanelScript::awake() { Instance = Handle<ShopPanelScript>(this); }

void ShopPanelScript::start() {
    refreshMenuCoins();
    coins = PlayerPrefs::GetInt(CoinsKey, 0);
    selectedIndex = highlightedIndex = PlayerPrefs::GetInt(SelectedKey, 0);
    Handle<Component> self(this);
    for (size_t i = 0; i < playerItems.size(); ++i) {
        // Each callback captures its own copy of the index, so a tile keeps its number after the
        // loop has moved on.
        const int index = static_cast<int>(i);
        if (Button* b = playerItems[i].button.get()) {
            Handle<ShopPanelScript> me(this);
            b->addListener([me, index] {
                if (ShopPanelScript* s = me.get()) s->OnButtonClick(index);
            }, self);
        }
        // Skin 0 is marked as bought and made free on every start, whatever price the scene gives
        // it. It is also the skin that SelectedKey falls back to, so a new player begins with one
        // that is owned.
        if (i == 0) {
            PlayerPrefs::SetInt(std::string(BoughtKeyPrefix) + "0", 1);
            playerItems[0].price = 0;
        }
    }
    if (Button* b = buyButton.get()) {
        Handle<ShopPanelScript> me(this);
        b->addListener([me] {
            if (ShopPanelScript* s = me.get()) s->BuyCurrent();
        }, self);
        b->gameObject()->setActive(false);
    }
    UpdateUI();
}

bool ShopPanelScript::IsBought(int index) const {
    return PlayerPrefs::GetInt(std::string(BoughtKeyPrefix) + std::to_string(index), 0) == 1;
}

void ShopPanelScript::UpdateUI() {
    refreshMenuCoins();
    // OnButtonClick stores its index unchecked, so one outside the list can arrive here. The buy
    // button is then hidden and no skin shows a frame or a preview.
    const bool valid = highlightedIndex >= 0 && highlightedIndex < static_cast<int>(playerItems.size());
    if (Button* b = buyButton.get()) {
        if (valid && !IsBought(highlightedIndex)) {
            b->gameObject()->setActive(true);
            if (Text* t = buyPriceText.get())
                t->text = "BUY:" + std::to_string(playerItems[static_cast<size_t>(highlightedIndex)].price);
        } else {
            b->gameObject()->setActive(false);
        }
    }
    // With skin 1 worn and locked skin 3 tapped, tile 1 has the tick, while tile 3 has the lock,
    // the frame and the preview.
    for (size_t i = 0; i < playerItems.size(); ++i) {
        const int index = static_cast<int>(i);
        const PlayerItem& item = playerItems[i];
        show(item.lockObj, !IsBought(index));
        show(item.tick, index == selectedIndex);
        show(item.selectedOutline, index == highlightedIndex);
        show(item.player, index == highlightedIndex);
    }
    if (PlayerSelector* p = PlayerSelector::Instance()) p->UpdatePlayer();
    if (GameManagerLobby* l = GameManagerLobby::Instance.get()) l->UpdateCoins();
}

Routine ShopPanelScript::ShakeBuyButton() {
    Button* b = buyButton.get();
    if (!b) co_return;
    Handle<RectTransform> rect(b->gameObject()->getComponent<RectTransform>());
    Handle<Image> image(b->gameObject()->getComponent<Image>());
    if (!rect.get()) co_return;
    const Vector2 home = rect.get()->anchoredPosition;
    // The image is optional: without one the button shakes but keeps its colour.
    const Color colour = image.get() ? image.get()->color : Color::white();
    const Color red(0.93f, 0.17f, 0.17f, colour.a);
    // The sine makes about three swings in 0.4 s, and their size fades in a straight line: 12 at
    // the start, 6 at t = 0.2 and 0 at the end. Unscaled time keeps it moving at time scale 0.
    for (float t = 0.0f; t < 0.4f; t += Engine::get().unscaledDeltaTime()) {
        if (RectTransform* r = rect.get()) r->anchoredPosition = home + Vector2(12.0f * std::sin(t * 50.0f) * (1.0f - t / 0.4f), 0);
        if (Image* i = image.get()) i->color = red;
        co_await WaitForNextFrame{};
    }
    if (RectTransform* r = rect.get()) r->anchoredPosition = home;
    if (Image* i = image.get()) i->color = colour;
}

// Takes the same path as a tap, so UpdateUI follows. With nothing stored it picks skin 0.
void ShopPanelScript::ResetPlayer() { OnButtonClick(PlayerPrefs::GetInt(SelectedKey, 0)); }

void ShopPanelScript::OnButtonClick(int index) {
    highlightedIndex = index;
    // A locked skin only moves the highlight; the worn skin and its stored key stay as they are
    // until it is bought.
    if (IsBought(index)) {
        selectedIndex = index;
        PlayerPrefs::SetInt(SelectedKey, index);
    }
    UpdateUI();
}

void ShopPanelScript::BuyCurrent() {
    const int index = highlightedIndex;
    // BuyCurrent is also a named operation, so it doesn't rely on the buy button being hidden: an
    // owned skin is never charged for again.
    if (index < 0 || index >= static_cast<int>(playerItems.size()) || IsBought(index)) return;
    // The stored count may have changed since start, so the price is compared with a fresh value.
    coins = PlayerPrefs::GetInt(CoinsKey, 0);
    const int price = playerItems[static_cast<size_t>(index)].price;
    // An exact match is enough: 500 coins buy a skin priced 500 and leave 0, while 499 are refused
    // and nothing is spent.
    if (coins < price) {
        ++refused_;
        Log::info("Not enough coins: " + std::to_string(coins) + " of " + std::to_string(price));
        // Stops a shake still running from an earlier tap, so two of them don't move the button at
        // once.
        stopCoroutine(shake_);
        shake_ = startCoroutine(ShakeBuyButton());
        return;
    }
    coins -= price;
    PlayerPrefs::SetInt(CoinsKey, coins);
    PlayerPrefs::SetInt(std::string(BoughtKeyPrefix) + std::to_string(index), 1);
    selectedIndex = index;
    PlayerPrefs::SetInt(SelectedKey, index);
    UpdateUI();
}

}  // namespace bf
