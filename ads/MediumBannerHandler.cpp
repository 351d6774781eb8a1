/*
 * Ties the medium banner and the interstitial request to the enabling and disabling of its object,
 * looking the ad manager up again for each request and skipping the request when there is none.
 */
#include "ads/MediumBannerHandler.h"

#include "ads/AdsManger1.h"

namespace bf {

namespace {
// Position code of the top-left corner for banners.
constexpr int kTopLeft = 2;
}  // namespace

void MediumBannerHandler::reflect(TypeBuilder<MediumBannerHandler>& t) {
    t.field("mediumbanneroff", &MediumBannerHandler::mediumbanneroff)
        .field("Instertialroff", &MediumBannerHandler::Instertialroff);
}
BF_REGISTER_COMPONENT(MediumBannerHandler)

void MediumBannerHandler::onEnable() {
    if (AdsManger1* ads = AdsManger1::Instance.get(); ads && !mediumbanneroff) ads->ShowMediumBanner(kTopLeft);
    if (AdsManger1* ads = AdsManger1::Instance.get(); ads && mediumbanneroff) ads->HideMediumBanner();
    if (AdsManger1* ads = AdsManger1::Instance.get(); ads && !Instertialroff) ads->ShowInterstitial();
}

void MediumBannerHandler::onDisable() {
    // With mediumbanneroff set, this panel showed no banner, so it has none to take down.
    if (AdsManger1* ads = AdsManger1::Instance.get(); ads && !mediumbanneroff) ads->HideMediumBanner();
}

}  // namespace bf
