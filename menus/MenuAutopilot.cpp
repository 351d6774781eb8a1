/*
 * Presses one button per stay in the menu: play stamps its first call, waits lookTime and latches
 * pressed_, and sceneUnloading clears both for the next visit.
 */
#include "menus/MenuAutopilot.h"

#include <nlohmann/json.hpp>

#include "menus/MainMenuManager.h"
#include "platform/engine/Engine.h"

namespace bf {

bool MenuAutopilot::applies() const { return MainMenuManager::Instance.get() != nullptr; }

void MenuAutopilot::sceneUnloading() {
    arrivedAt_ = -1.0;
    pressed_ = false;
}

void MenuAutopilot::dumpState(nlohmann::json& out) const { out = {{"presses", presses_}}; }

void MenuAutopilot::play(AutopilotInput& in) {
    const double now = Engine::get().time();
    if (arrivedAt_ < 0.0) arrivedAt_ = now;
    if (pressed_ || now - arrivedAt_ < lookTime) return;
    GameObject* button = Engine::get().findByPath(playButton, true);
    // pressed_ is still false here, so a button not yet shown is looked for again on the next
    // call.
    if (!button || !button->activeInHierarchy()) return;
    in.pressUi = playButton;
    pressed_ = true;
    ++presses_;
}

}  // namespace bf
