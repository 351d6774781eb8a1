/*
 * Tests the simulated mediation SDK from initialisation through loading, showing and closing
 * interstitial and rewarded ads. EventLog subscribes to the ad events and keeps them as strings,
 * so a test makes a call, steps frames of 0.1 s and compares the names in order. Results are
 * delivered by a later frame, not by the call itself, so a test has to step before it looks for an
 * event. AdSettings decide the outcome of loads and shows, and the overlay stands in for the ad on
 * screen. An ad has to be loaded before it can be shown, and showing it uses it up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/sdk/SdkOverlay.h"
#include "tests/sdk/SdkTestSupport.h"

namespace bf::test {
namespace {

const std::string kInter = "inter-unit";
const std::string kRewarded = "rewarded-unit";

/// Records every interstitial and rewarded event of the mediation SDK as "name(unit)".
struct EventLog {
    std::vector<std::string> names;
    std::vector<MediationError> errors;
    std::vector<MediationAdInfo> revenue;
    // The handlers capture this, so the log must stay at its address for as long as the SDK can
    // raise events. The helpers below each take an event name and return a handler carrying it;
    // there are four because the events pass different arguments and some also store the error or
    // the ad info.
    void attach(MediationSdk& ads) {
        auto info = [this](const char* n) {
            return [this, n](const std::string& unit, const MediationAdInfo&) { names.push_back(std::string(n) + "(" + unit + ")"); };
        };
        auto failed = [this](const char* n) {
            return [this, n](const std::string& unit, const MediationError& e) {
                names.push_back(std::string(n) + "(" + unit + ")");
                errors.push_back(e);
            };
        };
        auto displayFailed = [this](const char* n) {
            return [this, n](const std::string& unit, const MediationError& e, const MediationAdInfo&) {
                names.push_back(std::string(n) + "(" + unit + ")");
                errors.push_back(e);
            };
        };
        auto paid = [this](const char* n) {
            return [this, n](const std::string& unit, const MediationAdInfo& i) {
                names.push_back(std::string(n) + "(" + unit + ")");
                revenue.push_back(i);
            };
        };
        // Both formats share the same event names; the unit in brackets tells them apart, as in
        // "loaded(inter-unit)" and "loaded(rewarded-unit)".
        ads.onInterstitialLoaded.subscribe(info("loaded"));
        ads.onInterstitialLoadFailed.subscribe(failed("loadFailed"));
        ads.onInterstitialDisplayFailed.subscribe(displayFailed("displayFailed"));
        ads.onInterstitialDisplayed.subscribe(info("displayed"));
        ads.onInterstitialClicked.subscribe(info("clicked"));
        ads.onInterstitialHidden.subscribe(info("hidden"));
        ads.onInterstitialRevenuePaid.subscribe(paid("revenue"));
        ads.onRewardedAdLoaded.subscribe(info("loaded"));
        ads.onRewardedAdLoadFailed.subscribe(failed("loadFailed"));
        ads.onRewardedAdDisplayFailed.subscribe(displayFailed("displayFailed"));
        ads.onRewardedAdDisplayed.subscribe(info("displayed"));
        ads.onRewardedAdClicked.subscribe(info("clicked"));
        ads.onRewardedAdHidden.subscribe(info("hidden"));
        ads.onRewardedAdRevenuePaid.subscribe(paid("revenue"));
        ads.onRewardedAdReceivedReward.subscribe(
            [this](const std::string& unit, const MediationReward& r, const MediationAdInfo&) {
                // The reward entry also carries the label and amount, for example
                // "reward(rewarded-unit,coins,1)".
                names.push_back("reward(" + unit + "," + r.label + "," + std::to_string(r.amount) + ")");
            });
    }
};

class MediationTest : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        // Attached before the test body runs, so the log is subscribed ahead of the handlers a
        // test adds itself.
        log.attach(ads());
    }
    /// Loads a unit and steps until it is ready.
    void loadReady(AdFormat f, const std::string& unit) {
        f == AdFormat::Interstitial ? ads().loadInterstitial(unit) : ads().loadRewardedAd(unit);
        // Six frames are 0.6 s, just past the default load latency of 0.5 s. A test that sets a
        // longer latency cannot use this helper as it is.
        frames(6);
        // A failed ASSERT returns from this helper but not from the test that called it.
        ASSERT_TRUE(f == AdFormat::Interstitial ? ads().isInterstitialReady(unit) : ads().isRewardedAdReady(unit));
        // Clears the names so that a test sees what follows the load. Errors and revenue are kept,
        // which ShowFailuresRaiseDisplayFailed relies on when it counts two errors.
        log.names.clear();
    }
    EventLog log;
};

TEST_F(MediationTest, InitialisationFinishesAfterItsLatencyAndLoadsBeforeItFail) {
    int initialised = 0;
    ads().onSdkInitialized.subscribe([&](const MediationConfiguration& c) {
        EXPECT_TRUE(c.isSuccessfullyInitialized);
        ++initialised;
    });
    ads().loadInterstitial(kInter);  // before initialisation
    ads().initializeSdk();
    ads().initializeSdk();  // a second start changes nothing
    // Even after two starts nothing is reported inside the call. The count then reaches 1 after
    // one frame and stays there for ten more, so the second start did not queue a second event.
    EXPECT_EQ(initialised, 0);
    frames(1);  // 0.1 s: the init latency
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(ads().isInitialized());
    frames(10);
    EXPECT_EQ(initialised, 1);
    // The early load is not dropped silently or held back until the SDK is ready: it fails with
    // its own event.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0].code, MediationErrorCode::NotInitialized);
}

TEST_F(MediationTest, FillAndFailureSettingsDecideTheLoadResult) {
    initialise();
    struct Case {
        const char* settings;
        const char* expected;
        MediationErrorCode code;
    };
    // The code is compared when an error was logged, so the one in the first case, which loads,
    // plays no part. Filling and failing are separate settings: the third case would have been
    // filled, but load_fail=1 turns it into a network error.
    const Case cases[] = {
        {"fill=1,load_fail=0", "loaded(inter-unit)", MediationErrorCode::NoFill},
        {"fill=0,load_fail=0", "loadFailed(inter-unit)", MediationErrorCode::NoFill},
        {"fill=1,load_fail=1", "loadFailed(inter-unit)", MediationErrorCode::NetworkError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        setAds(c.settings);
        log.names.clear();
        log.errors.clear();
        ads().loadInterstitial(kInter);
        frames(6);
        ASSERT_EQ(log.names, std::vector<std::string>{c.expected});
        if (!log.errors.empty()) {
            EXPECT_EQ(log.errors[0].code, c.code);
        }
        // A unit that holds a ready ad ignores further loads, so the next case would get no event
        // at all. Showing the ad and stepping 4 s uses it up and lets it finish.
        if (ads().isInterstitialReady(kInter)) {  // empty the slot for the next case
            ads().showInterstitial(kInter);
            frames(40);
        }
    }
}

TEST_F(MediationTest, PartialFillRepeatsWithTheSeedAndLeavesTheGameRandomAlone) {
    // Builds a separate engine, device and SDK for each run, so that the seed is the one thing
    // that differs between runs. It returns one character per load, F for a fill and a dash for
    // none.
    auto run = [](uint64_t seed) {
        Engine engine;
        Device device;
        device.setReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        engine.setService<Device>(&device);
        AdSettings s;
        s.fill = 0.5;
        s.initLatency = 0;
        s.loadLatency = 0;
        auto* sdk = engine.addSystem(std::make_unique<SdkSystem>(seed, s));
        std::string outcomes;
        sdk->mediation().onInterstitialLoaded.subscribe([&](const std::string&, const MediationAdInfo&) { outcomes += 'F'; });
        sdk->mediation().onInterstitialLoadFailed.subscribe([&](const std::string&, const MediationError&) { outcomes += '-'; });
        sdk->mediation().initializeSdk();
        // With no initialisation latency one frame is enough to finish it, so the loads below are
        // not refused as too early.
        engine.runFrame(0.1f);
        Random::initState(99);
        for (int i = 0; i < 40; ++i) {
            // A new unit for each load keeps a filled one from blocking the next. With no latency
            // each result arrives in the frame that follows, which gives 40 characters for 40
            // loads.
            sdk->mediation().loadInterstitial("u" + std::to_string(i));
            engine.runFrame(0.1f);
        }
        const uint64_t gameDraw = Random::next();
        Random::initState(99);
        // Seeding again with 99 replays the same sequence. Had the loads taken even one number
        // from it, gameDraw would be a later number of that sequence and would not match its
        // first.
        EXPECT_EQ(gameDraw, Random::next());  // the ads drew nothing from the game's generator
        return outcomes;
    };
    const std::string a = run(5);
    EXPECT_EQ(a.size(), 40u);
    EXPECT_NE(a.find('F'), std::string::npos);
    EXPECT_NE(a.find('-'), std::string::npos);
    // The same seed must give the same 40 outcomes, and another seed a different pattern. The two
    // checks above make sure that half fill really mixes both results.
    EXPECT_EQ(a, run(5));
    EXPECT_NE(a, run(6));
}

TEST_F(MediationTest, ResultsArriveInFrameStepOneOfALaterFrameNeverInsideTheCall) {
    initialise();
    std::vector<std::string> trace;
    // The probe writes to the same trace at the start and update steps of a frame, so the position
    // of "loaded" between them shows where in the frame events are raised.
    engine->addSystem(std::make_unique<StepProbe>(&trace));
    ads().onInterstitialLoaded.subscribe([&](const std::string&, const MediationAdInfo&) {
        trace.push_back("loaded@" + std::to_string(engine->frameCount()));
        // A load asked for from inside a handler, with no latency, still waits for a later frame.
        ads().loadRewardedAd(kRewarded);
    });
    ads().onRewardedAdLoaded.subscribe([&](const std::string&, const MediationAdInfo&) {
        trace.push_back("rewardedLoaded@" + std::to_string(engine->frameCount()));
    });
    setAds("latency=0");
    const int64_t f = engine->frameCount();
    ads().loadInterstitial(kInter);
    EXPECT_TRUE(trace.empty());
    frames(2);
    // If f is 3, the interstitial is reported in frame 4. The rewarded load asked for in that
    // handler is reported in frame 5, not later in frame 4, even though the latency is 0.
    const std::string n1 = std::to_string(f + 1), n2 = std::to_string(f + 2);
    EXPECT_EQ(trace, (std::vector<std::string>{"start@" + n1, "loaded@" + n1, "update@" + n1, "start@" + n2,
                                               "rewardedLoaded@" + n2, "update@" + n2}));

    // A show raises nothing inside the call either.
    log.names.clear();
    ads().showInterstitial(kInter);
    EXPECT_TRUE(log.names.empty());
    frames(1);
    EXPECT_EQ(log.names, (std::vector<std::string>{"displayed(inter-unit)", "revenue(inter-unit)"}));
}

TEST_F(MediationTest, ReadyOnlyAfterTheLatencyAndBackToBackLoadsGiveOneResult) {
    initialise();
    ads().loadInterstitial(kInter);
    ads().loadInterstitial(kInter);
    // Four frames reach 0.4 s, still short of the 0.5 s latency; the fifth completes it. The
    // second load neither restarts the wait nor adds a result.
    for (int i = 0; i < 4; ++i) {
        frames(1);
        EXPECT_FALSE(ads().isInterstitialReady(kInter)) << "frame " << i;
    }
    frames(1);  // 0.5 s after the request
    EXPECT_TRUE(ads().isInterstitialReady(kInter));
    ads().loadInterstitial(kInter);  // holds a ready ad: ignored
    frames(10);
    EXPECT_EQ(log.names, std::vector<std::string>{"loaded(inter-unit)"});
    const auto& j = ads().journal();
    EXPECT_EQ(j.count("call", "loadInterstitial"), 3u);
    const auto calls = j.toJson();
    std::vector<std::string> outcomes;
    // The journal stores a result for a load that was ignored. A load that went ahead has none, so
    // the default "started" stands in for it.
    for (const auto& e : calls)
        if (e["name"] == "loadInterstitial") outcomes.push_back(e.value("result", std::string("started")));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"started", "ignored: already loading", "ignored: an ad is ready"}));
    // Another unit loads on its own.
    ads().loadInterstitial("other");
    frames(5);
    EXPECT_TRUE(ads().isInterstitialReady("other"));
}

TEST_F(MediationTest, InterstitialPlaysItsDurationAndReportsItsImpression) {
    initialise();
    setAds("network=TestNet,inter_revenue=0.0025,inter_duration=3");
    loadReady(AdFormat::Interstitial, kInter);
    ads().showInterstitial(kInter, "level_end");
    // The ad is used up by the show call itself, before its displayed event has been raised.
    EXPECT_FALSE(ads().isInterstitialReady(kInter));
    EXPECT_TRUE(sdk->overlayActive());
    frames(1);
    ASSERT_EQ(log.revenue.size(), 1u);
    const MediationAdInfo& i = log.revenue[0];
    EXPECT_EQ(i.adUnitIdentifier, kInter);
    EXPECT_EQ(i.networkName, "TestNet");
    EXPECT_DOUBLE_EQ(i.revenue, 0.0025);
    EXPECT_EQ(i.placement, "level_end");
    EXPECT_EQ(i.adFormat, "INTER");
    // With the frame above this makes 29 frames or 2.9 s, still inside the 3 s duration. The next
    // frame reaches 3.0 s and hides the ad without any input.
    frames(28);  // 2.9 s
    EXPECT_EQ(log.names, (std::vector<std::string>{"displayed(inter-unit)", "revenue(inter-unit)"}));
    frames(1);  // 3.0 s
    EXPECT_EQ(log.names.back(), "hidden(inter-unit)");
    EXPECT_FALSE(sdk->overlayActive());
}

TEST_F(MediationTest, RewardedViewerDecidesRewardAndItFinishesWhileTheGameIsPaused) {
    initialise();
    struct Case {
        const char* viewer;
        std::vector<std::string> events;
        int frames;  // frames of 0.1 s until hidden
    };
    // The frame counts follow from the settings: a duration of 5 s is 50 frames and close_after=1
    // is 10. Closing after 1 s of 5 gives no reward but still pays revenue, which belongs to the
    // display. A click does not shorten the ad, so that viewer is rewarded too.
    const Case cases[] = {
        {"viewer=watch",
         {"displayed(rewarded-unit)", "revenue(rewarded-unit)", "reward(rewarded-unit,coins,1)", "hidden(rewarded-unit)"},
         50},
        {"viewer=close,close_after=1",
         {"displayed(rewarded-unit)", "revenue(rewarded-unit)", "hidden(rewarded-unit)"},
         10},
        {"viewer=click",
         {"displayed(rewarded-unit)", "revenue(rewarded-unit)", "clicked(rewarded-unit)",
          "reward(rewarded-unit,coins,1)", "hidden(rewarded-unit)"},
         50},
    };
    // Ads have to run on real time. On scaled time neither the load nor the ad would ever finish
    // here, because the game clock stands still.
    engine->setTimeScale(0.0f);  // an ad shown while paused still closes
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewer);
        setAds(std::string(c.viewer) + ",rewarded_duration=5");
        loadReady(AdFormat::Rewarded, kRewarded);
        ads().showRewardedAd(kRewarded);
        // Stopping one frame short proves the length exactly: after 49 frames the watched ad is
        // still up, and the 50th hides it.
        frames(c.frames - 1);
        EXPECT_NE(log.names.back(), "hidden(rewarded-unit)");
        frames(1);
        EXPECT_EQ(log.names, c.events);
    }
}

TEST_F(MediationTest, ClosingInTheWindowHidesAtOnceAndAnEarlyCloseGivesNoReward) {
    initialise();
    sdk->setInteractive(true);
    sdk->setScreenSize(800, 600);
    // The positions come from the overlay's own layout for the screen size set above, so the
    // presses hit the buttons wherever the layout puts them.
    const OverlayRect close = SdkOverlay::adClose(800, 600);
    const OverlayRect card = SdkOverlay::adCard(800, 600);

    // Closed after 1 s of 5: no reward; a tap on the card is a click.
    loadReady(AdFormat::Rewarded, kRewarded);
    ads().showRewardedAd(kRewarded);
    frames(10);
    EXPECT_TRUE(sdk->overlayPointer(card.x + card.w / 2, card.y + card.h / 2, true));
    // This pointer is not pressed and adds no event, so the log below holds a single click. It is
    // still taken, which keeps it from reaching the game under the ad.
    EXPECT_TRUE(sdk->overlayPointer(5, 590, false));  // the ad eats every pointer
    EXPECT_TRUE(sdk->overlayPointer(close.x + close.w / 2, close.y + close.h / 2, true));
    // The overlay goes away inside the call, but the hidden event waits for the next frame. That
    // is why revenue is still the last name here.
    EXPECT_FALSE(sdk->overlayActive());
    EXPECT_EQ(log.names.back(), "revenue(rewarded-unit)");
    frames(1);
    EXPECT_EQ(log.names, (std::vector<std::string>{"displayed(rewarded-unit)", "revenue(rewarded-unit)",
                                                   "clicked(rewarded-unit)", "hidden(rewarded-unit)"}));
    // Six more seconds go well past the 5 s duration, so a reward still pending from the closed ad
    // would have shown up by now.
    frames(60);
    EXPECT_EQ(log.names.back(), "hidden(rewarded-unit)");
    EXPECT_FALSE(sdk->overlayPointer(close.x + 1, close.y + 1, true));

    // Watched to the end, the reward comes and the ad waits for the close button.
    loadReady(AdFormat::Rewarded, kRewarded);
    ads().showRewardedAd(kRewarded);
    // After 6 s the 5 s ad has given its reward but is still up. In interactive mode the end of
    // the duration does not hide it; closing does.
    frames(60);
    ASSERT_TRUE(sdk->overlayActive());
    EXPECT_EQ(log.names.back(), "reward(rewarded-unit,coins,1)");
    ads().closeAd();
    frames(1);
    EXPECT_EQ(log.names.back(), "hidden(rewarded-unit)");
}

TEST_F(MediationTest, ShowFailuresRaiseDisplayFailed) {
    initialise();
    // This failure leaves its error in the log, while loadReady below clears its name. That
    // accounts for two errors but one name at the end.
    ads().showInterstitial(kInter);  // nothing loaded
    frames(1);
    setAds("display_fail=1");
    loadReady(AdFormat::Rewarded, kRewarded);
    ads().showRewardedAd(kRewarded);
    EXPECT_FALSE(sdk->overlayActive());
    // Stepping past a full ad duration shows that the failed display is followed by no displayed,
    // revenue, reward or hidden event.
    frames(60);
    EXPECT_EQ(log.names, std::vector<std::string>{"displayFailed(rewarded-unit)"});
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_EQ(log.errors[0].code, MediationErrorCode::AdNotReady);
    EXPECT_EQ(log.errors[1].code, MediationErrorCode::DisplayFailed);
    EXPECT_FALSE(ads().isRewardedAdReady(kRewarded));  // the failed ad is used up
}

TEST_F(MediationTest, NoFillWhileOffline) {
    initialise();
    loadReady(AdFormat::Interstitial, kInter);
    device.setReachabilityOverride(NetworkReachability::NotReachable);
    // Readiness depends on the network at the time of asking. The ad itself is not thrown away, so
    // the same query is true again once a connection returns.
    EXPECT_FALSE(ads().isInterstitialReady(kInter));  // no ad can be shown offline
    ads().loadRewardedAd(kRewarded);
    frames(6);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0].code, MediationErrorCode::NoNetwork);
    device.setReachabilityOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(ads().isInterstitialReady(kInter));  // the loaded ad was kept

    // With offline=ignore the network state plays no part.
    device.setReachabilityOverride(NetworkReachability::NotReachable);
    setAds("offline=ignore");
    ads().loadRewardedAd(kRewarded);
    // The device is still offline here, and the same load that failed with NoNetwork above now
    // fills.
    frames(6);
    EXPECT_TRUE(ads().isRewardedAdReady(kRewarded));
}

TEST_F(MediationTest, CallbacksBoundToADestroyedObjectAreDropped) {
    initialise();
    GameObject* listener = engine->createObject("Listener");
    int bound = 0, unbound = 0;
    // The transform passed as the second argument ties this handler to the listener's life. The
    // one below has no owner and stays subscribed.
    ads().onInterstitialLoaded.subscribe([&](const std::string&, const MediationAdInfo&) { ++bound; },
                                         listener->transform());
    ads().onInterstitialLoaded.subscribe([&](const std::string&, const MediationAdInfo&) { ++unbound; });
    ads().loadInterstitial(kInter);
    // The listener is destroyed while the load is still pending, so the event comes up when its
    // owner has already gone.
    engine->destroy(listener);
    frames(6);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(unbound, 1);
    // Three handlers were subscribed to this event. The one whose owner was destroyed has been
    // removed, not just skipped.
    EXPECT_EQ(ads().onInterstitialLoaded.size(), 2u);  // the unbound one and the fixture's log
}

TEST_F(MediationTest, TheJournalRecordsQueriesAndEventsForTheStateDump) {
    initialise();
    ads().setVerboseLogging(true);
    EXPECT_TRUE(ads().isVerboseLoggingEnabled());
    // Nothing has been loaded, so the answer is false. The journal entry, the log line and the
    // dump are all checked against this one call.
    ads().isInterstitialReady(kInter);
    ads().showMediationDebugger();
    EXPECT_TRUE(sdk->overlayActive());
    // last returns a pointer that is null when nothing matches, so it is asserted before its
    // fields are read.
    const SdkJournalEntry* q = ads().journal().last("call", "isInterstitialReady");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->result, false);
    EXPECT_EQ(q->frame, engine->frameCount());
    EXPECT_TRUE(Log::contains("[ads] isInterstitialReady(inter-unit) -> false"));
    EXPECT_TRUE(Log::contains("[ads] event sdkInitialized("));

    const nlohmann::json dump = engine->dumpState();
    ASSERT_TRUE(dump.contains("sdk"));
    const auto& journal = dump["sdk"]["mediation"];
    ASSERT_TRUE(journal.is_array());
    // The checks inside the loop run just for matching entries, so without this flag a dump
    // lacking the query would pass unnoticed.
    bool found = false;
    for (const auto& e : journal)
        if (e["name"] == "isInterstitialReady") {
            found = true;
            EXPECT_EQ(e["kind"], "call");
            EXPECT_EQ(e["args"], nlohmann::json::array({kInter}));
            EXPECT_EQ(e["result"], false);
            EXPECT_TRUE(e.contains("time") && e.contains("realTime") && e.contains("frame"));
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(dump["sdk"]["analytics"].is_array());
}

}  // namespace
}  // namespace bf::test
