/*
 * Drives animators through a real engine frame by frame and checks state, pose, parameters and log
 * messages after known amounts of time. A test gives an animator a controller, changes parameters
 * and then runs frames, because a transition is taken during a frame and not inside the setter.
 * Controllers come by name from the animation service, as Bot and Door do, or are built in the
 * test. Frame counts are picked around clip lengths and fade times, at 60 frames a second unless a
 * step is passed, so editing those lengths in the assets shifts the expected states.
 */
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorOverrideController.h"
#include "platform/engine/Log.h"
#include "tests/animation/AnimationTestSupport.h"

namespace bf::test {

namespace {
class AnimatorTest : public AnimationFixture {
protected:
    // Looks the controller up by name when it is set. A failed lookup is recorded with EXPECT,
    // which does not end the test, so the checks after it would then fail as well.
    Animator* botAnimator(const std::string& controller = "Bot") {
        GameObject* go = engine->createObject("Bot");
        auto* a = go->addComponent<Animator>();
        EXPECT_TRUE(a->setController(controller));
        return a;
    }
};
}  // namespace

TEST_F(AnimatorTest, BoolAndTriggerDriveIdleRunJumpAndBack) {
    Animator* a = botAnimator();
    EXPECT_EQ(a->currentStateName(), "Idle");
    frames(3);
    EXPECT_EQ(a->currentStateName(), "Idle");

    // The fade begins in the first frame after the change, and until it ends the source stays the
    // current state while the target shows up only as the next one.
    a->setBool("isMoving", true);
    frames(1);
    EXPECT_TRUE(a->isInTransition());
    EXPECT_EQ(a->currentStateName(), "Idle");  // the source while fading
    EXPECT_EQ(a->nextStateName(), "Run");
    frames(6);  // 0.1 s cross-fade
    EXPECT_FALSE(a->isInTransition());
    EXPECT_EQ(a->currentStateName(), "Run");

    // Any state -> Jump on the trigger, which is used up; back to Run once the 0.6 s clip has played.
    a->setTrigger("Jump");
    // The trigger stays set until a frame uses it: it reads true here and false one frame later,
    // when the transition has begun.
    EXPECT_TRUE(a->getBool("Jump"));
    frames(1);
    EXPECT_EQ(a->nextStateName(), "Jump");
    EXPECT_FALSE(a->getBool("Jump"));
    frames(4);
    EXPECT_EQ(a->currentStateName(), "Jump");
    // By now 1 + 4 + 25 = 30 frames have run since the trigger, 0.5 s, which is still inside the
    // 0.6 s clip. The next 20 bring it to about 0.83 s, enough for the clip to end and the fade
    // back to Run to finish.
    frames(25);
    EXPECT_EQ(a->currentStateName(), "Jump");
    frames(20);
    EXPECT_EQ(a->currentStateName(), "Run");

    a->setBool("isMoving", false);
    frames(8);
    EXPECT_EQ(a->currentStateName(), "Idle");

    // Jumping while standing lands back in Idle.
    a->setTrigger("Jump");
    frames(5);
    EXPECT_EQ(a->currentStateName(), "Jump");
    frames(45);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_EQ(a->currentPose(), "Idle");
}

TEST_F(AnimatorTest, ParametersByHashAndByNameAreTheSameAndUnknownNamesWarnOnce) {
    auto c = AnimatorController::create("Gauge");
    c->addBool("on").addTrigger("go").addFloat("speed", 0.25f).addInt("count", 1);
    c->addState("A");
    c->addState("B");
    // All three conditions must hold together. The zero duration makes this a cut, so B is the
    // current state after a single frame with no fade in between.
    c->addTransition("A", "B", 0.0f)
        .when(AnimatorCondition::greater("speed", 0.5f))
        .when(AnimatorCondition::equals("count", 2))
        .when(AnimatorCondition::trigger("go"));
    GameObject* go = engine->createObject("G");
    auto* a = go->addComponent<Animator>();
    a->setController(c);

    EXPECT_FLOAT_EQ(a->getFloat("speed"), 0.25f);
    EXPECT_EQ(a->getInteger(Animator::stringToHash("count")), 1);
    EXPECT_EQ(Animator::stringToHash("speed"), Animator::stringToHash(std::string("spe") + "ed"));
    EXPECT_NE(Animator::stringToHash("speed"), Animator::stringToHash("Speed"));

    a->setBool(Animator::stringToHash("on"), true);
    a->setFloat(Animator::stringToHash("speed"), 0.75f);
    a->setInteger("count", 2);
    EXPECT_TRUE(a->getBool("on"));
    EXPECT_FLOAT_EQ(a->getFloat("speed"), 0.75f);
    EXPECT_EQ(a->getInteger(Animator::stringToHash("count")), 2);

    // A trigger set by hash is seen by name, reset by name is gone by hash.
    a->setTrigger(Animator::stringToHash("go"));
    EXPECT_TRUE(a->getBool("go"));
    a->resetTrigger("go");
    EXPECT_FALSE(a->getBool(Animator::stringToHash("go")));
    // Speed is 0.75 and count is 2, so two of the three conditions already hold. Staying in A
    // shows that the reset trigger alone keeps the transition back.
    frames(2);
    EXPECT_EQ(a->currentStateName(), "A");
    a->setTrigger(Animator::stringToHash("go"));
    frames(1);
    EXPECT_EQ(a->currentStateName(), "B");

    // Three uses of the unknown name, two sets and one get, lead to one message. A hash carries no
    // name to print, so the call by hash has a message of its own.
    a->setBool("nope", true);
    a->setBool("nope", false);
    EXPECT_FALSE(a->getBool("nope"));
    a->setFloat(Animator::stringToHash("nope"), 1.0f);
    // A set of the wrong kind is refused and leaves the value alone, which is why "on" still reads
    // true at the end.
    a->setFloat("on", 1.0f);  // wrong kind
    EXPECT_EQ(logged("no parameter \"nope\""), 1);
    EXPECT_EQ(logged("no parameter with hash"), 1);
    EXPECT_EQ(logged("setFloat on the bool parameter \"on\""), 1);
    EXPECT_TRUE(a->getBool("on"));
}

TEST_F(AnimatorTest, PlayGoesToAStateByName) {
    Animator* a = botAnimator();
    // play() takes effect at once, without a frame: the state and its time can be read straight
    // after the call.
    EXPECT_TRUE(a->play("One"));
    EXPECT_EQ(a->currentStateName(), "One");
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.0f);
    frames(30, 1.0f / 30.0f);  // 1 s of a 2 s clip
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-4f);
    EXPECT_TRUE(a->play("One"));  // already playing: keeps its time
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-4f);
    EXPECT_TRUE(a->play("One", 0.0f));  // an explicit time restarts it
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.0f);

    EXPECT_TRUE(a->play("Four", 0.5f));
    EXPECT_EQ(a->currentStateName(), "Four");
    // The start time is given in normalized units, so 0.5 means halfway through the clip.
    // Normalized time is not wrapped for a looping state: 0.5 plus one full cycle reads 1.5, where
    // the whole part counts the cycles.
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);
    // Looping states keep counting cycles.
    frames(60, 1.0f / 30.0f);  // 2 s: one cycle of Four
    EXPECT_NEAR(a->normalizedTime(), 1.5f, 1e-3f);

    // An unknown state is refused and the current one carries on. Asking twice still logs the
    // message once.
    EXPECT_FALSE(a->play("Dance"));
    EXPECT_FALSE(a->play("Dance"));
    EXPECT_EQ(a->currentStateName(), "Four");
    EXPECT_EQ(logged("has no state \"Dance\""), 1);
}

