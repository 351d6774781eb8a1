/*
 * On each frame with input available, picks the first pilot that applies and turns what its play()
 * fills in into axis overrides, a jump press and a UI press. The pilots live in pilots_ for the
 * whole run, and active_ only borrows one of them until the next choice or scene change.
 */
#include "app/Autopilot.h"

#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/sdk/Sdks.h"
#include "platform/ui/Ui.h"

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
    if (!Input::Available()) return;
    active_ = nullptr;
    for (auto& p : pilots_)
        if (p->applies()) {
            active_ = p.get();
            break;
        }
    if (!active_) {
        Input::ClearOverrideAxes();
        return;
    }
    // Under an ad or a dialog the player waits for it to go (the simulated viewer closes it).
    if (Sdks::OverlayActive()) {
        // Replaces the movement set on an earlier frame, which could otherwise carry on under the
        // overlay.
        Input::SetOverrideAxes({});
        return;
    }
    AutopilotInput in;
    active_->play(in);
    Input::SetOverrideAxes(in.move);
    if (in.jump) Input::PressButton("Jump");
    if (!in.pressUi.empty()) {
        std::string why;
        if (Ui::PressButton(in.pressUi, &why)) {
            ++uiPresses_;
        } else {
            // A refused press is counted and logged but does not stop the run; the pilot is asked
            // again next frame.
            ++uiPressFailures_;
            Log::warning("autopilot: cannot press " + in.pressUi + (why.empty() ? "" : ": " + why));
        }
    }
}

}  // namespace bf
