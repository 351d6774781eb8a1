#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/ObjectId.h"

namespace bf {

class AnalyticsSdk;
class AttributionSdk;
class ConsentSdk;
class MediationSdk;
class SecondAdSdk;
class SdkStandIns;

/// The game's route to the SDK stand-ins of the live engine. Each returns nullptr when no SDK
/// service runs (a bare test scene), and every caller treats that as "no SDK".
struct Sdks {
    /// Interstitial and rewarded ads.
    static MediationSdk* Mediation();
    /// Banners and app-open ads.
    static SecondAdSdk* SecondAds();
    /// Analytics events.
    static AnalyticsSdk* Analytics();
    /// User consent.
    static ConsentSdk* Consent();
    /// Install attribution and ad-impression records.
    static AttributionSdk* Attribution();
    /// Every stand-in, or nullptr.
    static SdkStandIns* All();
    /// Whether a full-screen ad, the consent form or the mediation debugger is up (the game's own
    /// input waits meanwhile).
    static bool OverlayActive();
    /// Adds name: fn() to the dump's SDK state while the object with that id lives.
    static void SetGameState(const std::string& name, ObjectId owner, std::function<nlohmann::json()> fn);
    /// Drops every state reporter of that owner.
    static void ClearGameState(ObjectId owner);
};

}  // namespace bf
