// The shop, the daily reward, the rate-us panel and the settings panel, on small menus built in
// code: what a player sees (locks, ticks, texts, stars, slider values) and what is stored.
#include <gtest/gtest.h>

#include <cmath>

#include "core/PrefsKeys.h"
#include "menus/DailyRewardPanel.h"
#include "menus/OpenShopScript.h"
#include "menus/RateUsPanel.h"
#include "menus/SettingsPanel.h"
#include "menus/ShopPanelScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/support/GameEngineFixture.h"

namespace bf {

// Builds menu panels from code in an empty scene and checks them through the objects they switch,
// the texts they show and the values they store. A fixture per panel holds a factory that hands
// component() a function to wire the panel's handles, so the panel wakes up fully connected. The
// tests then click buttons or call the panel's methods, run frames and move the device clock.
// Stored values are the state that outlives a panel, so a test sets them before building one to
// choose what it opens with.
class PanelsFixture : public testing::GameEngineFixture {
protected:
    void SetUp() override {
        // A fixed start moment keeps the reward waits and the stored claim times the same on every
        // run.
        startEngine({.now = DateTime::tryMake(2026, 12, 24, 9, 0, 0)});
        engine->loadEmptyScene("MainMenu", 0);
    }
    void TearDown() override {
        // The engine goes down first, then the static Instance is cleared, because it outlives the
        // fixture and would carry this test's panel over into the next.
        GameEngineFixture::TearDown();
        ShopPanelScript::Instance.reset();
    }
    // Without a parent the object goes to the top of the scene.
    GameObject* child(const std::string& name, GameObject* parent, bool active = true) {
        GameObject* g = engine->createObject(name, parent ? parent->transform() : nullptr);
        g->setActive(active);
        return g;
    }
    // Creates an inactive object, lets `setUp` fill the component in, then activates it.
    template <typename T, typename F>
    T* component(const std::string& name, F setUp, bool activate = true) {
        GameObject* g = engine->createObject(name);
        // Panels read their handles as they are activated: SettingsPanel, for one, sets its
        // sliders and reports a missing button at once, before a frame has run. On an active
        // object that could happen before setUp had filled the handles in.
        g->setActive(false);
        T* c = g->addComponent<T>();
        setUp(*c);
        if (activate) g->setActive(true);
        return c;
    }
};

// ---------------------------------------------------------------- shop

class ShopFixture : public PanelsFixture {
protected:
    // Makes one tile per price, in order, so the index of a price is the index of its skin.
    // Outline, tick, lock and preview all start active, and what a test finds switched off was
    // switched off by the shop.
    ShopPanelScript* shop(const std::vector<int>& prices) {
        return component<ShopPanelScript>("ShopPanel", [&](ShopPanelScript& s) {
            for (size_t i = 0; i < prices.size(); ++i) {
                GameObject* tile = child("Skin" + std::to_string(i), nullptr);
                PlayerItem item;
                item.button = Handle<Button>(tile->addComponent<Button>());
                item.player = Handle<GameObject>(child("Preview", tile));
                item.selectedOutline = Handle<GameObject>(child("Outline", tile));
                item.tick = Handle<GameObject>(child("Tick", tile));
                item.lockObj = Handle<GameObject>(child("Lock", tile));
                item.price = prices[i];
                s.playerItems.push_back(item);
            }
            GameObject* buy = child("Buy", nullptr);
            buy->addComponent<RectTransform>();
            // The refusal colours this Image, so the button needs one for the flash to be seen.
            buy->addComponent<Image>();
            s.buyButton = Handle<Button>(buy->addComponent<Button>());
            s.buyPriceText = Handle<Text>(child("Caption", buy)->addComponent<Text>());
        });
    }
    // Reads the object's own switch, not its parents'. An empty handle counts as off, so a false
    // result does not prove that the object exists.
    static bool on(const Handle<GameObject>& h) { return h.get() && h.get()->activeSelf(); }
};

TEST_F(ShopFixture, AFreshInstallOwnsAndWearsTheFreeFirstSkinAndLocksTheOthers) {
    ShopPanelScript* s = shop({250, 500, 1000});
    frames(1);
    // The first skin was given a price of 250; the shop sets it to 0, so the starting skin is free
    // whatever the scene says.
    EXPECT_EQ(s->playerItems[0].price, 0);
    EXPECT_TRUE(s->IsBought(0));
    // Ownership is stored per skin under PlayerBought_ and its index, with 1 for owned.
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerBought_0"), 1);
    EXPECT_FALSE(on(s->playerItems[0].lockObj));
    EXPECT_TRUE(on(s->playerItems[0].tick));
    EXPECT_TRUE(on(s->playerItems[0].player));
    for (int i = 1; i < 3; ++i) {
        EXPECT_TRUE(on(s->playerItems[static_cast<size_t>(i)].lockObj)) << i;
        EXPECT_FALSE(on(s->playerItems[static_cast<size_t>(i)].tick)) << i;
        EXPECT_FALSE(on(s->playerItems[static_cast<size_t>(i)].player)) << i;
    }
    // The highlighted skin is already owned, so there is nothing to offer.
    EXPECT_FALSE(s->buyButton.get()->gameObject()->activeSelf());
}

TEST_F(ShopFixture, BuyingNeedsTheFullPriceThenSpendsItOwnsAndWearsTheSkin) {
    ShopPanelScript* s = shop({0, 500});
    frames(1);
    // One coin short of the price, to pin the boundary: 499 is refused and 500, further down, is
    // enough.
    PlayerPrefs::SetInt("Coins", 499);
    // A click on a tile moves the highlight; the selection follows only once the skin is owned.
    s->playerItems[1].button.get()->click();
    EXPECT_EQ(s->highlightedIndex, 1);
    EXPECT_EQ(s->selectedIndex, 0) << "a locked skin is only previewed";
    EXPECT_TRUE(s->buyButton.get()->gameObject()->activeSelf());
    EXPECT_EQ(s->buyPriceText.get()->text, "BUY:500");
    s->buyButton.get()->click();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 499);
    EXPECT_FALSE(s->IsBought(1));
    EXPECT_EQ(s->refusedPurchases(), 1);
    // The refusal shows on the button for a moment, then it is back as it was.
    Image* look = s->buyButton.get()->gameObject()->getComponent<Image>();
    // Three frames in, the button is tinted red; 30 more frames later it must be exactly white
    // again, not just close to it.
    frames(3);
    EXPECT_GT(look->color.r, look->color.g);
    frames(30);
    EXPECT_EQ(look->color, Color::white());
    PlayerPrefs::SetInt("Coins", 500);
    // 500 - 500 leaves 0 coins, and the same click also wears the skin, so no second tap on the
    // tile is needed.
    s->buyButton.get()->click();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 0);
    EXPECT_TRUE(s->IsBought(1));
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedPlayer"), 1);
    EXPECT_FALSE(on(s->playerItems[1].lockObj));
    EXPECT_TRUE(on(s->playerItems[1].tick));
    EXPECT_FALSE(s->buyButton.get()->gameObject()->activeSelf());
    // Buying it again changes nothing.
    PlayerPrefs::SetInt("Coins", 800);
    // The buy button is hidden by now, so the method is called directly. Skin 1 is still
    // highlighted and already owned, which must stop the purchase before the 800 coins are
    // touched.
    s->BuyCurrent();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 800);
}