TEST_F(AnimatorTest, OverrideControllerReplacesClipsByNameAndKeepsStates) {
    auto bot = animation->controllers().find("Bot");
    ASSERT_NE(bot, nullptr);
    auto idleClip = AnimationClip::create("HappyIdle", 1.5f, true);
    auto runClip = AnimationClip::create("Sprint", 0.5f, true);
    // The override controller wraps the base and replaces clips by the name the base uses. A clip
    // with no replacement, like Jump here, falls through to the base.
    auto ov = AnimatorOverrideController::create(bot);
    ov->setClip("Idle", idleClip);
    ov->setClip("Run", runClip);

    ASSERT_EQ(ov->states().size(), bot->states().size());
    // States must match in order as well as in name, since the two lists are compared index by
    // index.
    for (size_t i = 0; i < bot->states().size(); ++i) EXPECT_EQ(ov->states()[i].name, bot->states()[i].name);
    EXPECT_EQ(ov->findState("Idle")->clipName, "HappyIdle");
    EXPECT_EQ(ov->findState("Run")->clipName, "Sprint");
    EXPECT_EQ(ov->findState("Jump")->clipName, "Jump");
    EXPECT_EQ(bot->findState("Idle")->clipName, "Idle");  // the base is untouched
    EXPECT_EQ(ov->baseController(), bot);

    GameObject* go = engine->createObject("Skin");
    auto* a = go->addComponent<Animator>();
    a->setController(ov);
    // The default state is entered when the controller is set, so a clip is already there before
    // any frame has run.
    ASSERT_NE(a->currentClip(), nullptr);
    EXPECT_EQ(a->currentClip()->name(), "HappyIdle");
    frames(45, 1.0f / 60.0f);  // 0.75 s of the 1.5 s replacement
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-3f);

    a->setBool("isMoving", true);
    frames(10);
    EXPECT_EQ(a->currentStateName(), "Run");
    EXPECT_EQ(a->currentClip()->name(), "Sprint");

    // Changing a replacement while it plays keeps the state and switches the clip.
    auto dash = AnimationClip::create("Dash", 0.4f, true);
    // The pose is kept apart from the clip name: the animator reports the clip as Dash and the
    // pose as Run.
    dash->setPose("Run");
    ov->setClip("Run", dash);
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Run");
    EXPECT_EQ(a->currentClip()->name(), "Dash");
    EXPECT_EQ(a->currentPose(), "Run");
    EXPECT_TRUE(a->getBool("isMoving"));
}

