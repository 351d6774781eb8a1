// The ad manager's second-SDK side: its start-up and retries, consent, banners, the app-open ad
// (first showing, expiry, return from the background) and the revenue reports.
#include <algorithm>

#include "ads/AdsManger1.h"
#include "tests/ads/AdsTestSupport.h"

namespace bf::testing {

using AdManager = AdsFixture;

TEST_F(AdManager, StartedOfflineInTheMenuItRequestsNothingUntilAnotherSceneIsReachedOnline) {
    online(false);
    AdsManger1* ads = adManager();
    seconds(12);
    online(true);
    seconds(12);  // back online, but still in the start menu: the retry check waits
    const SdkJournal& j = sdk->secondAds().journal();
    EXPECT_EQ(calls(j, "initialize"), 1u);
    EXPECT_FALSE(ads->Admob_SDK_Intialized);
    EXPECT_EQ(calls(j, "createBanner"), 0u);
    EXPECT_EQ(calls(j, "loadAppOpenAd"), 0u);

    engine->loadEmptyScene("Hub", 1);
    frames(1);
    ASSERT_EQ(AdsManger1::Instance.get(), ads) << "the ad manager survives the load";
    seconds(5.5);  // one retry check outside the menu, and the start it makes completes
    EXPECT_EQ(logged("Intilize Call "), 1u);
    EXPECT_EQ(calls(j, "initialize"), 2u);
    EXPECT_TRUE(ads->Admob_SDK_Intialized);
    EXPECT_EQ(calls(j, "createBanner"), 2u) << "adaptive and medium, the two enabled by default";
    EXPECT_EQ(calls(j, "loadAppOpenAd"), 1u);
    EXPECT_TRUE(ads->canshow_Admob_AppOpenAd);

    seconds(15);
    EXPECT_EQ(logged("SDK_Intialized with Ads"), 1u) << "logged once, then the check stops for good";
    EXPECT_EQ(calls(j, "initialize"), 2u);
}

TEST_F(AdManager, AStartTheSdkReportsAsFailedIsRetriedUntilOneSucceeds) {
    simulate("ads2_init_fail=2");
    AdsManger1* ads = adManager();
    engine->loadEmptyScene("Hub", 1);
    seconds(5);
    EXPECT_FALSE(ads->Admob_SDK_Intialized) << "the first start and the first retry (after 1 s) failed";
    EXPECT_EQ(logged("Intilize Call "), 1u);
    seconds(1.5);
    EXPECT_TRUE(ads->Admob_SDK_Intialized) << "the retry 5 s later succeeded";
    EXPECT_EQ(calls(sdk->secondAds().journal(), "initialize"), 3u);
}

TEST_F(AdManager, ConsentFlowByRegionAndAnswer) {
    struct Case {
        const char* name;
        const char* ads;
        std::vector<std::string> expectedCalls;
        const char* finalStatus;
    };
    const std::vector<Case> cases = {
        {"outside the consent region: no form", "consent_region=other",
         {"requestConsentInfoUpdate", "isConsentFormAvailable", "loadForm", "consentStatus"}, "not_required"},
        {"inside it: the form is shown once, then loaded again and left", "consent_region=eea",
         {"requestConsentInfoUpdate", "isConsentFormAvailable", "loadForm", "consentStatus", "showForm", "loadForm",
          "consentStatus"},
         "obtained"},
        {"an update error ends the flow", "consent_region=eea,consent_error=update", {"requestConsentInfoUpdate"},
         "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        simulate(c.ads);
        AdsManger1* ads = adManager();
        seconds(6);
        EXPECT_EQ(names(sdk->consent().journal(), "call"), c.expectedCalls);
        EXPECT_EQ(sdk->consent().stateJson()["status"], c.finalStatus);
        EXPECT_TRUE(ads->Admob_SDK_Intialized) << "the second SDK starts whatever the consent";
    }
}

TEST_F(AdManager, AFormDismissedWithoutAnAnswerIsShownAgain) {
    simulate("consent_region=eea,consent_choice=dismiss,consent_duration=1");
    adManager();
    seconds(8);
    EXPECT_GE(calls(sdk->consent().journal(), "showForm"), 3u);
    EXPECT_EQ(sdk->consent().stateJson()["status"], "required");
}

TEST_F(AdManager, BannersStayHiddenUntilShownAndMoveToThePositionTheyAreShownAt) {
    AdsManger1* ads = adManager(true);
    seconds(3);
    ASSERT_TRUE(ads->Admob_SDK_Intialized);
    ASSERT_TRUE(ads->MediumBanner.loaded());
    EXPECT_FALSE(ads->MediumBanner.visible());
    EXPECT_EQ(ads->MediumBanner.position(), 4) << "created at the bottom-left";
    ads->ShowMediumBanner(2);
    EXPECT_TRUE(ads->MediumBanner.visible());
    EXPECT_EQ(ads->MediumBanner.position(), 2);
    auto drawn = sdk->secondAds().visibleBanners(1280);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].position, 2);
    EXPECT_EQ(drawn[0].adUnit, "medium-unit");

