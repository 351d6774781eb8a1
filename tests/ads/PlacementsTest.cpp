// The ad placements: interstitial callers, the medium banner on panels, the bottom banner, the
// rewarded unlock pads and the offline notice.
#include "ads/InterstitialAdCaller.h"
#include "ads/InternetChecker.h"
#include "ads/MediumBannerHandler.h"
#include "ads/RewardedVideoUnlock.h"
#include "ads/SmallBannerCaller.h"
#include "analytics/SolerEngineHandler.h"
#include "core/PrefsKeys.h"
#include "platform/physics/Collider.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/WorldLabel.h"
#include "tests/ads/AdsTestSupport.h"

namespace bf::testing {

class Placements : public AdsFixture {
protected:
    /// An ad manager whose second SDK is ready and whose first app-open ad has come and gone.
    AdsManger1* readyAds() {
        simulate("appopen_fill=0");
        AdsManger1* a = adManager();
        seconds(2);
        return a;
    }
    RewardedVideoUnlock* pad(int count, int required = 3, const std::string& unlockValue = "") {
        PlayerPrefs::SetInt("SkinPad5Ads", count);
        PlayerPrefs::SetInt("SkinPad5Unlocked", unlockValue.empty() ? 0 : std::stoi(unlockValue));
        GameObject* labelObj = engine->createObject("PadLabel");
        auto* label = labelObj->addComponent<WorldLabel>();
        GameObject* t = engine->createTemplate("PadTemplate" + std::to_string(++made));
        t->addComponent<BoxCollider>()->setTrigger(true);
        auto* p = t->addComponent<RewardedVideoUnlock>();
        p->itemKey = "SkinPad5Ads";
        p->unlockPrefKey = "SkinPad5Unlocked";
        p->unlockPrefKey_Value = 5;
        p->adsRequired = required;
        p->adsLeftText = Handle<WorldLabel>(label);
        RewardedVideoUnlock* live = engine->instantiate(t)->getComponent<RewardedVideoUnlock>();
        frames(1);
        return live;
    }
    Collider* player() {
        GameObject* p = engine->createObject("Player");
        p->setTag("Player");
        return p->addComponent<BoxCollider>();
    }
    size_t mediationCalls(const std::string& name) const { return calls(sdk->mediation().journal(), name); }
};

TEST_F(Placements, APadCountsRewardedAdsAndUnlocksItsSkinAtTheLast) {
    readyAds();
    RewardedVideoUnlock* p = pad(2);
    EXPECT_EQ(p->adsLeftText->text, "2/3");
    Collider* me = player();
    p->onTriggerEnter(*me);
    seconds(0.9);
    EXPECT_EQ(mediationCalls("showRewardedAd"), 0u) << "one second on the pad first";
    seconds(0.2);
    EXPECT_EQ(mediationCalls("showRewardedAd"), 1u);
    seconds(6);  // watched to the end
    EXPECT_EQ(PlayerPrefs::GetInt("SkinPad5Ads"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("SkinPad5Unlocked"), 5);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::playerBought(5)), 1);
    EXPECT_EQ(p->adsLeftText->text, "Unlocked!");
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_GE(PlayerPrefs::saveRequests(), 1);
}

TEST_F(Placements, StartStates) {
    struct Case {
        const char* name;
        int count;
        std::string mark;
        bool active;
        const char* label;
    };
    const std::vector<Case> cases = {
        {"fresh", 0, "", true, "0/3"},
        {"one ad of three", 1, "", true, "1/3"},
        {"marked 1 with no ads counted", 0, "1", false, ""},
        {"enough ads counted", 3, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewardedVideoUnlock* p = pad(c.count, 3, c.mark);
        EXPECT_EQ(p->gameObject()->activeSelf(), c.active);
        EXPECT_EQ(p->adsLeftText->text, c.label);
    }
}

TEST_F(Placements, SteppingOffWithinTheSecondAsksForNoAd) {
    readyAds();
    RewardedVideoUnlock* p = pad(0);
    Collider* me = player();
    p->onTriggerEnter(*me);
    seconds(0.5);
    p->onTriggerExit(*me);
    EXPECT_FALSE(p->waiting());
    seconds(2);
    EXPECT_EQ(mediationCalls("showRewardedAd"), 0u);
}

TEST_F(Placements, APadLeftWhileItsAdPlaysStillCountsTheAdWatched) {
    readyAds();
    RewardedVideoUnlock* p = pad(0);
    Collider* me = player();
    p->onTriggerEnter(*me);
    seconds(1.5);
    ASSERT_TRUE(sdk->mediation().adShowing());
    p->onTriggerExit(*me);
    me->gameObject()->transform()->setPosition({10, 0, 0});
    seconds(6);
    EXPECT_EQ(PlayerPrefs::GetInt("SkinPad5Ads"), 1);
    EXPECT_EQ(p->adsLeftText->text, "1/3");
    EXPECT_EQ(mediationCalls("showRewardedAd"), 1u) << "one ad per visit: no second ask without a new entry";
}

TEST_F(Placements, AnAdClosedEarlyOrMissingCountsNothing) {
    simulate("viewer=close");
    readyAds();
    RewardedVideoUnlock* p = pad(0);
    p->onTriggerEnter(*player());
    seconds(4);
    EXPECT_EQ(PlayerPrefs::GetInt("SkinPad5Ads"), 0);
    EXPECT_EQ(p->adsLeftText->text, "0/3");
}

TEST_F(Placements, APanelWithTheMediumBannerOpenedTwice) {
    AdsManger1* ads = readyAds();
    GameObject* panel = engine->createObject("WinPanel");
    panel->setActive(false);
    panel->addComponent<MediumBannerHandler>();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        panel->setActive(true);
        EXPECT_TRUE(ads->MediumBanner.visible());
        EXPECT_EQ(ads->MediumBanner.position(), 2);
        seconds(5);  // the interstitial plays and reloads
        panel->setActive(false);
        EXPECT_FALSE(ads->MediumBanner.visible());
        seconds(1);
    }
    EXPECT_EQ(mediationCalls("showInterstitial"), 2u) << "one interstitial per opening";
    EXPECT_EQ(calls(sdk->secondAds().journal(), "bannerShow"), 2u);
}

