#include "menus/MenuAutopilot.h"

#include <nlohmann/json.hpp>

#include "menus/DailyRewardPanel.h"
#include "menus/MainMenuManager.h"
#include "platform/ui/Button.h"
#include "platform/engine/Engine.h"

namespace bf {

bool MenuAutopilot::applies() const { return MainMenuManager::Instance.get() != nullptr; }

void MenuAutopilot::sceneUnloading() {
    arrivedAt_ = -1.0;
    lastPanelPress_ = -1.0;
    pressed_ = false;
}

void MenuAutopilot::dumpState(nlohmann::json& out) const { out = {{"presses", presses_}, {"dailyClaims", claims_}}; }

bool MenuAutopilot::takeDailyReward(AutopilotInput& in) {
    DailyRewardPanel* daily = Engine::get().findObjectOfType<DailyRewardPanel>();
    GameObject* panel = daily ? daily->rewardPanel.get() : nullptr;
    if (!panel || !panel->activeInHierarchy()) return false;
    Button* claim = daily->claimButton.get();
    if (claim && claim->canPress()) {
        in.pressUi = claim->gameObject()->path();
        ++claims_;
        return true;
    }
    if (Transform* close = panel->transform()->find("Card/CloseButton")) {
        in.pressUi = close->gameObject()->path();
        return true;
    }
    return false;
}

void MenuAutopilot::play(AutopilotInput& in) {
    const double now = Engine::get().time();
    if (arrivedAt_ < 0.0) arrivedAt_ = now;
    if (pressed_ || now - arrivedAt_ < lookTime) return;
    // The day's reward first, as a player would, then on into the hub.
    if (now - lastPanelPress_ >= 0.3 && takeDailyReward(in)) {
        lastPanelPress_ = now;
        return;
    }
    if (now - lastPanelPress_ < 0.3) return;
    GameObject* button = Engine::get().findByPath(playButton, true);
    if (!button || !button->activeInHierarchy()) return;
    in.pressUi = playButton;
    pressed_ = true;
    ++presses_;
}

}  // namespace bf
