#pragma once
#include <string>

#include "platform/sdk/AttributionTypes.h"
#include "platform/sdk/MediationTypes.h"
#include "platform/sdk/SecondAdTypes.h"

namespace bf {

/// The attribution SDK's record of one paid ad impression, for a mediation impression and for an
/// app-open impression of the second ad SDK. Pure construction; the ad manager sends them.
class AdRevenueReport {
public:
    /// A mediation impression: the serving network, "MAX", the reported ad unit, the kind, the
    /// revenue times 1000 as eCPM, "USD", rendered.
    static AttributionAdImpression mediation(const MediationAdInfo& info, int adType);
    /// A second-SDK impression: "admob" twice, the given ad id, the kind, the paid millionths
    /// divided by 1000 (whole division) as eCPM, the currency ("USD" when none), rendered.
    static AttributionAdImpression secondSdk(const std::string& adId, const AdValue& value, int adType);
};

}  // namespace bf
