/*
 * Decides at scene start whether to request an interstitial; with SecondCall the answer hangs on a
 * stored flag that outlives the scene's objects.
 */
#include "ads/InterstitialAdCaller.h"

#include "ads/AdsManger1.h"
#include "core/PrefsKeys.h"
#include "platform/storage/PlayerPrefs.h"

namespace bf {

void InterstitialAdCaller::reflect(TypeBuilder<InterstitialAdCaller>& t) {
    t.field("SecondCall", &InterstitialAdCaller::SecondCall);
}
BF_REGISTER_COMPONENT(InterstitialAdCaller)

namespace {
void askForInterstitial() {
    if (AdsManger1* ads = AdsManger1::Instance.get()) ads->ShowInterstitial();
}
}  // namespace

void InterstitialAdCaller::start() {
    if (!SecondCall) {
        askForInterstitial();
        return;
    }
    // Read before it is set: the first start finds 0 and stays silent, the next finds 1 and asks.
    if (PlayerPrefs::GetInt(PrefsKeys::AdsCall, 0) == 1) askForInterstitial();
    PlayerPrefs::SetInt(PrefsKeys::AdsCall, 1);
}

void InterstitialAdCaller::onApplicationQuit() { PlayerPrefs::SetInt(PrefsKeys::AdsCall, 0); }

}  // namespace bf
