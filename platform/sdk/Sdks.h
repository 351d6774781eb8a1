#pragma once

namespace bf {

class AnalyticsSdk;
class AttributionSdk;
class ConsentSdk;
class MediationSdk;
class SecondAdSdk;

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
};

}  // namespace bf