TEST_F(ShopFixture, ReopeningHighlightsTheWornSkinAndShowsSkinsUnlockedElsewhere) {
    ShopPanelScript* s = shop({0, 300, 600});
    GameObject* panel = s->gameObject();
    GameObject* playerCam = child("PlayerCamera", nullptr);
    GameObject* shopCam = child("ShopCamera", nullptr, false);
    GameObject* controls = child("Controls", nullptr);
    GameObject* canvas = child("GameCanvas", nullptr);
    auto* open = component<OpenShopScript>("ShopTrigger", [&](OpenShopScript& o) {
        o.ShopPanel = Handle<GameObject>(panel);
        o.PlayerCamera = Handle<GameObject>(playerCam);
        o.ShopCamera = Handle<GameObject>(shopCam);
        o.PlayerController = Handle<GameObject>(controls);
        o.GameCanvas = Handle<GameObject>(canvas);
    });
    frames(1);
    // The shop panel was built active, so it is closed first to give the trigger something to
    // open.
    open->OffShop();
    EXPECT_FALSE(panel->activeSelf());
    GameObject* player = child("Player", nullptr);
    player->setTag("Player");
    auto* col = player->addComponent<BoxCollider>();
    // The trigger is called by hand, so no physics step or overlap is needed.
    open->onTriggerEnter(*col);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(playerCam->activeSelf());
    EXPECT_TRUE(shopCam->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_FALSE(canvas->activeSelf());
    // Skin 2 is highlighted while skin 0 is worn. If the second entry opened the shop again, the
    // highlight would fall back to 0 and the check below would catch it.
    s->OnButtonClick(2);
    // Walking in again while the shop is open does nothing (the preview stays).
    open->onTriggerEnter(*col);
    EXPECT_EQ(s->highlightedIndex, 2);
    open->OffShop();
    EXPECT_TRUE(playerCam->activeSelf());
    EXPECT_TRUE(canvas->activeSelf());
    // A rewarded unlock elsewhere owns skin 1; the next opening shows it unlocked and wears skin 0.
    PlayerPrefs::SetInt("PlayerBought_1", 1);
    open->onTriggerEnter(*col);
    // The earlier preview of skin 2 is forgotten on a new opening, and previewing did not unlock
    // it.
    EXPECT_EQ(s->highlightedIndex, 0);
    EXPECT_FALSE(on(s->playerItems[1].lockObj));
    EXPECT_TRUE(on(s->playerItems[2].lockObj));
}

// ---------------------------------------------------------------- daily reward

class DailyFixture : public PanelsFixture {
protected:
    DailyRewardPanel* daily() {
        return component<DailyRewardPanel>("Daily", [&](DailyRewardPanel& d) {
            // The panel and the claimed and available marks start off, so finding one on means
            // that DailyRewardPanel switched it on.
            d.rewardPanel = Handle<GameObject>(child("RewardPanel", nullptr, false));
            d.claimButton = Handle<Button>(child("Claim", nullptr)->addComponent<Button>());
            d.timerText = Handle<Text>(child("Timer", nullptr)->addComponent<Text>());
            for (int i = 0; i < 7; ++i) {
                GameObject* slot = child("Day" + std::to_string(i + 1), nullptr);
                d.rewardBackgrounds.emplace_back(slot->addComponent<Image>());
                d.claimedRewardObjects.emplace_back(child("Claimed", slot, false));
                d.availableRewardObjects.emplace_back(child("Available", slot, false));
                // The bursts start active on purpose: the panel has to hide them itself, and the
                // first test checks that it does.
                d.rewardParticles.emplace_back(child("Burst", slot));
            }
        });
    }
    static bool on(const Handle<GameObject>& h) { return h.get() && h.get()->activeSelf(); }
    bool claimShown(DailyRewardPanel* d) { return d->claimButton.get()->gameObject()->activeSelf(); }
};

TEST_F(DailyFixture, AFreshInstallOpensWithDayOneDueAndAClaimStartsTheNextDay) {
    DailyRewardPanel* d = daily();
    frames(1);
    EXPECT_TRUE(d->rewardPanel.get()->activeSelf());
    EXPECT_TRUE(on(d->availableRewardObjects[0]));
    EXPECT_TRUE(claimShown(d));
    EXPECT_EQ(d->timerText.get()->text, "00H 00M");
    for (auto& p : d->rewardParticles) EXPECT_FALSE(on(p));
    d->claimButton.get()->click();
    EXPECT_TRUE(Log::contains("Day 1 Reward: 100 Coins"));
    EXPECT_EQ(PlayerPrefs::GetInt("DayIndex"), 1);
    // The claim moment is kept as text holding the clock's ticks. The device clock has not been
    // moved since the click, so now() can be compared with it exactly.
    EXPECT_EQ(PlayerPrefs::GetString("LastClaimTime"), std::to_string(device.now().ticks()));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 100) << "the announced coins are granted";
    EXPECT_TRUE(on(d->claimedRewardObjects[0]));
    EXPECT_FALSE(on(d->availableRewardObjects[0]));
    EXPECT_FALSE(claimShown(d));
    EXPECT_TRUE(on(d->rewardParticles[0]));
    // 24 hours less 30 seconds is 23:59:30, and the timer drops the seconds.
    device.advance(TimeSpan::fromSeconds(30));
    frames(1);
    EXPECT_EQ(d->timerText.get()->text, "23H 59M");
    // A second tap in the same moment does nothing.
    d->ClaimReward();
    EXPECT_EQ(PlayerPrefs::GetInt("DayIndex"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 100);
}

TEST_F(DailyFixture, TheNextRewardIsDueExactlyTwentyFourHoursLaterAndTheCycleWrapsAfterDaySeven) {
    DailyRewardPanel* d = daily();
    frames(1);
    // Running totals after each claim, not the single rewards. Coins grow by 100, 300 and 500 on
    // days 1, 3 and 5; the car count by 1, 2 and 3 on days 2, 6 and 7; the player count by 2 and 3
    // on days 4 and 7.
    struct Day {
        int car, player, coins;
    } after[] = {{0, 0, 100}, {1, 0, 100}, {1, 0, 400}, {1, 2, 400}, {1, 2, 900}, {3, 2, 900}, {6, 5, 900}};
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE("day " + std::to_string(day + 1));
        // The first reward is due at once on a fresh install. Later ones are tested on both sides
        // of the limit: refused at 23:59:59, due one second later.
        if (day > 0) {
            device.advance(TimeSpan(23, 59, 59));
            frames(1);
            EXPECT_FALSE(d->canClaim);
            device.advance(TimeSpan(0, 0, 1));
            frames(1);
        }
        ASSERT_TRUE(d->canClaim);
        d->ClaimReward();
        EXPECT_EQ(PlayerPrefs::GetInt("CarShuffle"), after[day].car);
        EXPECT_EQ(PlayerPrefs::GetInt("PlayerShuffle"), after[day].player);
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), after[day].coins);
    }
    // DayIndex counts from 0 and goes 1 to 6 over the first six claims; the seventh brings it back
    // to 0.
    EXPECT_EQ(PlayerPrefs::GetInt("DayIndex"), 0);
    // After the wrap the marks of the finished cycle are gone.
    device.advance(TimeSpan(24, 0, 0));
    frames(1);
    // Starts at 1 because slot 0 is the day now due, which is checked by its available mark
    // instead.
    for (int i = 1; i < 7; ++i) EXPECT_FALSE(on(d->claimedRewardObjects[static_cast<size_t>(i)])) << i;
    EXPECT_TRUE(on(d->availableRewardObjects[0]));
}

