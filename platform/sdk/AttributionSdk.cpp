/*
 * Simulates install attribution by queueing results that update() delivers once their time has
 * come. initialize posts the init result, which on success delivers a waiting deep link and then
 * posts the attribution result. Deep links pass through one pending slot, pendingUrl_, filled by
 * handleSchemeUrl and emptied by deliverDeepLink. Calls and events go to the journal, and
 * callbacks run after their event is journalled.
 */
#include "platform/sdk/AttributionSdk.h"

#include <utility>

namespace bf {

namespace {
using nlohmann::json;
}  // namespace

void AttributionSdk::update(double realTime) {
    // Set before delivering, because jobs run by the queue compute their own due times from now_.
    now_ = realTime;
    queue_.deliver(realTime);
}

void AttributionSdk::preInitialize(const std::string& appKey) {
    journal_.call("preInitialize", json::array({appKey}));
    preKey_ = appKey;
}

void AttributionSdk::initialize(const std::string& appKey, const AttributionStartupOptions& o) {
    journal_.call("initialize",
                  json::array({appKey, json{{"logEnabled", o.logEnabled},
                                            {"debugModel", o.debugModel},
                                            {"gdprArea", o.gdprArea},
                                            {"coppaEnabled", o.coppaEnabled},
                                            {"kidsAppEnabled", o.kidsAppEnabled},
                                            {"enable2GReporting", o.enable2GReporting},
                                            {"adPersonalizationEnabled", o.adPersonalizationEnabled},
                                            {"adUserDataEnabled", o.adUserDataEnabled},
                                            {"attAuthorizationWaitingInterval", o.attAuthorizationWaitingInterval},
                                            {"deferredDeepLinkEnabled", o.deferredDeepLinkEnabled},
                                            {"partnerReportingEnabled", o.partnerReportingEnabled},
                                            {"partnerInitEnabled", o.partnerInitEnabled},
                                            {"partnerActionSetId", o.partnerActionSetId}}}));
    options_ = o;
    // The callbacks are copied into the queued job, so a later initialize that replaces options_
    // does not change what this one reports.
    SdkCallback<int> initDone(o.initSuccessCallback, o.callbackOwner);
    SdkCallback<int, AttributionData> attribution(o.attributionCallback, o.callbackOwner);
    const int code = appKey.empty() ? kInitInvalidAppKey : 0;
    // An empty key takes the same path and wait, but reports 101 and stops there: no deep link, no
    // attribution result.
    queue_.post(now_ + settings_.initLatency, [this, initDone, attribution, code] {
        journal_.event("initSuccess", json::array({code}));
        // Set before the callback, so code inside it already sees isInitialized() as true.
        if (code == 0) initialized_ = true;
        initDone(code);
        if (code != 0) return;
        if (!pendingUrl_.empty()) deliverDeepLink();
        // Counted from the update that delivered the init result, not from its due time. With
        // latencies 0.25 and 1.0, an initialize at 2.0 is due at 2.25; if update runs at 2.3,
        // attribution is due at 3.3.
        queue_.post(now_ + settings_.attributionLatency, [this, attribution] {
            // Read at delivery, so settings replaced during the wait still count.
            const int c = settings_.attributionCode;
            AttributionData data;
            if (c == 0) data = {{"attribution_type", "organic"}, {"channel_id", "-1"}, {"channel_name", "organic"}};
            journal_.event("attribution", json::array({c, data}));
            attribution(c, data);
        });
    });
}

void AttributionSdk::setDeepLinkCallback(std::function<void(int, const json&)> callback, ObjectId owner) {
    journal_.call("setDeepLinkCallback");
    deepLink_ = SdkCallback<int, json>(std::move(callback), owner);
}

void AttributionSdk::handleSchemeUrl(const std::string& url) {
    journal_.call("handleSchemeUrl", json::array({url}));
    if (url.empty()) return;
    // A newer address replaces one not yet delivered. Before initialisation it simply waits here
    // for the init job to pick it up.
    pendingUrl_ = url;
    if (initialized_) queue_.post(now_, [this] { deliverDeepLink(); });
}

void AttributionSdk::deliverDeepLink() {
    // Two addresses in quick succession post two jobs: the first delivers the newer address and
    // the second finds the slot empty.
    if (pendingUrl_.empty()) return;
    const std::string url = std::move(pendingUrl_);
    // A moved-from string has unspecified content, so clear() is what makes the emptiness tests
    // reliable. Doing it before the callback keeps an address handed over from inside that
    // callback.
    pendingUrl_.clear();
    auto data = parseDeepLink(url);
    const int code = data ? 0 : kDeepLinkInvalid;
    const json payload = data ? *data : json{{"url", url}};
    journal_.event("deepLink", json::array({code, payload}));
    deepLink_(code, payload);
}

void AttributionSdk::trackAdImpression(const AttributionAdImpression& i) {
    // Absent optional values are written as null, which keeps every argument at its fixed position
    // in the journal entry.
    json custom = nullptr;
    if (i.customProperties) custom = *i.customProperties;
    journal_.call("trackAdImpression",
                  json::array({i.adPlatform, i.mediationPlatform, i.adAppId ? json(*i.adAppId) : json(nullptr), i.adId,
                               i.adType, i.ecpm, i.currency, i.rendered, custom}));
    impressions_.push_back(i);
}

// Leaves out customProperties, which appear only in the journal entry of the call.
json AttributionSdk::impressionsJson() const {
    json out = json::array();
    for (const auto& i : impressions_)
        out.push_back({{"adPlatform", i.adPlatform}, {"mediationPlatform", i.mediationPlatform},
                       {"adAppId", i.adAppId ? json(*i.adAppId) : json(nullptr)}, {"adId", i.adId},
                       {"adType", i.adType}, {"ecpm", i.ecpm}, {"currency", i.currency}, {"rendered", i.rendered}});
    return out;
}

std::optional<json> AttributionSdk::parseDeepLink(const std::string& url) {
    const size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    json d;
    d["url"] = url;
    d["scheme"] = url.substr(0, colon);
    std::string rest = url.substr(colon + 3);
    std::string query;
    // The fragment goes first, so a '?' behind the '#' is not taken for a query.
    if (size_t hash = rest.find('#'); hash != std::string::npos) rest.resize(hash);
    if (size_t q = rest.find('?'); q != std::string::npos) {
        query = rest.substr(q + 1);
        rest.resize(q);
    }
    // Without a slash the whole rest is the host and the path is empty.
    const size_t slash = rest.find('/');
    d["host"] = rest.substr(0, slash);
    d["path"] = slash == std::string::npos ? "" : rest.substr(slash);
    json params = json::object();
    size_t start = 0;
    while (start < query.size()) {
        size_t amp = query.find('&', start);
        if (amp == std::string::npos) amp = query.size();
        const std::string pair = query.substr(start, amp - start);
        if (!pair.empty()) {
            const size_t eq = pair.find('=');
            // Splits at the first '=', so "a=b=c" gives a the value "b=c". A repeated key keeps
            // its last value.
            params[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
        }
        start = amp + 1;
    }
    d["params"] = params;
    return d;
}

}  // namespace bf
