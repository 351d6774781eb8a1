/*
 * Feeds hand-made contacts to the player collision handler in several game modes, and runs the ad
 * manager against a simulated mediation SDK. A contact test creates the mode's manager and a
 * player, sets one mode flag and calls the handler directly; the results show up in lives,
 * preferences, the log and the recorded analytics events. Ad tests change the SDK's settings and
 * step time, then read its journal of calls. Ad manager state is static, so the fixture clears it
 * after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ads/AdsManger1.h"
#include "core/PlayerCollisionHandler.h"
#include "core/PrefsKeys.h"
#include "minigames/glass_bridge/GameManagerGlassBridge.h"
#include "minigames/parkour/GameManagerParkour.h"
#include "minigames/rain_from_blocks/GameManagerRainingBlocks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sdk/SdkSystem.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/UIParticleEffect.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/GameEngineFixture.h"

namespace bf {

class ContactFixture : public testing::GameEngineFixture {
protected:
    // The network starts as reachable because analytics depend on it; the offline test overrides
    // this itself. The engine owns the SDK system, and the raw pointer serves only to read its
    // records and change its settings.
    void SetUp() override {
        startEngine({.network = NetworkReachability::ReachableViaLocalAreaNetwork});
        sdk = engine->addSystem(std::make_unique<SdkSystem>(7, AdSettings{}));
        engine->addSystem(std::make_unique<UiSystem>());
        engine->addSystem(std::make_unique<PhysicsSystem>());
        engine->loadEmptyScene("Round", 3);
    }
    // The base class finishes first, then the statics are cleared. A reward callback left behind
    // could refer to local variables of a test that has already ended.
    void TearDown() override {
        GameEngineFixture::TearDown();
        AdsManger1::Instance.reset();
        AdsManger1::NotifyReward = nullptr;
    }
    // Rounds up to whole frames, so at least the requested time passes: 2 s is 120 frames and 0.01
    // s is still one.
    void seconds(double s) { frames(static_cast<int>(std::ceil(s * 60.0))); }

    // Gives the player a box collider but no rigid body; a test that needs one adds it. No mode
    // flag is set, so the caller has to choose one.
    PlayerCollisionHandler* player(Vector3 pos = {}) {
        GameObject* p = engine->createObject("Player");
        p->setTag("Player");
        p->transform()->setPosition(pos);
        p->addComponent<BoxCollider>();
        return p->addComponent<PlayerCollisionHandler>();
    }
    GameObject* block(Vector3 pos, const std::string& tag = "Fail") {
        GameObject* b = engine->createObject("Block");
        b->setTag(tag);
        b->transform()->setPosition(pos);
        b->addComponent<BoxCollider>();
        return b;
    }
    // Calls the handler without a physics step, so one call is exactly one contact. Only the other
    // object and its collider are filled in, and the handler has to manage with those.
    void touch(PlayerCollisionHandler* h, GameObject* other) {
        Collision c;
        c.gameObject = Handle<GameObject>(other);
        c.collider = Handle<Collider>(other->getComponent<Collider>());
        h->onCollisionEnter(c);
    }
    // Returns the names in the order they were recorded, so comparing whole lists also checks the
    // order and that nothing extra was sent.
    std::vector<std::string> analytics() const {
        std::vector<std::string> out;
        for (const auto& e : sdk->analytics().events()) out.push_back(e.name);
        return out;
    }
    // Counts over the whole life of the SDK. Tests that care about one action take a count before
    // it and compare.
    int calls(const std::string& name) const {
        int n = 0;
        for (const auto& e : sdk->mediation().journal().entries())
            if (e.kind == "call" && e.name == name) ++n;
        return n;
    }
    // The ids are written to a template and the manager is then copied from it, so they are
    // already set when the copy comes to life. The counter gives each template its own name, which
    // lets a test make two managers.
    AdsManger1* adManager() {
        GameObject* t = engine->createTemplate("Ads" + std::to_string(++adsMade));
        auto* a = t->addComponent<AdsManger1>();
        a->InterstitialAdUnitId = "inter";
        a->RewardedAdUnitId = "rewarded";
        return engine->instantiate(t)->getComponent<AdsManger1>();
    }

    SdkSystem* sdk = nullptr;
    int adsMade = 0;
};

TEST_F(ContactFixture, RainFromBlocksReportsOnlyBlocksThatOverlapEnoughButSendsTheFailEventForEvery) {
    auto* mgr = engine->createObject("Manager")->addComponent<GameManagerRainingBlocks>();
    mgr->isFallingMode = true;  // what the manager sets before its first frame
    PlayerCollisionHandler* h = player();
    h->isRainingMode = true;
    // 10 % in X and 20 % in Y: logged, not reported.
    GameObject* slight = block({0.9f, 0.8f, 0});
    // The boxes are 1 unit wide, so centres 0.9 apart in X and 0.8 apart in Y leave overlaps of
    // 0.1 and 0.2, while Z matches fully.
    touch(h, slight);
    EXPECT_TRUE(Log::contains("Overlap % -> Y:20.0 | X:10.0 | Z:100.0"));
    EXPECT_EQ(slight->tag(), "Fail");
    EXPECT_EQ(mgr->lives, 3);
    // 25 % in X: reported and untagged.
    GameObject* hard = block({0.75f, 0.9f, 0});
    // Here Y overlaps by only 10 %, less than before, yet the 25 % in X is enough. Losing the tag
    // keeps the same block from counting as a Fail object again.
    touch(h, hard);
    EXPECT_EQ(hard->tag(), "Untagged");
    EXPECT_EQ(mgr->lives, 2);
    EXPECT_EQ(analytics(), (std::vector<std::string>{"Fail_Rain_From_Blocks", "Fail_Rain_From_Blocks"}));
}

TEST_F(ContactFixture, GlassBridgePutsThePlayerBackWhereItStartedAndTheRoundGoesOn) {
    engine->createObject("Manager")->addComponent<GameManagerGlassBridge>();
    PlayerCollisionHandler* h = player({1, 2, 3});
    h->transform()->setRotation(Quaternion::euler(0, 45, 0));
    auto* rb = h->gameObject()->addComponent<Rigidbody>();
    rb->setUseGravity(false);
    h->IsGlassMode = true;
    // The handler needs one frame to note its starting pose before the test moves the player away.
    // Gravity is off so that the body neither drops nor gains speed in that frame.
    frames(1);
    rb->setVelocity({0, 0, 5});
    h->transform()->setPosition({1, -10, 30});
    touch(h, block({0, -11, 30}));
    EXPECT_EQ(h->transform()->position(), Vector3(1, 2, 3));
    EXPECT_NEAR(h->transform()->eulerAngles().y, 45.0f, 1e-3f);
    // The body is checked as well as the transform, since a body left at the old place could pull
    // the player back in the next step.
    EXPECT_EQ(rb->position(), Vector3(1, 2, 3));
    EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-4f) << "the velocity is left as it was";
    EXPECT_EQ(analytics(), (std::vector<std::string>{"Fail_Glass_Bridge"}));
}

TEST_F(ContactFixture, ThreeParkourDeathsRequestOneInterstitialOnTheThird) {
    AdsManger1* ads = adManager();
    auto* mgr = engine->createObject("Manager")->addComponent<GameManagerParkour>();
    GameObject* skip = engine->createObject("SkipPanel");
    // Hidden beforehand, so finding it active at the end proves that the deaths opened it.
    skip->setActive(false);
    mgr->SkipPanel = Handle<GameObject>(skip);
    PlayerCollisionHandler* h = player();
    h->IsParkourMode = true;
    seconds(2);  // the mediation SDK starts and loads an interstitial
    ASSERT_TRUE(ads->Max_SDK_Intialized);
    GameObject* floor = block({0, -1, 0});
    // Only the difference from this count matters, so earlier calls do not disturb the test.
    int before = calls("showInterstitial");
    touch(h, floor);
    touch(h, floor);
    EXPECT_EQ(calls("showInterstitial"), before);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::DeadCount), 2);
    touch(h, floor);
    EXPECT_EQ(calls("showInterstitial"), before + 1);
    // The stored count starts again once the ad is requested, so the next ad needs three more
    // deaths. The handler's own DeadCount is separate and keeps running at 3.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::DeadCount), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::ParkourLevel), -3);
    EXPECT_EQ(h->DeadCount, 3);
    EXPECT_TRUE(skip->activeSelf());
}

TEST_F(ContactFixture, EachFirstParticleEventCreditsExactlyOneCoin) {
    auto* mgr = engine->createObject("Manager")->addComponent<GameManagerGlassBridge>();
    GameObject* fxObj = engine->createObject("CoinsParticle");
    auto* fx = fxObj->addComponent<UIParticleEffect>();
    mgr->CoinsParticle = Handle<UIParticleEffect>(fx);
    PlayerCollisionHandler* h = player();
    h->IsGlassMode = true;
    frames(1);
    // Every pickup hides its coin at once and registers for the particle event. If each added
    // another listener, the single event below would credit three coins instead of one.
    for (int i = 0; i < 3; ++i) {
        GameObject* coin = block({5, 0, 0}, "Coin");
        h->onTriggerEnter(*coin->getComponent<Collider>());
        EXPECT_FALSE(coin->activeSelf());
    }
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::Coins), 0) << "credited when the particle finishes, not on contact";
    fx->onFirstParticleFinished.invoke();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::Coins), 1) << "one listener however many pickups registered it";
    EXPECT_EQ(mgr->CoinCount, 1);
}

TEST_F(ContactFixture, OfflinePlaySendsNothingNowOrLater) {
    device.setReachabilityOverride(NetworkReachability::NotReachable);
    engine->createObject("Manager")->addComponent<GameManagerGlassBridge>();
    PlayerCollisionHandler* h = player();
    h->IsGlassMode = true;
    frames(90);  // the start event would be due after one second
    touch(h, block({0, -1, 0}));
    h->FireBaseWinEvent(4);
    // The connection returns and another 1.5 s pass, which shows that the events were dropped and
    // not queued for later.
    device.setReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    frames(90);
    EXPECT_TRUE(analytics().empty());
}

TEST_F(ContactFixture, OnlineTheStartEventFollowsOneSecondAfterStart) {
    PlayerCollisionHandler* h = player();
    h->IsGlassMode = true;
    // Half a second is too early. The 40 frames after it bring the total to 70, about 1.17 s, just
    // past the delay.
    frames(30);
    EXPECT_TRUE(analytics().empty());
    frames(40);
    EXPECT_EQ(analytics(), (std::vector<std::string>{"Start_Rain_From_Blocks"}));
}

TEST_F(ContactFixture, ABotThatTouchesAFailObjectDisappearsWithoutAnEvent) {
    GameObject* bot = engine->createObject("Bot7");
    bot->addComponent<BoxCollider>();
    auto* h = bot->addComponent<PlayerCollisionHandler>();
    h->isPlayer = false;
    h->IsColorFloorMode = true;
    // The handle shows the removal without touching a destroyed object; the frame after the
    // contact lets the destruction take effect.
    Handle<GameObject> hb(bot);
    touch(h, block({0, -1, 0}));
    frames(1);
    EXPECT_FALSE(hb);
    EXPECT_TRUE(Log::contains("NPC Bot7 destroyed on collision with Fail-tagged block"));
    EXPECT_TRUE(analytics().empty());
}

TEST_F(ContactFixture, FailedLoadsBackOffExponentiallyUpTo64SecondsAndASuccessResetsIt) {
    AdSettings s;
    // With no fill every load fails, and each failure arrives 0.5 s after its call.
    s.fill = 0.0;
    s.loadLatency = 0.5;
    sdk->setSettings(s);
    AdsManger1* ads = adManager();
    std::vector<double> times;
    double last = -1;
    // The seven waits add up to 190 s and the loads to a few more, so 260 s leaves room for the
    // SDK to start.
    for (int i = 0; i < 60 * 260; ++i) {
        engine->runFrame(1.0f / 60.0f);
        // The journal is read from the beginning every frame; the time of the last recorded call
        // filters out those already seen. Starting at -1 lets a call at time 0 count too.
        for (const auto& e : sdk->mediation().journal().entries())
            if (e.kind == "call" && e.name == "loadInterstitial" && e.realTime > last) {
                times.push_back(e.realTime);
                last = e.realTime;
            }
        if (times.size() >= 8) break;
    }
    ASSERT_GE(times.size(), 8u);
    // The wait doubles with each failure, and the seventh would be 128 s without the cap at 64.
    // Eight calls are needed to measure seven gaps.
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    // A gap between calls includes the failing load itself. The first is about 2.5 s, and taking
    // off the 0.5 s latency leaves the wait of 2.
    for (size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(times[i + 1] - times[i] - s.loadLatency, expected[i], 0.1) << "attempt " << i + 1;
    EXPECT_EQ(ads->interstitialRetryAttempt, 7);
    s.fill = 1.0;
    sdk->setSettings(s);
    // If the load already under way still fails, the next success comes after at most 0.5 + 64 +
    // 0.5 = 65 s.
    seconds(66);
    EXPECT_EQ(ads->interstitialRetryAttempt, 0);
}

TEST_F(ContactFixture, OnlyThePressWhoseAdPaysOutRunsItsCallbackOnce) {
    AdSettings s;
    s.fill = 0.0;
    sdk->setSettings(s);
    AdsManger1* ads = adManager();
    seconds(1);
    int first = 0, second = 0, third = 0;
    // No ad can be ready for these two presses, so their callbacks must be dropped and not saved
    // for the ad that pays out later.
    ads->ShowRewardedAd([&] { ++first; });
    ads->ShowRewardedAd([&] { ++second; });
    s.fill = 1.0;
    sdk->setSettings(s);
    seconds(5);  // the back-off retry loads an ad
    ASSERT_TRUE(sdk->mediation().isRewardedAdReady("rewarded"));
    ads->ShowRewardedAd([&] { ++third; });
    // Long enough for the ad to play, pay out and close, and for the three seconds before app-open
    // ads are allowed again.
    seconds(8);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 1);
    EXPECT_TRUE(ads->canshow_Admob_AppOpenAd) << "allowed again 3 s after the ad was hidden";
}

TEST_F(ContactFixture, ARewardedAdClosedEarlyPaysNothingAndReloads) {
    AdSettings s;
    // The simulated viewer closes the ad before the reward is earned.
    s.viewer = AdViewer::Close;
    sdk->setSettings(s);
    AdsManger1* ads = adManager();
    seconds(2);
    int paid = 0;
    int loads = calls("loadRewardedAd");
    ads->ShowRewardedAd([&] { ++paid; });
    EXPECT_FALSE(ads->canshow_Admob_AppOpenAd);
    seconds(2);
    EXPECT_EQ(paid, 0);
    // Exactly one new load follows the closed ad, so that a later press has an ad to show.
    EXPECT_EQ(calls("loadRewardedAd"), loads + 1);
}

TEST_F(ContactFixture, ASecondAdManagerDestroysItselfAndTheFirstKeepsItsState) {
    AdsManger1* first = adManager();
    seconds(2);
    // A value set by hand acts as a marker: it would be lost if the second manager replaced the
    // first or reset it.
    first->interstitialRetryAttempt = 3;
    bool ran = false;
    first->ShowRewardedAd([&] { ran = true; });
    // The second manager is alive when this returns and disappears during the next frame, so it is
    // held by handle.
    Handle<GameObject> second(adManager()->gameObject());
    frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(AdsManger1::Instance.get(), first);
    EXPECT_EQ(first->interstitialRetryAttempt, 3);
    // A scene load keeps the first.
    engine->loadEmptyScene("Next", 1);
    EXPECT_EQ(AdsManger1::Instance.get(), first);
    EXPECT_EQ(first->gameObject()->sceneIndex(), -2);
}

TEST_F(ContactFixture, AnInterstitialAskedForWhileNoneIsReadyLeavesAppOpenAllowed) {
    AdSettings s;
    s.fill = 0.0;
    sdk->setSettings(s);
    AdsManger1* ads = adManager();
    frames(2);
    EXPECT_TRUE(ads->canshow_Admob_AppOpenAd) << "LoadAllAds allows it";
    // Nothing is shown, so no closing ad would follow to lift a block on app-open ads. A refused
    // request must therefore leave them allowed.
    ads->ShowInterstitial();
    EXPECT_TRUE(ads->canshow_Admob_AppOpenAd);
    EXPECT_TRUE(Log::contains("LogFalse"));
}

}  // namespace bf
