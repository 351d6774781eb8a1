#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/ObjectId.h"
#include "platform/sdk/AdSettings.h"
#include "platform/sdk/AttributionTypes.h"
#include "platform/sdk/SdkCallback.h"
#include "platform/sdk/SdkJournal.h"
#include "platform/sdk/SdkQueue.h"

namespace bf {

/// Stand-in for the install-attribution SDK. Initialising with a non-empty app key succeeds
/// (init code 0; an empty key gives code 101) after the init latency; the attribution result
/// (code from attribution_code) follows attribution_latency later. An address handed over with
/// handleSchemeUrl reaches the deep-link callback once the SDK is initialised. Impression
/// records are kept for the state dump. Results come later from update(); everything is
/// recorded ("[attribution] ...").
class AttributionSdk {
public:
    /// The initialisation code of an empty app key.
    static constexpr int kInitInvalidAppKey = 101;
    /// The deep-link code of an address that cannot be read.
    static constexpr int kDeepLinkInvalid = 1;

    /// settings: the simulation settings.
    explicit AttributionSdk(AdSettings settings = {}) : settings_(std::move(settings)) {}
    AttributionSdk(const AttributionSdk&) = delete;
    AttributionSdk& operator=(const AttributionSdk&) = delete;

    /// Replaces the simulation settings.
    void setSettings(const AdSettings& settings) { settings_ = settings; }
    /// Delivers every result due by this real run time.
    void update(double realTime);

    /// The light start-up before consent (records the key).
    void preInitialize(const std::string& appKey);
    /// Starts the SDK with the key and options; their callbacks follow.
    void initialize(const std::string& appKey, const AttributionStartupOptions& options);
    /// Whether an initialisation succeeded.
    bool isInitialized() const { return initialized_; }
    /// The options of the last initialize call.
    const std::optional<AttributionStartupOptions>& options() const { return options_; }
    /// Sets the deep-link completion handler: (code, data as JSON: url, scheme, host, path, params).
    void setDeepLinkCallback(std::function<void(int code, const nlohmann::json& data)> callback, ObjectId owner = {});
    /// Hands over the address the app was opened with (empty: none).
    void handleSchemeUrl(const std::string& url);
    /// Records a paid ad impression.
    void trackAdImpression(const AttributionAdImpression& impression);
    /// Every impression recorded, oldest first.
    const std::vector<AttributionAdImpression>& impressions() const { return impressions_; }
    /// The impressions as JSON objects (ad platform, mediation, ad id, type, eCPM, currency, ...).
    nlohmann::json impressionsJson() const;

    /// Every call and event.
    const SdkJournal& journal() const { return journal_; }

    /// The deep-link data of an address: {"url", "scheme", "host", "path", "params": {...}}, or
    /// nothing when it has no scheme.
    static std::optional<nlohmann::json> parseDeepLink(const std::string& url);

private:
    void deliverDeepLink();

    AdSettings settings_;
    SdkQueue queue_;
    SdkJournal journal_{"attribution"};
    std::optional<AttributionStartupOptions> options_;
    SdkCallback<int, nlohmann::json> deepLink_;
    std::vector<AttributionAdImpression> impressions_;
    std::string pendingUrl_;
    std::string preKey_;
    double now_ = 0.0;
    bool initialized_ = false;
};

}  // namespace bf