TEST_F(Placements, APanelThatTurnsTheMediumBannerOffHidesItAndLeavesItAloneOnClose) {
    AdsManger1* ads = readyAds();
    ads->ShowMediumBanner(2);
    GameObject* panel = engine->createObject("Shop");
    panel->setActive(false);
    auto* h = panel->addComponent<MediumBannerHandler>();
    h->mediumbanneroff = true;
    h->Instertialroff = true;
    panel->setActive(true);
    EXPECT_FALSE(ads->MediumBanner.visible());
    ads->ShowMediumBanner(2);
    panel->setActive(false);
    EXPECT_TRUE(ads->MediumBanner.visible());
    EXPECT_EQ(mediationCalls("isInterstitialReady"), 0u);
}

TEST_F(Placements, ASecondCallCallerSkipsTheFirstOccasionAfterEachStart) {
    readyAds();
    auto make = [&] {
        GameObject* o = engine->createObject("Back");
        o->addComponent<InterstitialAdCaller>()->SecondCall = true;
        frames(1);
        seconds(5);
    };
    make();
    EXPECT_EQ(mediationCalls("isInterstitialReady"), 0u);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::AdsCall), 1);
    make();
    EXPECT_EQ(mediationCalls("isInterstitialReady"), 1u);
    EXPECT_EQ(mediationCalls("showInterstitial"), 1u);
    engine->applicationQuit();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::AdsCall), 0);

    GameObject* plain = engine->createObject("Plain");
    plain->addComponent<InterstitialAdCaller>();
    frames(1);
    EXPECT_EQ(mediationCalls("isInterstitialReady"), 2u) << "without SecondCall it asks every time";
}

TEST_F(Placements, TheBottomBannerCallerShowsTheAdaptiveBanner) {
    AdsManger1* ads = readyAds();
    engine->createObject("Banner")->addComponent<SmallBannerCaller>();
    frames(1);
    EXPECT_TRUE(ads->AdaptiveBanner.visible());
    EXPECT_EQ(ads->AdaptiveBanner.position(), 1);
}

TEST_F(Placements, WithoutAnAdManagerEveryPlacementIsQuiet) {
    GameObject* panel = engine->createObject("Panel");
    panel->addComponent<MediumBannerHandler>();
    panel->addComponent<SmallBannerCaller>();
    panel->addComponent<InterstitialAdCaller>();
    RewardedVideoUnlock* p = pad(0);
    p->onTriggerEnter(*player());
    seconds(2);
    EXPECT_TRUE(sdk->mediation().journal().entries().empty());
    EXPECT_TRUE(sdk->secondAds().journal().entries().empty());
}

TEST_F(Placements, TheOfflineNoticeFollowsTheNetworkWithinItsInterval) {
    GameObject* notice = engine->createObject("NoInternet");
    GameObject* o = engine->createObject("Checker");
    auto* c = o->addComponent<InternetChecker>();
    c->noInternetPanel = Handle<GameObject>(notice);
    frames(2);
    EXPECT_FALSE(notice->activeSelf());
    online(false);
    seconds(5.05);
    EXPECT_TRUE(notice->activeSelf());
    online(true);
    seconds(2);
    EXPECT_TRUE(notice->activeSelf()) << "until the next check";
    seconds(3.05);
    EXPECT_FALSE(notice->activeSelf());
}

TEST_F(Placements, AttributionStartsTwoSecondsAfterEnableAndLogsItsResults) {
    struct Case {
        const char* ads;
        size_t pairs;
    };
    for (const Case& c : {Case{"attribution_code=0", 1}, Case{"attribution_code=3", 0}}) {
        SCOPED_TRACE(c.ads);
        TearDown();
        SetUp();
        simulate(c.ads);
        GameObject* o = engine->createObject("Attribution");
        o->addComponent<SolerEngineHandler>()->AppKey = "app-key";
        seconds(1.9);
        EXPECT_EQ(calls(sdk->attribution().journal(), "initialize"), 0u);
        seconds(3);
        EXPECT_EQ(calls(sdk->attribution().journal(), "initialize"), 1u);
        EXPECT_EQ(calls(sdk->attribution().journal(), "handleSchemeUrl"), 1u);
        ASSERT_TRUE(sdk->attribution().options());
        EXPECT_EQ(sdk->attribution().options()->attAuthorizationWaitingInterval, 120);
        EXPECT_EQ(sdk->attribution().options()->partnerActionSetId, 1234567);
        const std::string prefix = SolerEngineHandler::kLogPrefix;
        EXPECT_EQ(logged(prefix + " init click"), 1u);
        EXPECT_EQ(logged(prefix + " errorCode : " + (c.pairs ? "0" : "3")), 1u);
        size_t pairLines = 0;
        for (const auto& e : Log::entries())
            if (e.text.rfind(prefix + " attribution : [", 0) == 0) ++pairLines;
        EXPECT_EQ(pairLines > 0, c.pairs > 0);
        EXPECT_EQ(logged(prefix + "initSuccessCallback  code : 0"), 1u);
    }
}

}  // namespace bf::testing
