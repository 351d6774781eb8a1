// The small scene effect and housekeeping components, on scenes built in code.
#include <gtest/gtest.h>

#include <cmath>

#include "ads/AdsManger1.h"
#include "core/PrefsKeys.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "scene_utils/CamAnioff.h"
#include "scene_utils/LightingReset.h"
#include "scene_utils/LogBridge.h"
#include "scene_utils/Optimization.h"
#include "scene_utils/TextureScroller.h"
#include "scene_utils/TimedMethodCaller.h"
#include "scene_utils/ToggleAnimatorAfterDuration.h"
#include "scene_utils/WaterOffset.h"
#include "tests/support/GameEngineFixture.h"

namespace bf {
namespace {

// Each test gets a started engine with an empty scene and builds the objects it needs in code.
class SceneUtils : public testing::GameEngineFixture {
protected:
    void SetUp() override {
        startEngine();
        engine->loadEmptyScene("Test", 6);
    }
    // An inactive object with a renderer of `count` materials (its shared assets in `shared`).
    GameObject* rendered(int count) {
        GameObject* g = engine->createObject("Surface");
        // Kept inactive so that a test can add its component and set the fields before switching
        // the object on.
        g->setActive(false);
        auto* r = g->addComponent<MeshRenderer>();
        std::vector<AssetRef<Material>> mats;
        for (int i = 0; i < count; ++i) {
            auto m = std::make_shared<Material>("M" + std::to_string(i));
            // The test and the renderer hold the same material, so comparing pointers later shows
            // whether a component made its own copy.
            shared.push_back(m);
            mats.push_back({m->name(), m});
        }
        r->setMaterials(mats);
        return g;
    }