TEST_F(DailyFixture, AClockSetBackBeforeTheClaimGivesNothingAndShowsTheHoursPart) {
    // Stored before the panel is built, so that it opens on this state.
    PlayerPrefs::SetString("LastClaimTime", std::to_string(device.now().ticks()));
    PlayerPrefs::SetInt("DayIndex", 3);
    device.advance(-TimeSpan(30, 0, 0));  // 30 hours back: 54 hours to wait
    DailyRewardPanel* d = daily();
    frames(1);
    EXPECT_FALSE(d->canClaim);
    EXPECT_FALSE(d->rewardPanel.get()->activeSelf());
    // 54 hours are 2 days and 6 hours; the timer shows just the hours part, so the 2 days do not
    // appear.
    EXPECT_EQ(d->timerText.get()->text, "06H 00M");
    d->ClaimReward();
    EXPECT_EQ(PlayerPrefs::GetInt("DayIndex"), 3);
}

TEST_F(DailyFixture, TheDebugStepMakesTheNextRewardDueAlsoAfterARestart) {
    DailyRewardPanel* d = daily();
    frames(1);
    d->ClaimReward();
    d->SetNextDayAvailableForTesting();
    EXPECT_TRUE(d->canClaim);
    // The stored claim is moved 25 hours into the past, beyond the 24 hour wait. Because it is the
    // stored value that changes, the reward stays due for a panel built later.
    EXPECT_EQ(PlayerPrefs::GetString("LastClaimTime"), std::to_string((device.now() - TimeSpan(25, 0, 0)).ticks()));
    EXPECT_TRUE(Log::contains("Next day's reward is now available for testing."));
    // A corrupt stored moment counts as no claim at all.
    PlayerPrefs::SetString("LastClaimTime", "not-a-number");
    // A second panel reads the stored values afresh, as after a restart. Text that is not a number
    // must not lock the player out of the reward.
    DailyRewardPanel* again = daily();
    frames(1);
    EXPECT_TRUE(again->canClaim);
}

