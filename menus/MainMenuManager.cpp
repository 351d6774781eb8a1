/*
 * Runs the start menu: awake publishes the instance, schedules the banner request and resets the
 * coin material, and start fills the coin label. The other operations wait to be called, by
 * buttons or the scheduler, through the names registered in reflect. The coin count stays in
 * PlayerPrefs, so UpdateCoin has to run again after the stored value changes.
 */
#include "menus/MainMenuManager.h"

#include <string>

#include "ads/AdsManger1.h"
#include "core/PrefsKeys.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Text.h"

namespace bf {

namespace {
// Position code of the bottom of the screen for banners.
constexpr int kBannerBottom = 1;
}  // namespace

void MainMenuManager::reflect(TypeBuilder<MainMenuManager>& t) {
    t.field("rateUsPanel", &MainMenuManager::rateUsPanel)
        .field("texts", &MainMenuManager::texts)
        .field("whiteColor", &MainMenuManager::whiteColor)
        .field("blackColor", &MainMenuManager::blackColor)
        .field("Coins", &MainMenuManager::Coins)
        .field("CoinsMaterial", &MainMenuManager::CoinsMaterial)
        .op("UpdateCoin", &MainMenuManager::UpdateCoin)
        .op("LoadSceneByIndex", &MainMenuManager::LoadSceneByIndex)
        .op("ChangeColor", &MainMenuManager::ChangeColor)
        .op("ExitPanel", &MainMenuManager::ExitPanel)
        .op("AdOnStart", &MainMenuManager::AdOnStart);
}
BF_REGISTER_COMPONENT(MainMenuManager)

void MainMenuManager::awake() {
    Instance = Handle<MainMenuManager>(this);
    // The string must match the operation name registered in reflect; renaming one means renaming
    // the other.
    invoke("AdOnStart", 3.0f);
    if (Material* m = CoinsMaterial.get()) m->setColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void MainMenuManager::start() { UpdateCoin(); }

void MainMenuManager::UpdateCoin() {
    if (Text* t = Coins.get())
        t->setText(std::to_string(PlayerPrefs::GetInt(PrefsKeys::Coins, 0)));
    else
        Log::once(this, "Coins", LogLevel::Warning, "Coins Text not assigned!");
}

void MainMenuManager::LoadSceneByIndex(int sceneIndex) { Engine::get().loadScene(sceneIndex); }

void MainMenuManager::ChangeColor(int index) {
    if (texts.empty()) {
        Log::error("Text list is empty or not assigned");
        return;
    }
    // Without this check an index out of range would match no label and the loop would turn them
    // all to whiteColor.
    if (index < 0 || index >= static_cast<int>(texts.size())) {
        Log::error(Format::of("Invalid index {0}", index));
        return;
    }
    // Recolours the whole list, so the previous selection need not be remembered: with three
    // labels and index 1, label 1 gets blackColor while 0 and 2 get whiteColor.
    for (size_t i = 0; i < texts.size(); ++i) {
        Text* t = texts[i].get();
        // An unassigned entry is logged and skipped, so the labels after it still get their
        // colour.
        if (!t) {
            Log::error(Format::of("Text at index {0} is not assigned", static_cast<int>(i)));
            continue;
        }
        const bool selected = static_cast<int>(i) == index;
        t->color = selected ? blackColor : whiteColor;
        Log::info(Format::of("Text at index {0} set to {1}", static_cast<int>(i), selected ? "Black" : "White"));
    }
}

void MainMenuManager::ExitPanel() {
    // The engine is asked to quit whether or not a Device system exists.
    if (Device* d = Engine::get().system<Device>()) d->requestQuit();
    Engine::get().requestQuit();
}

void MainMenuManager::AdOnStart() {
    // If no ad manager exists when the delay ends, the request is dropped and not tried again
    // here.
    if (AdsManger1* ads = AdsManger1::Instance.get()) ads->ShowAdaptiveBanner(kBannerBottom);
}

}  // namespace bf
