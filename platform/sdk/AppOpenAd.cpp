/*
 * Forwards each call on an app-open ad handle to the SDK that owns the ad, looking the ad up by
 * number every time. The handle itself holds no ad state, so copies see the same ad. A handle
 * without an ad answers with false, empty text or a shared idle event, so callers need no check
 * first.
 */
#include "platform/sdk/AppOpenAd.h"

#include "platform/sdk/SecondAdSdk.h"

namespace bf {

namespace {
// What an empty handle hands out: events nobody raises.
template <typename... A>
SdkEvent<A...>& none() {
    // One static object per argument list, so the returned reference stays valid and is shared by
    // the empty handles.
    static SdkEvent<A...> e;
    return e;
}
}  // namespace

bool AppOpenAd::canShowAd() const { return valid() && sdk_->appOpenCanShow(id_); }
void AppOpenAd::show() {
    if (valid()) sdk_->appOpenShow(id_);
}
std::string AppOpenAd::responseInfo() const {
    auto* a = valid() ? sdk_->appOpen(id_) : nullptr;
    return a ? a->responseInfo : std::string();
}
SdkEvent<const AdValue&>& AppOpenAd::onAdPaid() const {
    // The lookup can also yield null for a valid handle, hence the second test. The reference
    // points into the SDK's record and must not outlive it.
    auto* a = valid() ? sdk_->appOpen(id_) : nullptr;
    return a ? a->paid : none<const AdValue&>();
}
SdkEvent<>& AppOpenAd::onAdImpressionRecorded() const {
    auto* a = valid() ? sdk_->appOpen(id_) : nullptr;
    return a ? a->impression : none<>();
}
SdkEvent<>& AppOpenAd::onAdClicked() const {
    auto* a = valid() ? sdk_->appOpen(id_) : nullptr;
    return a ? a->clicked : none<>();
}
SdkEvent<>& AppOpenAd::onAdFullScreenContentOpened() const {
    auto* a = valid() ? sdk_->appOpen(id_) : nullptr;
    return a ? a->opened : none<>();
}
SdkEvent<>& AppOpenAd::onAdFullScreenContentClosed() const {
    auto* a = valid() ? sdk_->appOpen(id_) : nullptr;
    return a ? a->closedEvent : none<>();
}
SdkEvent<const AdLoadError&>& AppOpenAd::onAdFullScreenContentFailed() const {
    auto* a = valid() ? sdk_->appOpen(id_) : nullptr;
    return a ? a->failed : none<const AdLoadError&>();
}

}  // namespace bf
