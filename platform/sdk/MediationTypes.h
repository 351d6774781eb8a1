#pragma once
#include <string>

namespace bf {

/// The two full-screen formats of the mediation SDK.
enum class AdFormat { Interstitial, Rewarded };

/// The format's name as the mediation SDK reports it ("INTER", "REWARDED").
inline const char* adFormatName(AdFormat f) { return f == AdFormat::Interstitial ? "INTER" : "REWARDED"; }

/// What the mediation SDK tells about an ad it loaded or showed.
struct MediationAdInfo {
    /// The ad unit the ad belongs to.
    std::string adUnitIdentifier;
    /// "INTER" or "REWARDED".
    std::string adFormat;
    /// The network that served the ad.
    std::string networkName;
    /// The placement given to the show call (empty when none).
    std::string placement;
    /// Revenue of the impression in currency units (USD).
    double revenue = 0.0;
    /// How exact the revenue is ("exact" for the stand-in).
    std::string revenuePrecision = "exact";
    /// The creative shown (a made-up identifier).
    std::string creativeIdentifier;
};

/// Error codes of the mediation stand-in.
enum class MediationErrorCode : int {
    /// No ad was available for the request.
    NoFill = 204,
    /// A simulated network or server failure.
    NetworkError = -1000,
    /// The device has no network connection.
    NoNetwork = -1009,
    /// The SDK was used before its initialisation finished.
    NotInitialized = -5601,
    /// Show was called with no ready ad.
    AdNotReady = -24,
    /// Show was called while another full-screen ad was up.
    FullscreenAdAlreadyShowing = -23,
    /// The ad failed to display.
    DisplayFailed = -4205,
};

/// Why a load or a show failed.
struct MediationError {
    MediationErrorCode code = MediationErrorCode::NoFill;
    std::string message;
};

/// The reward a rewarded ad grants.
struct MediationReward {
    std::string label;
    int amount = 0;
};

/// What the mediation SDK reports when its initialisation finishes.
struct MediationConfiguration {
    bool isSuccessfullyInitialized = true;
    /// The two-letter country the SDK thinks the device is in.
    std::string countryCode = "US";
};

}  // namespace bf