    // Grows with each call of rendered(), so an index here matches a material's index only for the
    // first call in a test.
    std::vector<std::shared_ptr<Material>> shared;
};

TEST_F(SceneUtils, TheTextureScrollerDriftsItsOwnCopyOfTheChosenMaterialWithAWobble) {
    // Three materials make index 2, the one the scroller picks, the last valid one.
    GameObject* g = rendered(3);
    auto* s = g->addComponent<TextureScroller>();
    s->scrollSpeed = Vector2(0.5f, 0.25f);
    g->setActive(true);
    // The material is looked at only after a frame has run, with the scroller already at work.
    frames(1);
    ASSERT_NE(s->targetMaterial(), nullptr);
    EXPECT_NE(s->targetMaterial(), shared[2].get()) << "a private copy, the shared asset stays";
    frames(59);
    // 60 frames have run by now, so t is about 1 second and baseOffset about (0.5, 0.25).
    const float t = static_cast<float>(engine->time());
    const Vector2 o = s->targetMaterial()->mainTextureOffset();
    // baseOffset grows by speed x frame time from the first frame on.
    EXPECT_NEAR(s->baseOffset.x, 0.5f * t, 1e-4f);
    EXPECT_NEAR(s->baseOffset.y, 0.25f * t, 1e-4f);
    // The wobble is added on top of baseOffset and never builds up in it. At t = 1 the x offset is
    // 0.5 + 0.02 * sin(2), about 0.518.
    EXPECT_NEAR(o.x, s->baseOffset.x + 0.02f * std::sin(t * 2.0f), 1e-5f);
    EXPECT_NEAR(o.y, s->baseOffset.y + 0.02f * std::cos(t * 2.0f), 1e-5f);
    EXPECT_EQ(shared[2]->mainTextureOffset(), Vector2());
}

TEST_F(SceneUtils, TheTextureScrollerDoesNothingWithoutTheChosenMaterial) {
    // With two materials index 2 is just past the end; with none the list is empty.
    for (int count : {2, 0}) {
        SCOPED_TRACE(count);
        GameObject* g = rendered(count);
        auto* s = g->addComponent<TextureScroller>();  // materialIndex 2: equal to or above the count
        g->setActive(true);
        frames(30);
        EXPECT_EQ(s->targetMaterial(), nullptr);
        EXPECT_EQ(s->baseOffset, Vector2());
    }
    // An object without any renderer has to be put up with as well.
    GameObject* bare = engine->createObject("Bare");
    auto* s = bare->addComponent<TextureScroller>();
    frames(10);
    EXPECT_EQ(s->targetMaterial(), nullptr);
}

TEST(WaterOffsetWrap, EveryStepStaysWithinZeroAndOne) {
    struct Case {
        float start, speed, dt, expected;
    } cases[] = {
        {0.0f, -0.05f, 0.1f, 0.995f},   // below 0 wraps to just under 1
        {0.99f, 0.05f, 0.5f, 0.015f},   // past 1 wraps to the start
        {0.25f, 0.0f, 1.0f, 0.25f},
        {0.5f, -3.0f, 0.5f, 0.0f},      // a whole turn lands exactly on 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // The step is speed times dt, and the sum is brought back into range: 0.99 + 0.05 * 0.5 =
        // 1.015 becomes 0.015.
        float v = WaterOffset::wrap(c.start, c.speed, c.dt);
        EXPECT_NEAR(v, c.expected, 1e-5f);
        EXPECT_GE(v, 0.0f);
        // 1 itself is allowed, because in float a tiny negative value plus 1 can round to exactly
        // 1.
        EXPECT_LE(v, 1.0f);
    }
    float v = 0.0f;
    // About 28 minutes of frames and over 600 turns, so that rounding errors have time to build
    // up.
    for (int i = 0; i < 100000; ++i) {
        v = WaterOffset::wrap(v, -0.37f, 1.0f / 60.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST_F(SceneUtils, WaterOffsetScrollsTheRenderersOwnMaterialAfterEveryFrame) {
    GameObject* g = rendered(1);
    auto* w = g->addComponent<WaterOffset>();
    w->scrollSpeed = Vector2(-0.5f, 0.25f);
    g->setActive(true);
    frames(10);
    ASSERT_NE(w->waterMaterial(), nullptr);
    EXPECT_NE(w->waterMaterial(), shared[0].get());
    const Vector2 o = w->waterMaterial()->mainTextureOffset();
    // Compared exactly: the material must hold the very value the component keeps in
    // currentOffset.
    EXPECT_EQ(o, w->currentOffset);
    // The first step goes below 0 and wraps, so after ten frames x is 1 - 0.0833 = 0.9167, while y
    // has simply grown to 0.0417.
    EXPECT_NEAR(o.x, 1.0f - 0.5f * 10.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(o.y, 0.25f * 10.0f / 60.0f, 1e-4f);
}

TEST_F(SceneUtils, ADelayedAnimationStartsOnceAfterItsDelay) {
    struct Case {
        float delay;
        // Frames still to run after the first one. Half a second is 30 frames at 60 per second,
        // and the first already counts, which leaves 29.
        int framesBefore;
        const char* line;
    } cases[] = {{0.0f, 0, "Animator enabled after 0 seconds"}, {0.5f, 29, "Animator enabled after 0.5 seconds"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        // Old entries are dropped so that a line logged in the previous case cannot satisfy this
        // one.
        Log::clearEntries();
        engine->loadEmptyScene("Test", 6);
        GameObject* g = engine->createObject("Intro");
        g->setActive(false);
        auto* anim = g->addComponent<Animator>();
        auto* t = g->addComponent<ToggleAnimatorAfterDuration>();
        t->initialDelay = c.delay;
        g->setActive(true);
        EXPECT_TRUE(anim->enabled());
        engine->runFrame(1.0f / 60.0f);  // before the first frame it is switched off, then counts
        // With no delay the animator goes off and on again within the same frame, so it is already
        // on when the frame ends.
        EXPECT_EQ(anim->enabled(), c.framesBefore == 0);
        frames(c.framesBefore);
        EXPECT_TRUE(anim->enabled());
        EXPECT_TRUE(t->animatorEnabled);
        EXPECT_TRUE(Log::contains(c.line));
        // Switched off by hand after the delay has passed, to show that the component leaves it
        // alone from then on.
        anim->setEnabled(false);
        frames(30);
        EXPECT_FALSE(anim->enabled()) << "it never switches the controller again";
    }
}

TEST_F(SceneUtils, TheIntervalCallerRestartsFromZeroSoItsPeriodIsSlightlyLonger) {
    auto* ads = engine->createObject("Ads")->addComponent<AdsManger1>();
    (void)ads;
    auto* c = engine->createObject("Caller")->addComponent<TimedMethodCaller>();
    c->interval = 0.25f;
    int calls = 0;
    float last = 0.0f;
    for (int i = 0; i < 100; ++i) {
        engine->runFrame(0.1f);
        // The call is not seen directly; a timer lower than in the frame before shows that it was
        // reset. 100 frames hold 33 full rounds of three, with one frame left over.
        if (c->timer < last) ++calls;
        last = c->timer;
    }
    // 0.1 s frames: the timer reaches 0.3 >= 0.25 every third frame and drops to 0, not to 0.05.
    EXPECT_EQ(calls, 33);
    EXPECT_FLOAT_EQ(TimedMethodCaller().interval, 1.0f);
    // Instance is static and would otherwise carry over into later tests.
    AdsManger1::Instance.reset();
}

TEST_F(SceneUtils, TheLightingResetPutsTheAmbientLightBackToTheSky) {
    GameObject* g = engine->createObject("Lighting");
    auto* rs = g->addComponent<RenderSettings>();
    // Both values start away from the expected ones, so the checks below can only pass if the
    // reset has run.
    rs->ambientMode = AmbientMode::Flat;
    rs->ambientIntensity = 0.3f;
    g->addComponent<LightingReset>();
    frames(1);
    EXPECT_EQ(rs->ambientMode, AmbientMode::Skybox);
    EXPECT_FLOAT_EQ(rs->ambientIntensity, 1.0f);
    // Exactly one update of the environment, not one per frame.
    EXPECT_EQ(rs->environmentUpdates, 1);
}

TEST_F(SceneUtils, TheControlsCanvasComesBackWhenTheIntroSwitchesItselfOff) {
    auto* controls = engine->createObject("Controls")->addComponent<Canvas>();
    // Off at the start, so that only the intro's switching off can turn it on.
    controls->setEnabled(false);
    GameObject* intro = engine->createObject("IntroCamera");
    intro->addComponent<CamAnioff>()->Controller = Handle<Canvas>(controls);
    intro->setActive(false);
    EXPECT_TRUE(controls->enabled());
    // Put back to off, or a canvas left on from the step before would hide what switching the
    // intro on does.
    controls->setEnabled(false);
    intro->setActive(true);
    EXPECT_FALSE(controls->enabled()) << "switching it on does nothing";
}

TEST_F(SceneUtils, TheFloatingLogsBobHalfARadianApart) {
    auto* bridge = engine->createObject("Bridge")->addComponent<LogBridge>();
    std::vector<GameObject*> logs;
    for (int i = 0; i < 3; ++i) {
        logs.push_back(engine->createObject("Log" + std::to_string(i)));
        logs.back()->transform()->setPosition({float(i), 1.0f, 0.0f});
        bridge->logs.emplace_back(logs.back()->transform());
    }
    frames(31);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Vector3 p = logs[static_cast<size_t>(i)]->transform()->position();
        EXPECT_FLOAT_EQ(p.x, float(i));
        // Each log swings 0.5 around its starting height of 1, with its index times 0.5 added to
        // the shared angle. At an angle of 0.517, log 1 stands at 1 + 0.5 * sin(1.017), about
        // 1.425.
        EXPECT_NEAR(p.y, 1.0f + 0.5f * std::sin(i * 0.5f + bridge->angle), 1e-5f);
    }
    EXPECT_NEAR(bridge->angle, 31.0f / 60.0f, 1e-4f);
}

TEST_F(SceneUtils, ChildrenAreShownOnlyWhileTheSavedCheckpointIsInTheInclusiveRange) {
    struct Case {
        // 3 and 7 are the ends of the range and count as inside; 2 and 8 lie just outside it.
        int saved;
        bool shown;
    } cases[] = {{2, false}, {3, true}, {5, true}, {7, true}, {8, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        engine->loadEmptyScene("Course", 6);
        // Saved before the section is switched on, so the value is there for the component's first
        // check.
        PlayerPrefs::SetInt(PrefsKeys::SpawnPoint, c.saved);
        GameObject* section = engine->createObject("Section");
        section->setActive(false);
        auto* o = section->addComponent<Optimization>();
        o->minValue = 3;
        o->maxValue = 7;
        GameObject* a = engine->createObject("A", section->transform());
        GameObject* b = engine->createObject("B", section->transform());
        // B starts in the opposite of the expected state while A starts active, so the cases cover
        // switching on as well as off.
        b->setActive(!c.shown);
        GameObject* grandchild = engine->createObject("Deep", a->transform());
        // Left inactive so that, in the shown cases, a switch reaching deeper than the direct
        // children would be noticed.
        grandchild->setActive(false);
        section->setActive(true);
        frames(2);
        EXPECT_EQ(a->activeSelf(), c.shown);
        EXPECT_EQ(b->activeSelf(), c.shown);
        EXPECT_FALSE(grandchild->activeSelf()) << "grandchildren are left alone";
    }
}

TEST_F(SceneUtils, TheCheckpointSwitchChecksEveryFiveSecondsUntilItsObjectIsSwitchedOff) {
    GameObject* section = engine->createObject("Section");
    auto* o = section->addComponent<Optimization>();
    o->minValue = 1;
    o->maxValue = 2;
    GameObject* child = engine->createObject("Child", section->transform());
    frames(2);
    EXPECT_FALSE(child->activeSelf()) << "checkpoint 0 lies outside 1..2";
    PlayerPrefs::SetInt(PrefsKeys::SpawnPoint, 1);
    // Four seconds on, the new value has not been noticed yet: it is read at intervals, not in
    // each frame.
    frames(60 * 4);
    EXPECT_FALSE(child->activeSelf());
    // Brings the total to 304 frames, about 5.07 seconds, just past the 5-second check.
    frames(62);
    EXPECT_TRUE(child->activeSelf()) << "within 5 seconds";
    // Off and on again with no frame between is already enough to end the repeating check.
    section->setActive(false);
    section->setActive(true);
    PlayerPrefs::SetInt(PrefsKeys::SpawnPoint, 9);
    // Twelve seconds would hold two more checks, and with 9 outside 1..2 either of them would hide
    // the child.
    frames(60 * 12);
    EXPECT_TRUE(child->activeSelf()) << "switched off once: the check does not come back";
}

}  // namespace
}  // namespace bf
