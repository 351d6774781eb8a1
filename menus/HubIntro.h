#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

class Animation;
class ThirdPersonInput;

/// The hub's opening camera sweep, on the intro camera's object (beside the CamAnioff that brings
/// the on-screen controls back). While the sweep runs the player's input is off; it comes back when
/// the intro camera switches itself off at the end of its clip. The sweep plays on the first
/// arrival in the hub of a launch; a later arrival (back from a round) skips it at once, unless
/// everyArrival is set: the clip stops and the intro camera switches off, which hands over to the
/// controls exactly as the end of the sweep does.
class HubIntro : public Behaviour {
    BF_COMPONENT(HubIntro)
public:
    /// The clip player of the sweep (stopped when the sweep is skipped).
    Handle<Animation> intro;
    /// The player's input, switched off while the sweep runs.
    Handle<ThirdPersonInput> playerInput;
    /// Whether the sweep plays on every arrival rather than only on the first of a launch.
    bool everyArrival = false;

    /// Lists the settings.
    static void reflect(TypeBuilder<HubIntro>& t);
    /// Whether the sweep is playing (the player's input is held off).
    bool running() const { return running_; }

    /// Starts the sweep (taking the player's input away), or skips it on a later arrival.
    void onEnable() override;
    /// The sweep has ended: the player's input comes back.
    void onDisable() override;

private:
    bool running_ = false;
};

}  // namespace bf
