#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/engine/ObjectId.h"

namespace bf {

/// The attribution data handed to the attribution callback: key and value pairs.
using AttributionData = std::map<std::string, std::string>;

/// Start-up options of the attribution SDK.
struct AttributionStartupOptions {
    bool logEnabled = false;
    bool debugModel = false;
    /// Regional privacy switches.
    bool gdprArea = false;
    bool coppaEnabled = false;
    bool kidsAppEnabled = false;
    /// Reporting over 2G networks.
    bool enable2GReporting = false;
    bool adPersonalizationEnabled = false;
    bool adUserDataEnabled = false;
    /// Seconds to wait for the tracking authorisation.
    int attAuthorizationWaitingInterval = 0;
    /// Social app identifier, custom device identifier, custom reporting domain (empty: none).
    std::string fbAppId;
    std::string customDeviceId;
    std::string customDomain;
    bool deferredDeepLinkEnabled = false;
    /// The mini-game identity fields.
    std::string miniGameAnonymousOpenId;
    std::string miniGameUnionId;
    std::string miniGameOpenId;
    /// Partner-advertising reporting and partner initialisation.
    bool partnerReportingEnabled = false;
    bool partnerInitEnabled = false;
    int64_t partnerActionSetId = 0;
    std::string partnerSecretKey;
    std::string partnerAppId;
    /// Result callbacks: the attribution result (code 0: success) and the initialisation result.
    std::function<void(int code, const AttributionData& attribution)> attributionCallback;
    std::function<void(int code)> initSuccessCallback;
    /// The callbacks are dropped once this object is destroyed (invalid: never dropped).
    ObjectId callbackOwner;
};

/// One paid ad impression reported to the attribution SDK.
struct AttributionAdImpression {
    std::string adPlatform;
    std::string mediationPlatform;
    std::optional<std::string> adAppId;
    std::string adId;
    int adType = 0;
    double ecpm = 0.0;
    std::string currency;
    bool rendered = true;
    std::optional<std::map<std::string, std::string>> customProperties;
};

}  // namespace bf
