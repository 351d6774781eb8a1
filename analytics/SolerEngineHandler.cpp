/*
 * Brings up the attribution SDK through a delayed InitSDK(), which fills in the options, installs
 * the callbacks and then makes the start-up calls. The callbacks capture a handle instead of a
 * bare pointer, so a result that arrives after the component is gone is dropped. The result
 * handlers only write to the log and change no state of the component.
 */
#include "analytics/SolerEngineHandler.h"

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/SdkStandIns.h"
#include "platform/sdk/Sdks.h"

namespace bf {

void SolerEngineHandler::reflect(TypeBuilder<SolerEngineHandler>& t) {
    t.field("AppKey", &SolerEngineHandler::AppKey).op("InitSDK", &SolerEngineHandler::InitSDK);
}
BF_REGISTER_COMPONENT(SolerEngineHandler)

void SolerEngineHandler::onEnable() { invoke("InitSDK", 2.0f); }

void SolerEngineHandler::InitSDK() {
    Log::info(std::string(kLogPrefix) + " init click");
    SdkStandIns* sdk = Sdks::All();
    // Without the SDK services this attempt ends here, and no retry is scheduled.
    if (!sdk) return;
    AttributionSdk& a = sdk->attribution();
    Handle<SolerEngineHandler> self(this);

    AttributionStartupOptions o;
    o.logEnabled = true;
    o.debugModel = false;
    o.gdprArea = false;
    o.coppaEnabled = false;
    o.kidsAppEnabled = false;
    o.enable2GReporting = false;
    o.adPersonalizationEnabled = false;
    o.adUserDataEnabled = false;
    o.attAuthorizationWaitingInterval = 120;
    o.deferredDeepLinkEnabled = false;
    o.miniGameAnonymousOpenId = "anonymous_openid";
    o.miniGameUnionId = "unionid";
    o.miniGameOpenId = "openid";
    o.partnerReportingEnabled = true;
    o.partnerInitEnabled = true;
    o.partnerActionSetId = 1234567;
    o.attributionCallback = [self](int code, const AttributionData& data) {
        if (SolerEngineHandler* h = self.get()) h->attributionCallback(code, data);
    };
    o.initSuccessCallback = [self](int code) {
        if (SolerEngineHandler* h = self.get()) h->initSuccessCallback(code);
    };
    o.callbackOwner = gameObject()->id();

    // Installed before the launch address is handed over below, so that the receiver is already in
    // place when the SDK gets a link to handle.
    a.setDeepLinkCallback(
        [self](int code, const nlohmann::json& data) {
            if (SolerEngineHandler* h = self.get()) h->deeplinkCallback(code, data);
        },
        gameObject()->id());
    Device* d = Engine::get().system<Device>();
    // Without a Device system the call is still made, with an empty address.
    a.handleSchemeUrl(d ? d->launchAddress() : std::string());
    a.preInitialize(AppKey);
    a.initialize(AppKey, o);
}

void SolerEngineHandler::deeplinkCallback(int code, const nlohmann::json& data) {
    Log::info(std::string(kLogPrefix) + std::to_string(code) + " " + data.dump());
}

void SolerEngineHandler::attributionCallback(int code, const AttributionData& attribution) {
    Log::info(std::string(kLogPrefix) + " errorCode : " + std::to_string(code));
    // Only code 0 counts as success; for any other the code is logged and the data is left unread.
    if (code != 0) return;
    for (const auto& [key, value] : attribution)
        Log::info(std::string(kLogPrefix) + " attribution : [" + key + ", " + value + "]");
}

void SolerEngineHandler::initSuccessCallback(int code) {
    Log::info(std::string(kLogPrefix) + "initSuccessCallback  code : " + std::to_string(code));
}

}  // namespace bf
