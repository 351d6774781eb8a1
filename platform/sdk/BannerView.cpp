/*
 * Forwards each call on a banner handle to the SDK that made it, passing the banner's number
 * along. The banner's state lives in the SDK, so the queries look it up afresh each time and fall
 * back to a neutral value when there is no such banner.
 */
#include "platform/sdk/BannerView.h"

#include "platform/sdk/SecondAdSdk.h"

namespace bf {

namespace {
// What an empty handle hands out: events nobody raises.
SdkEvent<>& noLoaded() {
    // One static object serves every handle without a banner, so the returned reference stays
    // valid after the call.
    static SdkEvent<> e;
    return e;
}
SdkEvent<const AdLoadError&>& noFailed() {
    static SdkEvent<const AdLoadError&> e;
    return e;
}
}  // namespace

void BannerView::loadAd(const AdRequest& request) {
    if (valid()) sdk_->bannerLoad(id_, request);
}
void BannerView::show() {
    if (valid()) sdk_->bannerShow(id_);
}
void BannerView::hide() {
    if (valid()) sdk_->bannerHide(id_);
}
void BannerView::setPosition(int position) {
    if (valid()) sdk_->bannerSetPosition(id_, position);
}
void BannerView::destroy() {
    if (valid()) sdk_->bannerDestroy(id_);
}
std::string BannerView::responseInfo() const {
    auto* b = valid() ? sdk_->banner(id_) : nullptr;
    return b ? b->responseInfo : std::string();
}
bool BannerView::visible() const {
    auto* b = valid() ? sdk_->banner(id_) : nullptr;
    return b && b->visible;
}
bool BannerView::loaded() const {
    auto* b = valid() ? sdk_->banner(id_) : nullptr;
    return b && b->loaded;
}
// -1 lies outside the position codes 0 to 6, so a missing banner can be told from one at the top
// (0).
int BannerView::position() const {
    auto* b = valid() ? sdk_->banner(id_) : nullptr;
    return b ? b->position : -1;
}
SdkEvent<>& BannerView::adLoaded() const {
    auto* b = valid() ? sdk_->banner(id_) : nullptr;
    return b ? b->loadedEvent : noLoaded();
}
SdkEvent<const AdLoadError&>& BannerView::adLoadFailed() const {
    auto* b = valid() ? sdk_->banner(id_) : nullptr;
    return b ? b->failedEvent : noFailed();
}

}  // namespace bf
