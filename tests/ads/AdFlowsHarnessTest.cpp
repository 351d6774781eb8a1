// Whole runs of the game from the start menu, headless: for each flow the sequence of calls the
// game makes into the ad services, against the one expected for it.
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/HarnessRun.h"

namespace bf::testing {

namespace {

/// The names of one service's calls in the dump, optionally only those in `only`.
std::vector<std::string> callNames(const HarnessRun& r, const std::string& service,
                                   const std::vector<std::string>& only = {}) {
    std::vector<std::string> out;
    for (const auto& e : r.dump["sdk"][service]) {
        if (e.value("kind", "") != "call") continue;
        const std::string name = e.value("name", "");
        if (only.empty() || std::find(only.begin(), only.end(), name) != only.end()) out.push_back(name);
    }
    return out;
}

using Names = std::vector<std::string>;

// The start of every online launch: the main-thread option and the start; once it completes the
// adaptive and medium banners are each created, loaded and hidden, and the app-open ad requested;
// the first app-open ad is shown as soon as it loads.
const Names kLaunch = {"setRaiseAdEventsOnMainThread", "initialize",  "createBanner", "bannerLoadAd", "bannerHide",
                       "createBanner",                 "bannerLoadAd", "bannerHide",  "loadAppOpenAd",
                       "appOpenCanShowAd",             "appOpenShow"};
// The menu's bottom banner after 3 s, and the next app-open request when the first ad closes.
const Names kMenuAfterLaunch = {"bannerShow", "bannerSetPosition", "loadAppOpenAd"};

Names concat(std::initializer_list<Names> parts) {
    Names out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(AdFlows, EachFlowMakesItsExpectedCalls) {
    struct Flow {
        const char* name;
        std::string args;
        std::string script;
        std::string service;
        Names only;
        Names expected;
    };
    const std::vector<Flow> flows = {
        {"launch, then back from the background to the menu: a second app-open ad",
         "--online --seconds 9", R"([{"t": 6.0, "background": 1.0}])", "secondAds", {},
         concat({kLaunch, kMenuAfterLaunch, {"appOpenCanShowAd", "appOpenShow"}})},
        {"back to the menu after the loaded ad expired: a new request and nothing shown",
         "--online --seconds 9", R"([{"t": 6.0, "background": 1.0, "clockHours": 4.01}])", "secondAds", {},
         concat({kLaunch, kMenuAfterLaunch, {"appOpenCanShowAd", "loadAppOpenAd"}})},
        {"back again within a second of the close of an ad shown on return: nothing",
         "--online --seconds 12", R"([{"t": 6.0, "background": 1.0}, {"t": 10.3, "background": 0.1}])", "secondAds",
         {}, concat({kLaunch, kMenuAfterLaunch, {"appOpenCanShowAd", "appOpenShow", "loadAppOpenAd"}})},
        {"outside the consent region: the form is loaded but not shown", "--online --seconds 4 --ads consent_region=other",
         "[]", "consent", {}, {"requestConsentInfoUpdate", "isConsentFormAvailable", "loadForm", "consentStatus"}},
        {"inside it: shown, answered, loaded again and left", "--online --seconds 5 --ads consent_region=eea", "[]",
         "consent", {},
         {"requestConsentInfoUpdate", "isConsentFormAvailable", "loadForm", "consentStatus", "showForm", "loadForm",
          "consentStatus"}},
        {"inside it, answered through the form's button", "--online --seconds 6 --ads consent_region=eea,consent_duration=60",
         R"([{"t": 4.2, "overlay": "accept"}])", "consent", {},
         {"requestConsentInfoUpdate", "isConsentFormAvailable", "loadForm", "consentStatus", "showForm", "answerForm",
          "loadForm", "consentStatus"}},
        {"started offline, online again, into the hub: the start is retried there and the ads follow",
         "--offline --seconds 14",
         R"([{"t": 2.0, "network": "online"}, {"t": 2.5, "ui": "Canvas/Pages/HomePage/PlayButton"}])", "secondAds",
         {}, {"setRaiseAdEventsOnMainThread", "initialize", "initialize", "createBanner", "bannerLoadAd", "bannerHide",
              "createBanner", "bannerLoadAd", "bannerHide", "loadAppOpenAd", "appOpenCanShowAd", "appOpenShow",
              "loadAppOpenAd"}},
        {"a round of Colored Floor and back: the medium banner on the end panel, an interstitial in the hub",
         "--online --autoplay --seconds 65", "[]", "secondAds", {"bannerShow", "bannerSetPosition", "bannerHide"},
         {"bannerHide", "bannerHide", "bannerShow", "bannerSetPosition", "bannerShow", "bannerSetPosition",
          "bannerHide"}},
        {"the same round on the mediation side: one interstitial, on the second arrival in the hub",
         "--online --autoplay --seconds 65", "[]", "mediation", {"showInterstitial", "showRewardedAd"},
         {"showInterstitial"}},
    };
    TempDir dir("ad_flows");
    int n = 0;
    for (const Flow& f : flows) {
        SCOPED_TRACE(f.name);
        const std::string script = (dir / ("script" + std::to_string(++n) + ".json")).string();
        std::ofstream(script) << f.script;
        HarnessRun r = runFresh(dir, "flow" + std::to_string(n), "--scene 0 " + f.args + " --input-script " + script);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(callNames(r, f.service, f.only), f.expected);
    }
}

TEST(AdFlows, TheDumpShowsWhatAChecksNeeds) {
    TempDir dir("ad_dump");
    HarnessRun r = runFresh(dir, "dump", "--scene 0 --online --seconds 5");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto& s = r.dump["sdk"]["state"];
    EXPECT_EQ(s["screenAwake"], true);
    EXPECT_EQ(s["adManager"]["Admob_SDK_Intialized"], true);
    EXPECT_EQ(s["adManager"]["appOpenAllowed"], true);
    EXPECT_EQ(s["adManager"]["banners"]["adaptive"]["shown"], true);
    EXPECT_EQ(s["adManager"]["banners"]["adaptive"]["position"], 1);
    EXPECT_TRUE(s["adManager"]["appOpen"]["expireTime"].is_string());
    EXPECT_EQ(s["consent"]["status"], "not_required");
    ASSERT_EQ(s["revenue"].size(), 1u) << "the launch app-open ad";
    EXPECT_EQ(s["revenue"][0]["adType"], 3);
    EXPECT_EQ(s["revenue"][0]["adId"], "brinkfall-app-open");
    EXPECT_EQ(s["secondAds"]["drawnBanners"].size(), 1u);
    for (const auto& e : r.dump["sdk"]["secondAds"]) {
        EXPECT_TRUE(e.contains("time"));
        EXPECT_TRUE(e.contains("realTime"));
    }
}

}  // namespace bf::testing

namespace bf::testing {

TEST(AdFlows, NoPressReachesTheMenuUnderTheLaunchAd) {
    TempDir dir("ad_block");
    const std::string script = (dir / "press.json").string();
    // PLAY while the launch app-open ad is up (from about 0.75 s to 3.75 s), and again after it.
    std::ofstream(script) << R"([{"t": 1.5, "ui": "Canvas/Pages/HomePage/PlayButton"},
                                 {"t": 1.6, "press": "Jump"}])";
    HarnessRun r = runFresh(dir, "blocked", "--scene 0 --online --seconds 3.5 --input-script " + script);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Canvas/Pages/HomePage/PlayButton: an ad or dialog covers the screen"), std::string::npos);
    EXPECT_FALSE(r.active("Canvas/LoadingPanel")) << "the loading bar never opened";
    EXPECT_EQ(r.dump["scene"]["index"], 0);
}

}  // namespace bf::testing
