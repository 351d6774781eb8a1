/*
 * Checks clips from the bottom up: curve sampling and clip time on their own, then the JSON loader
 * with its error messages, then the clip player and the animator inside a running engine. The
 * engine tests mostly use steps of 0.25 s, a value floats hold exactly, so clip times add up
 * without rounding. Scene tests load Animated.json, whose moving platform starts by itself, and
 * compare positions, the state dump and a copied object with hand-worked values.
 */
#include <gtest/gtest.h>

#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Log.h"
#include "tests/animation/AnimationTestSupport.h"

namespace bf::test {

TEST(ClipCurveTest, SamplesLinearSmoothAndSteppedKeys) {
    ClipCurve c;
    c.addKey(2.0f, Vector3(4, 0, 0));
    c.addKey(0.0f, Vector3(0, 0, 0));  // out of order: kept sorted
    c.addKey(4.0f, Vector3(0, 8, 0));
    struct Case {
        CurveInterpolation mode;
        float t;
        Vector3 want;
    };
    const Case cases[] = {
        {CurveInterpolation::Linear, -1.0f, {0, 0, 0}},  {CurveInterpolation::Linear, 0.5f, {1, 0, 0}},
        {CurveInterpolation::Linear, 2.0f, {4, 0, 0}},   {CurveInterpolation::Linear, 3.0f, {2, 4, 0}},
        {CurveInterpolation::Linear, 9.0f, {0, 8, 0}},   {CurveInterpolation::Smooth, 0.5f, {0.625f, 0, 0}},
        {CurveInterpolation::Smooth, 1.0f, {2, 0, 0}},   {CurveInterpolation::Smooth, 2.0f, {4, 0, 0}},
    };
    for (const auto& k : cases) {
        c.interpolation = k.mode;
        Vector3 v = c.sample(k.t);
        EXPECT_NEAR(v.x, k.want.x, 1e-5f) << "t=" << k.t;
        EXPECT_NEAR(v.y, k.want.y, 1e-5f) << "t=" << k.t;
    }

    ClipCurve on;
    on.property = ClipProperty::Active;
    on.addKey(1.0f, false);
    on.addKey(3.0f, true);
    EXPECT_FALSE(on.sampleOn(0.0f));  // before the first key: the first key
    // On/off keys step and do not blend: the value of the key at 1 s holds right up to the key at
    // 3 s.
    EXPECT_FALSE(on.sampleOn(2.99f));
    EXPECT_TRUE(on.sampleOn(3.0f));

    AnimationClip clip("C", 2.0f);
    // With a length of 2 s, a looping 5 s wraps to 5 - 2 * 2 = 1. Exactly 4 s wraps to 0 and not
    // to the end of the clip, while without looping the time stops at 2.
    EXPECT_FLOAT_EQ(clip.clipTime(5.0f, true), 1.0f);
    EXPECT_FLOAT_EQ(clip.clipTime(4.0f, true), 0.0f);
    EXPECT_FLOAT_EQ(clip.clipTime(5.0f, false), 2.0f);
}

TEST(ClipFileTest, ReadsTheFileFormAndNamesThePlaceOfEachFault) {
    std::vector<std::string> errors;
    auto clip = AnimationClip::loadFile(std::string(BF_SOURCE_DIR) + "/tests/animation/assets/animations/PlatformSlide.json",
                                        errors);
    ASSERT_NE(clip, nullptr) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(clip->name(), "PlatformSlide");
    EXPECT_FLOAT_EQ(clip->length(), 4.0f);  // from the last key
    EXPECT_TRUE(clip->loop());
    ASSERT_NE(clip->findCurve("Flag", ClipProperty::LocalRotation), nullptr);
    EXPECT_EQ(clip->findCurve("Flag", ClipProperty::LocalRotation)->interpolation, CurveInterpolation::Smooth);

    errors.clear();
    // A file with faults gives no clip at all, yet the reader goes on after each fault, so a
    // single load reports all three, each with its path inside the file.
    EXPECT_EQ(AnimationClip::loadFile(std::string(BF_SOURCE_DIR) + "/tests/animation/assets/animations/Broken.json",
                                      errors),
              nullptr);
    // Must be an ASSERT: the lines below index into the list and need three entries.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("Broken.json: curves[0].keys[0].value: expected [x, y, z]"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Broken.json: curves[1].property: expected"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("Broken.json: loop: expected true or false"), std::string::npos) << errors[2];
}

namespace {
class ClipPlayerTest : public AnimationFixture {
protected:
    // Both keys hold the same x, so the position does not depend on the clip's time. In a
    // cross-fade the x that comes out therefore shows the blend weights alone.
    static std::shared_ptr<AnimationClip> holdX(const std::string& name, float x, bool loop = true) {
        auto c = AnimationClip::create(name, 1.0f, loop);
        c->positionKey("", 0.0f, {x, 0, 0}).positionKey("", 1.0f, {x, 0, 0});
        return c;
    }
};
}  // namespace

TEST_F(ClipPlayerTest, AddClipUnlessPresentCrossFadeAndIsPlaying) {
    GameObject* go = engine->createObject("Mover");
    auto* anim = go->addComponent<Animation>();
    auto left = holdX("Left", -1.0f);
    anim->addClip(left, "Left");
    anim->addClip(holdX("Other", 7.0f), "Left");  // the name is taken: nothing happens
    EXPECT_EQ(anim->getClip("Left"), left);
    EXPECT_EQ(anim->clipCount(), 1);
    anim->addClip(holdX("Right", 1.0f), "Right");
    EXPECT_EQ(anim->clipCount(), 2);
    EXPECT_FALSE(anim->isPlaying());

    EXPECT_TRUE(anim->play("Left"));
    frames(1, 0.25f);
    // Adding clips starts nothing, so the first movement comes from the frame after play().
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, -1.0f);
    EXPECT_TRUE(anim->isPlaying("Left"));
    EXPECT_FALSE(anim->isPlaying("Right"));

