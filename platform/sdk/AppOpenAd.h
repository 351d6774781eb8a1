#pragma once
#include <string>

#include "platform/sdk/SdkEvent.h"
#include "platform/sdk/SecondAdTypes.h"

namespace bf {

class SecondAdSdk;

/// A loaded app-open ad of the second ad SDK, handed to the load callback of
/// SecondAdSdk::loadAppOpenAd. A light handle: copies refer to the same ad; a
/// default-constructed one refers to none and does nothing.
class AppOpenAd {
public:
    /// A handle to nothing.
    AppOpenAd() = default;
    /// A handle to the item with that number in its SDK (made by the SDK).
    AppOpenAd(SecondAdSdk* sdk, int id) : sdk_(sdk), id_(id) {}

    /// Whether it refers to an ad.
    bool valid() const { return sdk_ != nullptr && id_ > 0; }
    /// The ad's number in its SDK.
    int id() const { return id_; }

    /// Whether the ad can still be shown (it has not been shown yet).
    bool canShowAd() const;
    /// Shows it full screen: opened, impression and paid next frame, closed when it is over.
    void show();
    /// Information about the ad, as text.
    std::string responseInfo() const;

    /// A paid impression.
    SdkEvent<const AdValue&>& onAdPaid() const;
    /// The impression was recorded.
    SdkEvent<>& onAdImpressionRecorded() const;
    /// The ad was clicked.
    SdkEvent<>& onAdClicked() const;
    /// The full-screen content opened.
    SdkEvent<>& onAdFullScreenContentOpened() const;
    /// The full-screen content closed.
    SdkEvent<>& onAdFullScreenContentClosed() const;
    /// The full-screen content failed to open.
    SdkEvent<const AdLoadError&>& onAdFullScreenContentFailed() const;

private:
    SecondAdSdk* sdk_ = nullptr;
    int id_ = 0;
};

}  // namespace bf
