#pragma once
#include <string>
#include <vector>

namespace bf {

/// The player's consent status as the consent SDK reports it.
enum class ConsentStatus : int { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

/// A region forced for testing the consent flow.
enum class DebugGeography : int { Disabled = 0, Eea = 1, NotEea = 2 };

/// Development settings of a consent request.
struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    /// Hashed identifiers of the developers' test devices.
    std::vector<std::string> testDeviceHashedIds;
};

/// The parameters of a consent-information request.
struct ConsentRequestParameters {
    /// Whether the user is tagged as under the age of consent.
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings consentDebugSettings;
};

/// Why a consent step failed.
struct ConsentError {
    int errorCode = 0;
    std::string message;
    /// "Error code 2: Network error".
    std::string toString() const { return "Error code " + std::to_string(errorCode) + ": " + message; }
};

}  // namespace bf