    online(false);
    ads->ShowAdaptiveBanner(1);
    EXPECT_FALSE(ads->AdaptiveBanner.visible()) << "no show without internet";
    ads->HideMediumBanner();
    EXPECT_FALSE(ads->MediumBanner.visible()) << "hiding works offline";
    EXPECT_EQ(logged("--> Show Adaptive Banner"), 1u) << "the debug line comes whether or not it showed";
    EXPECT_EQ(logged("--> Request Medium Banner"), 1u);
}

TEST_F(AdManager, WithoutDebugNoArrowLineIsLogged) {
    AdsManger1* ads = adManager(false);
    seconds(5);
    ads->ShowMediumBanner(2);
    ads->HideMediumBanner();
    ads->Hide_Admob_AllBanners();
    for (const auto& e : Log::entries()) EXPECT_EQ(e.text.rfind("--> ", 0), std::string::npos) << e.text;
    EXPECT_EQ(logged("Loading app open ad."), 2u) << "the first load, and the next after its close";
}

TEST_F(AdManager, TheFirstAppOpenAdIsShownAsSoonAsItLoadsAndTheNextWaits) {
    AdsManger1* ads = adManager();
    seconds(2);
    const SdkJournal& j = sdk->secondAds().journal();
    EXPECT_EQ(calls(j, "appOpenShow"), 1u);
    EXPECT_FALSE(ads->isFirstTimeOpened);
    EXPECT_TRUE(sdk->overlayActive());
    seconds(4);  // the headless viewer watches 3 s; the next ad loads and is kept
    EXPECT_FALSE(sdk->overlayActive());
    EXPECT_EQ(calls(j, "loadAppOpenAd"), 2u);
    EXPECT_EQ(calls(j, "appOpenShow"), 1u);
    EXPECT_TRUE(ads->canshow_Admob_AppOpenAd);
    EXPECT_EQ(ads->_expireTime, device.now() + TimeSpan::fromHours(4)) << "the manual clock stood still";
}

TEST_F(AdManager, ReturnFromTheBackground) {
    struct Case {
        const char* name;
        int scene;
        double hoursAway;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"to the start menu: shown", 0, 0.0, true},
        {"to another scene: nothing", 1, 0.0, false},
        {"to the menu with the ad loaded 4 h 1 s ago: a new request, nothing shown", 0, 4.0 + 1.0 / 3600.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AdsManger1* ads = adManager();
        seconds(7);  // the first ad showed and closed; a fresh one is loaded
        if (c.scene != 0) engine->loadEmptyScene("Hub", c.scene);
        frames(1);
        const SdkJournal& j = sdk->secondAds().journal();
        const size_t shows = calls(j, "appOpenShow"), loads = calls(j, "loadAppOpenAd");
        engine->applicationPause(true);
        device.advance(TimeSpan::fromSeconds(c.hoursAway * 3600.0));
        engine->applicationPause(false);
        seconds(0.5);
        EXPECT_EQ(calls(j, "appOpenShow") - shows, c.shown ? 1u : 0u);
        EXPECT_EQ(ads->canshow_Admob_AppOpenAd, c.scene != 0) << "cleared by a check that passed";
        if (c.hoursAway > 4.0) {
            EXPECT_EQ(calls(j, "loadAppOpenAd") - loads, 1u);
            seconds(2);
            EXPECT_EQ(calls(j, "appOpenShow") - shows, 0u) << "the new ad waits for the next return";
        }
    }
}

TEST_F(AdManager, AReturnWithinASecondOfAnAppOpenCloseShowsNothing) {
    AdsManger1* ads = adManager();
    seconds(7);
    engine->applicationPause(true);
    engine->applicationPause(false);
    const SdkJournal& j = sdk->secondAds().journal();
    ASSERT_EQ(calls(j, "appOpenShow"), 2u);
    seconds(3.2);  // watched and closed
    ASSERT_FALSE(sdk->overlayActive());
    EXPECT_FALSE(ads->canshow_Admob_AppOpenAd);
    engine->applicationPause(true);
    engine->applicationPause(false);
    EXPECT_EQ(calls(j, "appOpenShow"), 2u);
    seconds(1.1);
    EXPECT_TRUE(ads->canshow_Admob_AppOpenAd);
}

