/*
 * Refers to the static type of the six ad components included here, so that one call to
 * registerAdTypes() reaches them all.
 */
#include "ads/RegisterTypes.h"

#include "ads/AdsManger1.h"
#include "ads/InternetChecker.h"
#include "ads/InterstitialAdCaller.h"
#include "ads/MediumBannerHandler.h"
#include "ads/RewardedVideoUnlock.h"
#include "ads/SmallBannerCaller.h"

namespace bf {

void registerAdTypes() {
    AdsManger1::staticType();
    InternetChecker::staticType();
    InterstitialAdCaller::staticType();
    MediumBannerHandler::staticType();
    RewardedVideoUnlock::staticType();
    SmallBannerCaller::staticType();
}

}  // namespace bf