TEST_F(AnimatorTest, SwappingControllerThenAvatar) {
    Animator* a = botAnimator();
    a->setBool("isMoving", true);
    frames(10);
    ASSERT_EQ(a->currentStateName(), "Run");

    // The door controller comes from assets/animators/Door.json.
    EXPECT_TRUE(a->setController("Door"));
    // Setting the avatar after the controller must not bring back the old graph or reset the new
    // one. The door is in its default state, has its own parameters and no longer knows isMoving.
    a->setAvatar("Robot");
    EXPECT_TRUE(a->hasController());
    EXPECT_EQ(a->controller()->name(), "Door");
    EXPECT_EQ(a->avatar(), "Robot");
    EXPECT_EQ(a->currentStateName(), "Closed");
    EXPECT_FALSE(a->hasParameter("isMoving"));
    EXPECT_FLOAT_EQ(a->getFloat("wear"), 0.25f);

    // The door's graph works: a cut to Open, back after half of Open (2 s clip at speed 2).
    a->setBool("open", true);
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Open");
    EXPECT_FALSE(a->isInTransition());
    a->setBool("open", false);
    // At speed 2 the 2 s clip takes 1 s, so half of it is 0.5 s or 30 frames. After 29 more frames
    // the door must still be Open, and two further frames take it past the halfway point, where
    // the way back to Closed starts.
    frames(29);
    EXPECT_EQ(a->currentStateName(), "Open");
    frames(2);
    EXPECT_EQ(a->nextStateName(), "Closed");

    // Swapping back restarts the bot in its default state with fresh parameters.
    a->setController("Bot");
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_FALSE(a->getBool("isMoving"));
    EXPECT_EQ(a->avatar(), "Robot");

    // A name that is not found leaves the present controller in place, while a null pointer takes
    // it away. The explicit shared_ptr type selects the pointer overload over the one that takes a
    // name.
    EXPECT_FALSE(a->setController("NoSuchController"));
    EXPECT_EQ(a->controller()->name(), "Bot");
    a->setController(std::shared_ptr<AnimatorController>());
    EXPECT_FALSE(a->hasController());
    EXPECT_EQ(a->currentStateName(), "");
    // An animator without a controller still has to get through the engine's update.
    frames(2);
}

