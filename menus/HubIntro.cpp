#include "menus/HubIntro.h"

#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/packages/ThirdPersonInput.h"

namespace bf {

namespace {
// What the hub remembers for the rest of a launch (it lives with the engine, not with a scene).
struct HubArrivals {
    bool introPlayed = false;
};
}  // namespace

void HubIntro::reflect(TypeBuilder<HubIntro>& t) {
    t.field("intro", &HubIntro::intro)
        .field("playerInput", &HubIntro::playerInput)
        .field("everyArrival", &HubIntro::everyArrival);
}
BF_REGISTER_COMPONENT(HubIntro)

void HubIntro::onEnable() {
    HubArrivals& arrivals = Engine::get().registry<HubArrivals>();
    if (arrivals.introPlayed && !everyArrival) {
        // Back in the hub: straight to the controls.
        if (Animation* a = intro.get()) a->stop();
        Log::info("Hub intro skipped");
        gameObject()->setActive(false);
        return;
    }
    arrivals.introPlayed = true;
    running_ = true;
    if (ThirdPersonInput* in = playerInput.get()) in->setEnabled(false);
    Log::info("Hub intro started");
}

void HubIntro::onDisable() {
    if (!running_) return;
    running_ = false;
    if (ThirdPersonInput* in = playerInput.get()) in->setEnabled(true);
    Log::info("Hub intro ended");
}

}  // namespace bf