TEST_F(AdManager, RevenueOfEachPaidImpressionIsReported) {
    struct Case {
        const char* name;
        const char* ads;
        bool rewarded;
        double ecpm;
        double value;
    };
    const std::vector<Case> cases = {
        {"interstitial 0.0025", "inter_revenue=0.0025", false, 2.5, 0.0025},
        {"rewarded 0.01", "rewarded_revenue=0.01", true, 10.0, 0.01},
        {"an interstitial paid nothing is still an impression", "inter_revenue=0", false, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        simulate(std::string(c.ads) + ",appopen_fill=0");
        AdsManger1* ads = adManager();
        seconds(2);
        if (c.rewarded) ads->ShowRewardedAd([] {});
        else ads->ShowInterstitial();
        seconds(6);
        const auto& imps = sdk->attribution().impressions();
        ASSERT_EQ(imps.size(), 1u);
        EXPECT_EQ(imps[0].adPlatform, "SimNetwork");
        EXPECT_EQ(imps[0].mediationPlatform, "MAX");
        EXPECT_EQ(imps[0].adId, c.rewarded ? "rewarded-unit" : "inter-unit");
        EXPECT_EQ(imps[0].adType, c.rewarded ? 1 : 4);
        EXPECT_DOUBLE_EQ(imps[0].ecpm, c.ecpm);
        EXPECT_EQ(imps[0].currency, "USD");
        const auto& events = sdk->analytics().events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, "ad_impression");
        ASSERT_EQ(events[0].params.size(), 6u);
        EXPECT_EQ(std::get<std::string>(events[0].params[3].value), c.rewarded ? "Rewarded" : "Interstitial");
        EXPECT_DOUBLE_EQ(std::get<double>(events[0].params[4].value), c.value);
    }
}

TEST_F(AdManager, AppOpenRevenueGoesOnlyToAttributionUnderTheProductionUnit) {
    simulate("appopen_revenue=0.001999,currency=");
    GameObject* t = engine->createTemplate("TestUnits");
    auto* a = t->addComponent<AdsManger1>();
    a->isTest = true;
    a->MainAdOpenId = "appopen-unit";
    a->ConsentDebugGeography = 0;
    engine->instantiate(t);
    seconds(3);
    const auto& imps = sdk->attribution().impressions();
    ASSERT_EQ(imps.size(), 1u);
    EXPECT_EQ(imps[0].adPlatform, "admob");
    EXPECT_EQ(imps[0].adId, "appopen-unit") << "the production unit, though the test unit served";
    EXPECT_EQ(imps[0].adType, 3);
    EXPECT_DOUBLE_EQ(imps[0].ecpm, 1.0) << "1999 millionths / 1000, fraction dropped";
    EXPECT_EQ(imps[0].currency, "USD") << "no currency reported";
    EXPECT_TRUE(sdk->analytics().events().empty());
    EXPECT_EQ(logged("App open ad paid 1999 ."), 1u);
}

TEST_F(AdManager, TheDumpShowsBannersAppOpenConsentRevenueAndTheScreenKeptAwake) {
    AdsManger1* ads = adManager();
    seconds(7);
    ads->ShowMediumBanner(2);
    const nlohmann::json s = sdk->stateJson();
    EXPECT_EQ(s["screenAwake"], true);
    EXPECT_EQ(s["adManager"]["canshow_Admob_AppOpenAd"], true);
    EXPECT_EQ(s["adManager"]["banners"]["medium"]["shown"], true);
    EXPECT_EQ(s["adManager"]["banners"]["medium"]["position"], 2);
    EXPECT_EQ(s["adManager"]["banners"]["adaptive"]["shown"], false);
    EXPECT_EQ(s["adManager"]["appOpen"]["expireTime"], (device.now() + TimeSpan::fromHours(4)).toString());
    EXPECT_EQ(s["consent"]["status"], "not_required");
    ASSERT_EQ(s["revenue"].size(), 1u) << "the first app-open ad";
    EXPECT_EQ(s["revenue"][0]["adType"], 3);
    EXPECT_EQ(s["secondAds"]["drawnBanners"].size(), 1u);
}

}  // namespace bf::testing
