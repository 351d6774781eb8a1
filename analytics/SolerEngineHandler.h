#pragma once
#include <string>

#include "platform/engine/Reflect.h"
#include "platform/sdk/AttributionTypes.h"

namespace bf {

/// Starts the install-attribution SDK two seconds after it is enabled, hands it the address the
/// game was opened with, and logs the attribution, deep-link and start-up results it receives.
class SolerEngineHandler : public Behaviour {
    BF_COMPONENT(SolerEngineHandler)
public:
    /// The attribution SDK's key for this app (a per-build setting).
    std::string AppKey;
    /// Every log line of this component begins with it.
    static constexpr const char* kLogPrefix = "BrinkfallAttribution: ";

    static void reflect(TypeBuilder<SolerEngineHandler>& t);
    /// Schedules InitSDK after 2 seconds.
    void onEnable() override;
    /// Starts the attribution SDK with the key and the start-up options.
    void InitSDK();

    /// The SDK's results.
    void deeplinkCallback(int code, const nlohmann::json& data);
    void attributionCallback(int code, const AttributionData& attribution);
    void initSuccessCallback(int code);
};

}  // namespace bf
