#include "app/Autopilot.h"

#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/sdk/SdkSystem.h"
#include "platform/ui/UiSystem.h"

namespace bf {

Autopilot::Autopilot() : pilots_(makeSceneAutopilots()) {}

void Autopilot::sceneUnloading() {
    for (auto& p : pilots_) p->sceneUnloading();
    active_ = nullptr;
}

void Autopilot::dumpState(nlohmann::json& out) {
    nlohmann::json pilots = nlohmann::json::object();
    for (const auto& p : pilots_) {
        nlohmann::json one = nlohmann::json::object();
        p->dumpState(one);
        pilots[p->name()] = one;
    }
    out["autopilot"] = {{"active", active_ ? active_->name() : ""},
                        {"uiPresses", uiPresses_},
                        {"uiPressFailures", uiPressFailures_},
                        {"pilots", pilots}};
}

void Autopilot::frameStart() {
    InputSystem* input = InputSystem::current();
    if (!input) return;
    active_ = nullptr;
    for (auto& p : pilots_)
        if (p->applies()) {
            active_ = p.get();
            break;
        }
    if (!active_) {
        input->clearOverrideAxes();
        return;
    }
    // Under an ad or a dialog the player waits for it to go (the simulated viewer closes it).
    if (SdkSystem* sdk = SdkSystem::current(); sdk && sdk->overlayActive()) {
        input->setOverrideAxes({});
        return;
    }
    AutopilotInput in;
    active_->play(in);
    input->setOverrideAxes(in.move);
    if (in.jump) input->pressButton("Jump");
    if (!in.pressUi.empty()) {
        std::string why;
        UiSystem* ui = UiSystem::current();
        if (ui && ui->pressButton(in.pressUi, &why)) {
            ++uiPresses_;
        } else {
            ++uiPressFailures_;
            Log::warning("autopilot: cannot press " + in.pressUi + (why.empty() ? "" : ": " + why));
        }
    }
}

}  // namespace bf