    EXPECT_TRUE(anim->crossFade("Right", 0.5f));
    // Halfway through the 0.5 s fade both clips weigh one half: -1 * 0.5 + 1 * 0.5 = 0. Both count
    // as playing until the fade ends in the next frame, which also stops Left.
    frames(1, 0.25f);
    EXPECT_TRUE(anim->isPlaying("Left"));
    EXPECT_TRUE(anim->isPlaying("Right"));
    EXPECT_NEAR(go->transform()->localPosition().x, 0.0f, 1e-6f);  // halfway
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 1.0f);
    EXPECT_FALSE(anim->isPlaying("Left"));
    EXPECT_TRUE(anim->isPlaying("Right"));

    // play keeps a playing clip's time; stop leaves the object where it is.
    float t = anim->time("Right");
    anim->play("Right");
    EXPECT_FLOAT_EQ(anim->time("Right"), t);
    anim->stop();
    EXPECT_FALSE(anim->isPlaying());
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 1.0f);

    // A clip that does not loop applies its last pose and stops.
    auto pop = AnimationClip::create("Pop", 0.5f, false);
    pop->scaleKey("", 0.0f, {1, 1, 1}).scaleKey("", 0.5f, {2, 2, 2});
    // Added without a name, the clip is found under its own.
    anim->addClip(pop);
    anim->play("Pop");
    frames(1, 0.25f);
    EXPECT_TRUE(anim->isPlaying("Pop"));
    // The second step reaches the 0.5 s end. The final scale is applied in that same frame before
    // the clip counts as stopped, so the object ends at exactly 2.
    frames(1, 0.25f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));

    EXPECT_FALSE(anim->play("Nope"));
    EXPECT_FALSE(anim->crossFade("Nope"));
    // play() and crossFade() share one message for the same missing name, so two failed calls log
    // it once.
    EXPECT_EQ(logged("no clip \"Nope\""), 1);
}