// ---------------------------------------------------------------- rate us

class RateFixture : public PanelsFixture {
protected:
    RateUsPanel* rate(bool activate = true) {
        return component<RateUsPanel>("RatePanel", [&](RateUsPanel& r) {
            for (int i = 0; i < 5; ++i) {
                GameObject* star = child("Star" + std::to_string(i), nullptr);
                // As in the scene: the filled pictures start empty, so nothing flashes on opening.
                child("Filled", star)->transform()->setLocalScale(Vector3());
                r.stars.emplace_back(star);
            }
        }, activate);
    }
    // The filled picture is found as the star's first child, so the factory must add it before any
    // other child.
    static GameObject* filled(RateUsPanel* r, int i) { return r->stars[static_cast<size_t>(i)].get()->transform()->child(0)->gameObject(); }
    static float scale(RateUsPanel* r, int i) { return filled(r, i)->transform()->localScale().x; }
};

TEST_F(RateFixture, OnAFreshInstallAllStarsFillInTurnThenTheFifthPulsesEvenWhilePaused) {
    // With game time stopped, the stars can grow only if the animation runs on unscaled time.
    engine->setTimeScale(0.0f);
    RateUsPanel* r = rate();
    // 60 frames make a second and a star takes half a second to fill, so 15 frames bring the first
    // one to 0.5.
    frames(15);  // a quarter second: the first star is half grown, the rest still empty
    EXPECT_NEAR(scale(r, 0), 0.5f, 0.05f);
    EXPECT_EQ(scale(r, 1), 0.0f);
    frames(150 - 15);  // 2.5 s: all five are full
    // The fifth star is left out because it starts to pulse as soon as it is full.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(scale(r, i), 1.0f) << i;
    frames(30);  // half a pulse: the fifth star is at its largest
    EXPECT_NEAR(scale(r, 4), 1.15f, 0.01f);
    // A whole pulse takes 60 frames: from 1 up to 1.15 and back to 1.
    frames(30);
    EXPECT_NEAR(scale(r, 4), 1.0f, 0.02f);
}

