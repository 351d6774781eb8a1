/*
 * Fills in attribution records from two ad sources, bringing both revenues to a price per thousand
 * impressions.
 */
#include "analytics/AdRevenueReport.h"

namespace bf {

AttributionAdImpression AdRevenueReport::mediation(const MediationAdInfo& info, int adType) {
    AttributionAdImpression r;
    r.adPlatform = info.networkName;
    r.mediationPlatform = "MAX";
    r.adId = info.adUnitIdentifier;
    r.adType = adType;
    // The revenue is for one impression: 0.002 becomes 2.0.
    r.ecpm = info.revenue * 1000.0;
    r.currency = "USD";
    r.rendered = true;
    return r;
}

AttributionAdImpression AdRevenueReport::secondSdk(const std::string& adId, const AdValue& value, int adType) {
    AttributionAdImpression r;
    r.adPlatform = "admob";
    r.mediationPlatform = "admob";
    r.adId = adId;
    r.adType = adType;
    // The division comes before the cast and drops the remainder: 2500 millionths give 2.0.
    r.ecpm = static_cast<double>(value.valueMicros / 1000);
    r.currency = value.currencyCode.empty() ? "USD" : value.currencyCode;
    r.rendered = true;
    return r;
}

}  // namespace bf
