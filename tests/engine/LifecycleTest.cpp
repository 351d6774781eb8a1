/*
 * Checks when behaviours receive their moments during scene load, activation, copying, disabling,
 * destruction, scene change and quit, and how objects are found and reparented. The usual path is
 * to load or build a scene, run frames, and compare the shared journal, where Recorder components
 * add "label:moment" entries, with the expected order. The journal keeps growing, so a test clears
 * it just before the step it measures, and a label has to be set before the moment whose entry
 * should carry it. Starts, pending destruction and requested scene loads are carried out by
 * frames, which is why checks stand on both sides of a frames call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/engine/Log.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TempDir.h"

namespace bf::test {

namespace {
// Keeps journal order, so the result reads as the history of one object. Only a match at position
// 0 counts, and passing the colon as well, as in "C:", keeps out longer labels that begin with the
// same letter.
std::vector<std::string> only(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : journal())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}
// Compares whole entries, so counting "P:update" does not pick up "Pcopy:update".
int count(const std::string& entry) { return static_cast<int>(std::count(journal().begin(), journal().end(), entry)); }
}  // namespace

using Lifecycle = EngineFixture;

TEST_F(Lifecycle, SceneLoadRunsCreationThenEnabledPerObjectInFileOrderAndStartsInFirstFrame) {
    ASSERT_TRUE(engine->loadSceneFileNow(engine->sceneFile(0)));
    // The inactive child C gets nothing; the template copy comes to life with the rest.
    std::vector<std::string> expected = {"A:awake", "A:onEnable", "B:awake",    "B:onEnable",
                                         "K:awake", "K:onEnable", "Blob:awake", "Blob:onEnable"};
    EXPECT_EQ(journal(), expected);
    // Drops the entries of the load, so that the second comparison holds a single frame. That
    // frame lasts 0.02 s, exactly one fixed step, hence one fixedUpdate per object.
    journal().clear();
    frames(1, 0.02f);
    // Within a frame the order goes moment by moment across the objects, unlike the load above,
    // which finishes awake and onEnable of one object before it turns to the next.
    expected = {"A:start",       "B:start",       "K:start",       "Blob:start", "A:fixedUpdate", "B:fixedUpdate",
                "K:fixedUpdate", "Blob:fixedUpdate", "A:update",   "B:update",   "K:update",      "Blob:update",
                "A:lateUpdate",  "B:lateUpdate",  "K:lateUpdate",  "Blob:lateUpdate"};
    EXPECT_EQ(journal(), expected);
}

TEST_F(Lifecycle, InactiveAtLoadComesToLifeWhenActivatedAndStartWaitsForTheNextFrame) {
    ASSERT_TRUE(engine->loadSceneFileNow(engine->sceneFile(0)));
    frames(1);
    journal().clear();
    GameObject* child = engine->findByPath("B/Child");
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->activeInHierarchy());
    // Runs both creation moments before it returns, so they are checked without a frame in
    // between; start is left to the next frame.
    child->setActive(true);
    EXPECT_EQ(only("C:"), (std::vector<std::string>{"C:awake", "C:onEnable"}));
    frames(1);
    auto c = only("C:");
    // A fatal check, because c[2] below would read past the end if start had not been journalled.
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c[2], "C:start");
    EXPECT_EQ(child->transform()->position(), Vector3(1, 2, 3));
}

TEST_F(Lifecycle, ReferencesResolveByPathAndTemplateCopiesRemapTheirOwnReferences) {
    ASSERT_TRUE(engine->loadSceneFileNow(engine->sceneFile(0)));
    auto* a = engine->find("A")->getComponent<Recorder>();
    EXPECT_EQ(a->target.get(), engine->findByPath("B/Child"));
    EXPECT_EQ(a->peer.get(), engine->find("B")->getComponent<Recorder>());
    GameObject* spawned = engine->find("Spawned");
    ASSERT_NE(spawned, nullptr);
    auto* blob = spawned->getComponent<Recorder>();
    // The copy placed by the scene has to point at the Eye below itself; a reference copied
    // unchanged would still lead to the template's Eye.
    EXPECT_EQ(blob->target.get(), engine->findByPath("Spawned/Eye"));
    EXPECT_EQ(spawned->transform()->position(), Vector3(5, 0, 0));
    // A copy made at run time refers to its own eye, not the template's.
    GameObject* copy = engine->instantiate(engine->findTemplate("Blob"), Vector3(0, 0, 9), Quaternion::identity());
    EXPECT_EQ(copy->name(), "Blob(Clone)");
    EXPECT_EQ(copy->getComponent<Recorder>()->target.get(), copy->transform()->find("Eye")->gameObject());
    // The copy's root stands at y 0, so the height of 1 comes from the Eye's own placement under
    // it.
    EXPECT_FLOAT_EQ(copy->transform()->find("Eye")->position().y, 1.0f);
}

TEST_F(Lifecycle, CopiesMadeInStartGetTheirStartInTheSameFrameButCopiesMadeInUpdateWait) {
    engine->loadEmptyScene();
    GameObject* go = engine->createObject("P");
    auto* r = go->addComponent<Recorder>();
    r->label = "P";
    r->spawnCopyOnStart = true;
    journal().clear();
    frames(1);
    // P starts, copies itself; the copy is created, enabled and started in the same step.
    auto starts = std::count_if(journal().begin(), journal().end(),
                                [](const std::string& s) { return s.find(":start") != std::string::npos; });
    // The start of P and that of its copy make two; a third would mean that the copy had copied
    // itself in turn.
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(count("Pcopy:update"), 1) << "started in step 2, so ticked in the same frame";
    EXPECT_EQ(count("P:update"), 1);

    journal().clear();
    // The copy carries the label P through its creation moments, so its awake is journalled as
    // "P:awake"; the label L applies only from the next line on. Clearing the journal first leaves
    // that count to the copy alone.
    GameObject* late = engine->instantiate(go);
    late->getComponent<Recorder>()->label = "L";
    EXPECT_EQ(count("P:awake"), 1) << "creation moments run before instantiate returns";
    frames(1);
    EXPECT_EQ(count("L:start"), 1);
    EXPECT_EQ(count("L:update"), 1);
}

TEST_F(Lifecycle, DeactivatingInsideOnEnableRunsOnDisableAtOnce) {
    engine->loadEmptyScene();
    GameObject* tpl = engine->createTemplate("Self");
    auto* r = tpl->addComponent<Recorder>();
    // The fields are set on the template because the copy runs awake and onEnable inside
    // instantiate, before the test could reach it. Adding the component to the template journals
    // nothing, as the exact comparison below shows.
    r->label = "S";
    r->deactivateSelfOnEnable = true;
    GameObject* copy = engine->instantiate(tpl);
    EXPECT_EQ(journal(), (std::vector<std::string>{"S:awake", "S:onEnable", "S:onDisable"}));
    EXPECT_FALSE(copy->activeSelf());
    frames(2);
    EXPECT_EQ(count("S:start"), 0);
}

TEST_F(Lifecycle, DisablingAComponentStopsItsFrameMomentsAndEnablingResumesThem) {
    engine->loadEmptyScene();
    auto* r = engine->createObject("O")->addComponent<Recorder>();
    r->label = "O";
    // Uses up the one start, so that a second one after enabling again would show in the last
    // check.
    frames(1);
    r->setEnabled(false);
    // Cleared after disabling, so that only what the two frames add is compared.
    journal().clear();
    frames(2);
    EXPECT_EQ(journal(), (std::vector<std::string>{}));
    r->setEnabled(true);
    frames(1);
    EXPECT_EQ(journal().front(), "O:onEnable");
    EXPECT_EQ(count("O:update"), 1);
    EXPECT_EQ(count("O:start"), 0) << "start runs once";
}

TEST_F(Lifecycle, DestroyRunsAtEndOfFrameDisabledThenDestroyedAndHandlesGoEmpty) {
    engine->loadEmptyScene();
    GameObject* parent = engine->createObject("Parent");
    auto* pr = parent->addComponent<Recorder>();
    pr->label = "P";
    GameObject* kid = engine->createObject("Kid", parent->transform());
    kid->addComponent<Recorder>()->label = "K";
    // The handles are taken while the objects live. The raw pointers must not be used after the
    // frame that destroys them, whereas a handle can still be asked and then reads as empty.
    Handle<GameObject> hp(parent), hk(kid);
    Handle<Recorder> hr(pr);
    frames(1);
    journal().clear();
    engine->destroy(parent);
    EXPECT_TRUE(hp) << "still there until the end of the frame";
    frames(1);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hk);
    EXPECT_FALSE(hr);
    EXPECT_EQ(hr.get(), nullptr);
    // Only the last four entries matter, since the frame's ordinary moments come before them. Both
    // objects are disabled, parent first, before either is destroyed.
    std::vector<std::string> tail(journal().end() - 4, journal().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"P:onDisable", "K:onDisable", "P:onDestroy", "K:onDestroy"}));
}

TEST_F(Lifecycle, DestroyAfterADelayCountsGameTime) {
    engine->loadEmptyScene();
    Handle<GameObject> h(engine->createObject("Timed"));
    // At 60 frames a second, 29 frames give 0.483 s and the object stays. The 60 frames at time
    // scale 0 add nothing, and two more frames reach 0.517 s, past the delay. The spare frame
    // keeps rounding at exactly 0.5 s from deciding the result.
    engine->destroy(h.get(), 0.5f);
    frames(29);  // 0.483 s
    EXPECT_TRUE(h);
    engine->setTimeScale(0);
    frames(60);
    EXPECT_TRUE(h);
    engine->setTimeScale(1);
    frames(2);
    EXPECT_FALSE(h);
}

TEST_F(Lifecycle, SceneLoadReplacesEverythingButASurvivorWhichGetsNoNewMoments) {
    ASSERT_TRUE(engine->loadSceneFileNow(engine->sceneFile(0)));
    GameObject* keeper = engine->find("Keeper");
    engine->dontDestroyOnLoad(keeper);
    Handle<GameObject> a(engine->find("A"));
    frames(1);
    // Removes K's own creation entries, so the zero counts below speak of the scene change alone.
    journal().clear();
    // Returning true means that the request was accepted; the old scene stays until the end of the
    // next frame.
    ASSERT_TRUE(engine->loadScene(1));
    EXPECT_TRUE(a) << "the load happens at the end of the frame";
    frames(1);
    EXPECT_FALSE(a);
    EXPECT_EQ(engine->activeSceneIndex(), 1);
    EXPECT_EQ(engine->activeSceneName(), "Second");
    EXPECT_NE(engine->find("Keeper"), nullptr);
    EXPECT_NE(engine->find("S"), nullptr);
    EXPECT_EQ(count("K:onDisable"), 0);
    EXPECT_EQ(count("K:awake"), 0);
    EXPECT_EQ(count("A:onDestroy"), 1);
    EXPECT_EQ(count("S:awake"), 1);
    EXPECT_EQ(count("S:start"), 0) << "before-first-frame comes in the new scene's first frame";
    frames(1);
    EXPECT_EQ(count("S:start"), 1);
}

TEST_F(Lifecycle, AnObjectThatDestroysItselfAtCreationNeverStartsNorRunsAScheduledCall) {
    const testing::TempDir dir("lifecycle");
    const auto file = testing::writeFile(dir, "self_destroy.json", R"({"objects": [{"name": "Gone", "components": [
        {"type": "Recorder", "label": "G", "destroySelfOnAwake": true}]}]})");
    ASSERT_TRUE(engine->loadSceneFileNow(file.string()));
    EXPECT_EQ(engine->find("Gone"), nullptr) << "destroyed at once after the load";
    frames(3);
    // The exact list shows that onEnable still follows awake although the object asked for its
    // destruction in awake, and that no start or frame moment slips in during the three frames.
    EXPECT_EQ(journal(), (std::vector<std::string>{"G:awake", "G:onEnable", "G:onDisable", "G:onDestroy"}));
}

TEST_F(Lifecycle, LastLoadRequestOfTheFrameWins) {
    ASSERT_TRUE(engine->loadSceneFileNow(engine->sceneFile(1)));
    engine->loadScene(0);
    engine->loadScene("Second");
    frames(1);
    EXPECT_EQ(engine->activeSceneName(), "Second");
    // The direct load counts one and the frame's requests together count one more; carrying out
    // both requests would give 3. The name alone could not tell, because scene 1 is already
    // "Second".
    EXPECT_EQ(engine->sceneLoadCount(), 2);
}

TEST_F(Lifecycle, FindsByTypeAndTagSkipInactiveUnlessAsked) {
    ASSERT_TRUE(engine->loadSceneFileNow(engine->sceneFile(0)));
    // The four are A, B, Keeper and the Blob copy; asking for inactive ones adds C, the child of
    // B.
    EXPECT_EQ(engine->findObjectsOfType<Recorder>().size(), 4u);
    EXPECT_EQ(engine->findObjectsOfType<Recorder>(true).size(), 5u);
    EXPECT_EQ(engine->findGameObjectsWithTag("Team").size(), 1u);
    EXPECT_EQ(engine->findWithTag("Nobody"), nullptr);
    // Searches downwards and upwards begin at the object itself, so B finds its own component
    // before that of its child, and the child finds C before B.
    EXPECT_EQ(engine->find("B")->getComponentInChildren<Recorder>(true)->label, "B");
    EXPECT_EQ(engine->findByPath("B/Child")->getComponentInParent<Recorder>(true)->label, "C");
    EXPECT_EQ(engine->find("B")->getComponentsInChildren<Recorder>(false).size(), 1u);
    EXPECT_EQ(engine->find("B")->getComponentsInChildren<Recorder>(true).size(), 2u);
}

TEST_F(Lifecycle, QuitReachesEveryLivingBehaviourOnce) {
    ASSERT_TRUE(engine->loadSceneFileNow(engine->sceneFile(0)));
    engine->applicationQuit();
    // The second call must add nothing, so that quit is delivered once even when it is asked for
    // twice.
    engine->applicationQuit();
    EXPECT_EQ(count("A:quit"), 1);
    EXPECT_EQ(count("C:quit"), 0) << "never created, so never told";
}

TEST_F(Lifecycle, ReparentingKeepsOrDropsTheWorldPlacement) {
    engine->loadEmptyScene();
    GameObject* p = engine->createObject("P");
    p->transform()->setPosition({10, 0, 0});
    p->transform()->setRotation(Quaternion::euler(0, 90, 0));
    p->transform()->setLocalScale({2, 2, 2});
    GameObject* c = engine->createObject("C");
    c->transform()->setPosition({10, 0, 5});
    // Keeping the world placement rewrites the local one. The world offset (0, 0, 5), turned back
    // by 90 degrees about y and divided by scale 2, becomes about (-2.5, 0, 0), and a local scale
    // of one half keeps the world scale at 1.
    c->transform()->setParent(p->transform(), true);
    EXPECT_NEAR(c->transform()->position().z, 5.0f, 1e-5f);
    EXPECT_NEAR(c->transform()->lossyScale().x, 1.0f, 1e-5f);
    Vector3 local = c->transform()->localPosition();
    // Without keeping the placement, the local numbers stay and are read against the new parent.
    // With no parent they are the world position itself.
    c->transform()->setParent(nullptr, false);
    EXPECT_EQ(c->transform()->position(), local);
    c->transform()->setParent(p->transform(), false);
    // +90 about y turns +z into +x, at scale 2.
    EXPECT_NEAR(c->transform()->position().x, 10.0f + 2.0f * local.z, 1e-4f);
}

}  // namespace bf::test