TEST_F(AnimatorTest, ControllerFileErrorsNameTheFileAndThePlace) {
    EXPECT_EQ(animation->controllers().find("BadDoor"), nullptr);
    EXPECT_EQ(logged("BadDoor.json: transitions[0].to: no state \"Ajar\""), 1);
    EXPECT_EQ(logged("BadDoor.json: transitions[0].conditions[0].greater: \"greater\" tests a float or int parameter"),
              1);
    // The failed result is remembered, so a second lookup neither reads the file nor logs its
    // faults again.
    EXPECT_EQ(animation->controllers().find("BadDoor"), nullptr);  // read once
    EXPECT_EQ(logged("BadDoor.json: transitions[0].to"), 1);
    EXPECT_EQ(animation->controllers().find("Missing"), nullptr);

    std::vector<std::string> errors;
    auto bad = AnimatorController::create("Loose");
    bad->addState("A");
    // Both faults sit in one transition: state B was never added and parameter "gone" was never
    // declared. validate() collects them all instead of stopping at the first, hence two errors.
    bad->addTransition("A", "B").when(AnimatorCondition::isFalse("gone"));
    EXPECT_FALSE(bad->validate(errors));
    EXPECT_EQ(errors.size(), 2u);
    errors.clear();
    EXPECT_TRUE(animation->controllers().find("Bot")->validate(errors)) << (errors.empty() ? "" : errors[0]);
}

TEST_F(AnimatorTest, IntroClipSwitchesItsObjectOffAtItsEnd) {
    auto fly = AnimationClip::create("IntroFly", 1.0f, false);
    // An empty path addresses the animator's own object and "Lens" its child of that name. The
    // final key of the own object switches off the very object that carries the animator.
    fly->positionKey("", 0.0f, {0, 5, -10}).positionKey("", 1.0f, {0, 2, -2});
    fly->activeKey("", 0.0f, true).activeKey("", 1.0f, false);
    fly->activeKey("Lens", 0.0f, false).activeKey("Lens", 0.5f, true);
    auto intro = AnimatorController::create("Intro");
    intro->addState("Fly").clip = fly;

    GameObject* cam = engine->createObject("IntroCamera");
    GameObject* lens = engine->createObject("Lens", cam->transform());
    auto* a = cam->addComponent<Animator>();
    a->setController(intro);

    frames(1, 0.25f);
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_FALSE(lens->activeSelf());
    // A quarter of the way along, y is 5 - 3 * 0.25 = 4.25 and z is -10 + 8 * 0.25 = -8.
    EXPECT_EQ(cam->transform()->position(), Vector3(0, 4.25f, -8));
    frames(2, 0.25f);
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_TRUE(lens->activeSelf());
    // This frame reaches 1 s exactly. The last position is applied in the same frame that switches
    // the object off, so the camera rests on its end key and not one step short of it.
    frames(1, 0.25f);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_EQ(cam->transform()->position(), Vector3(0, 2, -2));
    frames(5, 0.25f);
    EXPECT_FALSE(cam->activeSelf());

    // Switched on again, it plays the intro afresh.
    cam->setActive(true);
    // Becoming active resets the state time, so one frame of 0.25 s reads 0.25 of the 1 s clip.
    // Without the reset the clip would still be at its end and would switch the object off again.
    frames(1, 0.25f);
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.25f);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesTheAnimator) {
    Animator* a = botAnimator();
    frames(20);
    float before = a->normalizedTime();
    engine->setTimeScale(0.0f);
    // The parameter is stored while time stands still, but no transition begins until time runs
    // again. Once it does, 10 frames cover the start and the 0.1 s fade to Run.
    a->setBool("isMoving", true);
    frames(30);
    // Compared exactly, not within a tolerance, because a frozen frame must add nothing at all.
    EXPECT_EQ(a->normalizedTime(), before);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_FALSE(a->isInTransition());
    engine->setTimeScale(1.0f);
    frames(10);
    EXPECT_EQ(a->currentStateName(), "Run");

    // A disabled animator stands still too.
    a->setEnabled(false);
    float t = a->normalizedTime();
    frames(10);
    EXPECT_EQ(a->normalizedTime(), t);
}

}  // namespace bf::test
