#pragma once

namespace bf {

class AnalyticsSdk;
class AttributionSdk;
class ConsentSdk;
class MediationSdk;
class SecondAdSdk;

/// The SDK stand-ins together, as game code reaches them (Sdks::All()).
class SdkStandIns {
public:
    /// Interstitial and rewarded ads.
    virtual MediationSdk& mediation() = 0;
    /// Analytics events.
    virtual AnalyticsSdk& analytics() = 0;
    /// Banners and app-open ads.
    virtual SecondAdSdk& secondAds() = 0;
    /// User consent.
    virtual ConsentSdk& consent() = 0;
    /// Install attribution and ad-impression records.
    virtual AttributionSdk& attribution() = 0;

protected:
    ~SdkStandIns() = default;
};

}  // namespace bf