TEST_F(RateFixture, ALowRatingIsOnlyStoredAndAHighOneOpensTheStorePageAtOnce) {
    RateUsPanel* r = rate();
    // Over 3 seconds, well past the 2.5 s opening animation, so the click does not land in the
    // middle of it.
    frames(200);
    // Stars are numbered from 0, so index 2 is a rating of 3.
    r->OnStarClick(2);
    EXPECT_EQ(PlayerPrefs::GetInt("UserRating"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("HasRated"), 1);
    EXPECT_TRUE(device.openedUrls().empty());
    // Three stars at 30 frames each make 90: at 89 the panel is still open, and at 92 it has
    // closed.
    frames(89);  // three stars refill in 1.5 s, then the panel closes
    EXPECT_TRUE(r->gameObject()->activeSelf());
    frames(3);
    EXPECT_FALSE(r->gameObject()->activeSelf());
    EXPECT_FALSE(filled(r, 3)->activeSelf());
    r->gameObject()->setActive(true);
    frames(10);
    // This click comes while the stars are still filling. No frame runs before the check, so the
    // page must be opened inside the click itself, not at the end of the refill.
    r->OnStarClick(3);
    ASSERT_EQ(device.openedUrls().size(), 1u);
    EXPECT_EQ(device.openedUrls()[0], r->storePageUrl);
}

TEST_F(RateFixture, ReopeningAfterRatingTwoFillsTwoStarsWithoutAPulse) {
    PlayerPrefs::SetInt("UserRating", 2);
    PlayerPrefs::SetInt("HasRated", 1);
    RateUsPanel* r = rate();
    // Two stars are full after 60 frames; the other 60 give a pulse time to start, so its absence
    // from the log means something.
    frames(120);
    EXPECT_FLOAT_EQ(scale(r, 0), 1.0f);
    EXPECT_FLOAT_EQ(scale(r, 1), 1.0f);
    for (int i = 2; i < 5; ++i) EXPECT_FALSE(filled(r, i)->activeSelf()) << i;
    EXPECT_FALSE(Log::contains("Starting PopStarAnimation"));
}

// ---------------------------------------------------------------- settings

class SettingsFixture : public PanelsFixture {
protected:
    // Without the button its handle stays empty, as if it had been left unassigned in the scene.
    SettingsPanel* settings(bool withButton = true) {
        return component<SettingsPanel>("SettingsPanel", [&](SettingsPanel& s) {
            s.musicSlider = Handle<Slider>(child("Music", nullptr)->addComponent<Slider>());
            s.soundSlider = Handle<Slider>(child("Sound", nullptr)->addComponent<Slider>());
            if (withButton) s.privacyPolicyButton = Handle<Button>(child("Privacy", nullptr)->addComponent<Button>());
        });
    }
};

TEST_F(SettingsFixture, SlidersOpenAtTheStoredVolumesAndEachStepIsStoredOnceAndFlushed) {
    SettingsPanel* s = settings();
    EXPECT_FLOAT_EQ(s->musicSlider.get()->value(), 1.0f);
    EXPECT_FLOAT_EQ(s->soundSlider.get()->value(), 1.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey("MusicVolume")) << "opening stores nothing";
    // Reopening must not add another listener each time. If it did, the single setValue below
    // would be stored and flushed several times over.
    for (int i = 0; i < 3; ++i) {
        s->gameObject()->setActive(false);
        s->gameObject()->setActive(true);
    }
    // Only the difference counts, so saves made earlier do not matter.
    const int saves = PlayerPrefs::saveRequests();
    s->musicSlider.get()->setValue(0.0f);
    EXPECT_EQ(PlayerPrefs::saveRequests(), saves + 1) << "one listener, one write and flush";
    // The fallback of 1 differs from the expected 0, so a value that was never written would fail
    // here.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume", 1.0f), 0.0f);
    s->soundSlider.get()->setValue(0.25f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SoundVolume", 1.0f), 0.25f);
    s->gameObject()->setActive(false);
    s->gameObject()->setActive(true);
    // A stored 0 is a real choice and must not be taken for a missing value, which would open at
    // 1.
    EXPECT_FLOAT_EQ(s->musicSlider.get()->value(), 0.0f);
    s->privacyPolicyButton.get()->click();
    ASSERT_EQ(device.openedUrls().size(), 1u);
    EXPECT_EQ(device.openedUrls()[0], s->privacyPolicyUrl);
}

TEST_F(SettingsFixture, AMissingControlLeavesThePanelInert) {
    SettingsPanel* s = settings(false);
    EXPECT_TRUE(Log::contains("Privacy Policy Button is not assigned"));
    // The music slider itself is present, but one missing control is enough to keep the panel from
    // listening to it.
    s->musicSlider.get()->setValue(0.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("MusicVolume"));
}

}  // namespace bf
