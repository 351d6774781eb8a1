/*
 * Drives the second ad SDK through banners, app-open ads and initialisation, with time advancing
 * in engine frames of 0.1 s. A test sets the outcome through setAds, makes a request, steps the
 * frames and then checks what the callbacks recorded. The fixture's load latency is 0.5 s, so five
 * frames bring a load to its result. Settings changed by setAds add to the current ones and stay
 * in force for the rest of the test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/sdk/SdkOverlay.h"
#include "tests/sdk/SdkTestSupport.h"

namespace bf::test {
namespace {

class SecondAdsTest : public SdkFixture {
protected:
    SecondAdSdk& ads2() { return sdk->secondAds(); }
};

TEST_F(SecondAdsTest, BannersLoadLaterAndAreDrawnWhereTheyAreShown) {
    sdk->setScreenSize(640, 360);
    BannerView banner = ads2().createBanner(SecondAdSdk::kTestBannerAdUnit, BannerSize::anchoredAdaptiveFullWidth(), 1);
    BannerView medium = ads2().createBanner("medium", BannerSize::mediumRectangle(), 4);
    int loaded = 0;
    banner.adLoaded().subscribe([&] { ++loaded; });
    std::vector<int> failed;
    medium.adLoadFailed().subscribe([&](const AdLoadError& e) { failed.push_back(e.code); });
    // This load is requested while banners still fill, and the medium one only after
    // banner_fill=0. One success and one failure are expected, so the settings at the time of the
    // call must decide a load's outcome.
    banner.loadAd(AdRequest{});
    banner.hide();
    setAds("banner_fill=0");
    medium.loadAd();
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(banner.responseInfo(), "");
    // Five frames of 0.1 s reach the load latency of 0.5 s; until then neither callback may run.
    frames(5);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(failed, std::vector<int>{SecondAdErrorCode::NoFill});
    EXPECT_NE(banner.responseInfo(), "");
    EXPECT_TRUE(banner.loaded());
    EXPECT_TRUE(ads2().visibleBanners(640).empty());  // loaded but hidden; the medium one has no ad

    banner.show();
    banner.setPosition(2);  // a show call moves it wherever it was created
    const auto shown = ads2().visibleBanners(640);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].position, 2);
    const OverlayRect r = SdkOverlay::banner(640, 360, shown[0]);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, 640);  // full width
    EXPECT_EQ(r.h, 90);  // the adaptive height, at most 90
    EXPECT_TRUE(sdk->overlayPointer(10, 10, true));  // a tap on the banner is the banner's
    EXPECT_FALSE(sdk->overlayPointer(300, 200, true));
    EXPECT_FALSE(sdk->overlayActive());  // banners do not cover the game
    // The tap at (10, 10) lies inside the 640 by 90 banner and is journalled; the one at (300,
    // 200) lies below it and must not add a second click.
    EXPECT_EQ(ads2().journal().count("call", "bannerClicked"), 1u);
}

TEST_F(SecondAdsTest, AppOpenLoadEndsWithAnAdAnErrorOrNeither) {
    struct Case {
        const char* settings;
        bool offline;
        const char* expected;
    };
    const Case cases[] = {
        {"appopen_fill=1", false, "ad"},
        {"appopen_fill=0", false, "error 3"},
        {"appopen_empty=1", false, "neither"},
        {"appopen_fill=1", true, "error 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        // Settings carry over between cases, so appopen_empty is cleared first and the case's own
        // text, coming later, can set it again. The third case still has appopen_fill=0 from the
        // second, yet must end as "neither".
        setAds(std::string("appopen_empty=0,") + c.settings);
        device.setReachabilityOverride(c.offline ? NetworkReachability::NotReachable
                                                 : NetworkReachability::ReachableViaLocalAreaNetwork);
        std::string got;
        ads2().loadAppOpenAd(SecondAdSdk::kTestAppOpenAdUnit, AdRequest{},
                             [&](std::optional<AppOpenAd> ad, std::optional<AdLoadError> error) {
                                 got = ad ? "ad" : error ? "error " + std::to_string(error->code) : "neither";
                             });
        frames(5);
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(SecondAdsTest, AnAppOpenAdShowsOnceAndReportsItsPaidValue) {
    // The revenue is given in whole currency units and reported in millionths: 0.001999 becomes
    // 1999.
    setAds("appopen_revenue=0.001999,currency=,appopen_duration=3");
    std::optional<AppOpenAd> ad;
    ads2().loadAppOpenAd("open", AdRequest{}, [&](std::optional<AppOpenAd> a, std::optional<AdLoadError>) { ad = a; });
    frames(5);
    ASSERT_TRUE(ad && ad->canShowAd());
    std::vector<std::string> events;
    ad->onAdPaid().subscribe([&](const AdValue& v) {
        events.push_back("paid " + std::to_string(v.valueMicros) + " [" + v.currencyCode + "]");
    });
    ad->onAdImpressionRecorded().subscribe([&] { events.push_back("impression"); });
    ad->onAdFullScreenContentOpened().subscribe([&] { events.push_back("opened"); });
    ad->onAdFullScreenContentClosed().subscribe([&] { events.push_back("closed"); });
    ad->onAdFullScreenContentFailed().subscribe([&](const AdLoadError& e) { events.push_back("failed " + e.message); });
    ad->show();
    // Showing takes effect at once for the overlay and for canShowAd, but the events wait for a
    // later frame.
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(sdk->overlayActive());
    EXPECT_FALSE(ad->canShowAd());
    // The ad lasts 3 s, which is 30 frames. After 29 it is still open, and the next one closes it.
    frames(29);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 1999 []"}));
    frames(1);
    EXPECT_EQ(events.back(), "closed");
    ad->show();  // used up
    frames(1);
    EXPECT_EQ(events.back(), "failed The ad has already been shown");
}

TEST_F(SecondAdsTest, EveryInitialisationCompletesAndBoundHandlersDieWithTheirOwner) {
    ads2().setRaiseAdEventsOnMainThread(true);
    setAds("init_latency=0.5");  // the owner is gone (end of frame 1) before the results are due
    GameObject* owner = engine->createObject("Owner");
    int unbound = 0, bound = 0;
    // Adding the ready flag counts a callback only if it also reports success, so a total of 2
    // means that both unbound handlers ran and saw a ready SDK.
    ads2().initialize([&](const SecondAdInitStatus& s) { unbound += s.ready; });
    // The transform's id ties this handler to the owner, so it must be dropped once the owner is
    // destroyed, without holding up the other two.
    ads2().initialize([&](const SecondAdInitStatus&) { ++bound; }, owner->transform()->id());
    ads2().initialize([&](const SecondAdInitStatus& s) { unbound += s.ready; });
    engine->destroy(owner);
    EXPECT_FALSE(ads2().isInitialized());
    frames(5);
    EXPECT_TRUE(ads2().isInitialized());
    EXPECT_EQ(unbound, 2);
    EXPECT_EQ(bound, 0);
    EXPECT_TRUE(ads2().raiseAdEventsOnMainThread());
}

}  // namespace
}  // namespace bf::test
