#pragma once
#include <string>

#include "platform/engine/ObjectId.h"
#include "platform/sdk/SdkEvent.h"
#include "platform/sdk/SecondAdTypes.h"

namespace bf {

class SecondAdSdk;

/// A banner of the second ad SDK, created by SecondAdSdk::createBanner. A light handle: copies
/// refer to the same banner; a default-constructed one refers to none and does nothing.
class BannerView {
public:
    /// A handle to nothing.
    BannerView() = default;
    /// A handle to the item with that number in its SDK (made by the SDK).
    BannerView(SecondAdSdk* sdk, int id) : sdk_(sdk), id_(id) {}

    /// Whether it refers to a banner.
    bool valid() const { return sdk_ != nullptr && id_ > 0; }
    /// The banner's number in its SDK.
    int id() const { return id_; }

    /// Requests an ad; adLoaded or adLoadFailed follows after the load latency.
    void loadAd(const AdRequest& request = {});
    /// Shows the banner (it is drawn once it holds an ad).
    void show();
    /// Hides it.
    void hide();
    /// Moves it to a position code (0 top, 1 bottom, 2 top-left, 3 top-right, 4 bottom-left,
    /// 5 bottom-right, 6 centre).
    void setPosition(int position);
    /// Removes it for good.
    void destroy();
    /// Information about the ad it holds, as text; empty before an ad has loaded.
    std::string responseInfo() const;
    /// Whether it is shown, whether it holds an ad, and its position code.
    bool visible() const;
    bool loaded() const;
    int position() const;

    /// Raised when an ad has loaded into the banner.
    SdkEvent<>& adLoaded() const;
    /// Raised when a load failed.
    SdkEvent<const AdLoadError&>& adLoadFailed() const;

private:
    SecondAdSdk* sdk_ = nullptr;
    int id_ = 0;
};

}  // namespace bf