TEST_F(ClipPlayerTest, SceneMovingPlatformFollowsItsKeysLoopsAndFreezesAtTimeScaleZero) {
    ASSERT_TRUE(engine->loadSceneFileNow(engine->config().assetsDir + "/scenes/Animated.json"));
    GameObject* platform = engine->findByPath("Rig/Platform");
    GameObject* flag = engine->findByPath("Rig/Platform/Flag");
    ASSERT_NE(platform, nullptr);
    auto* anim = platform->getComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->isPlaying("PlatformSlide"));  // played automatically

    struct Step {
        int frames;
        float x;
        float flagZ;  // flag roll, degrees in (-180, 180]
    };
    // Frames of 0.25 s: t = 0.5, 1, 2 and, after the 4 s loop, 4.5. The flag eases (smooth keys).
    const Step steps[] = {{2, 1.0f, -13.75f}, {2, 2.0f, 0.0f}, {4, 4.0f, 20.0f}, {10, 1.0f, -13.75f}};
    for (const auto& s : steps) {
        frames(s.frames, 0.25f);
        EXPECT_NEAR(platform->transform()->localPosition().x, s.x, 1e-5f) << engine->time();
        // The parent's offset adds 10 to the world position, while the clip writes the local one.
        EXPECT_NEAR(platform->transform()->position().x, 10.0f + s.x, 1e-5f);
        float z = flag->transform()->localEulerAngles().z;
        // An angle may come back in the range up to 360, so 346.25 is brought to -13.75 before it
        // is compared.
        if (z > 180.0f) z -= 360.0f;
        EXPECT_NEAR(z, s.flagZ, 1e-3f) << engine->time();
    }

    engine->setTimeScale(0.0f);
    Vector3 frozen = platform->transform()->localPosition();
    frames(10, 0.25f);
    EXPECT_EQ(platform->transform()->localPosition(), frozen);
}

TEST_F(ClipPlayerTest, SceneSettingsResolveByNameAndTheDumpHasAnAnimationSection) {
    ASSERT_TRUE(engine->loadSceneFileNow(engine->config().assetsDir + "/scenes/Animated.json"));
    auto* a = engine->find("Bot")->getComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->controller()->name(), "Bot");
    EXPECT_EQ(a->avatar(), "Robot");
    a->setBool("isMoving", true);
    // Ten frames outlast the fade, so the dump below shows Run as the settled state.
    frames(10);

    nlohmann::json dump = engine->dumpState();
    const auto& animators = dump["animation"]["animators"];
    // Has to hold before element 0 is read below.
    ASSERT_EQ(animators.size(), 1u);
    EXPECT_EQ(animators[0]["path"], "Bot");
    EXPECT_EQ(animators[0]["controller"], "Bot");
    EXPECT_EQ(animators[0]["state"], "Run");
    EXPECT_GT(animators[0]["normalizedTime"].get<float>(), 0.0f);
    // The whole object is compared, so any further entry, such as the Jump trigger, would fail
    // here.
    EXPECT_EQ(animators[0]["bools"], nlohmann::json({{"isMoving", true}}));
    EXPECT_EQ(dump["animation"]["players"][0]["path"], "Rig/Platform");
    EXPECT_EQ(dump["animation"]["players"][0]["playing"], nlohmann::json::array({"PlatformSlide"}));

    // A copy shares the controller and starts afresh.
    GameObject* copy = engine->instantiate(engine->find("Bot"));
    auto* b = copy->getComponent<Animator>();
    EXPECT_EQ(b->controller(), a->controller());
    // The original is in Run with isMoving set, so Idle shows that the copy took over neither its
    // state nor its parameters.
    EXPECT_EQ(b->currentStateName(), "Idle");

    // A controller name that does not resolve fails the load with the place named.
    EXPECT_FALSE(engine->loadSceneFileNow(engine->config().assetsDir + "/scenes/MissingController.json"));
    EXPECT_EQ(logged("asset \"Nope\" does not resolve"), 1);
}

}  // namespace bf::test
