// The Parkour course: checkpoints and saved progress, level switches, the blink-and-die sequence,
// the obstacles, the waypoint runners and the jump assist, on small courses built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/PlayerCollisionHandler.h"
#include "core/PrefsKeys.h"
#include "minigames/parkour/AIWaypointRunner.h"
#include "minigames/parkour/AirAssist.h"
#include "minigames/parkour/BridgeSway.h"
#include "minigames/parkour/GameManagerParkour.h"
#include "minigames/parkour/LevelSwitch.h"
#include "minigames/parkour/PushOnCollision.h"
#include "minigames/parkour/RotateBetween.h"
#include "minigames/parkour/RotationOnEnable.h"
#include "minigames/parkour/SpawnPoint.h"
#include "minigames/parkour/StoneTrigger.h"
#include "minigames/parkour/Trampoline.h"
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/packages/ThirdPersonController.h"
#include "platform/packages/ThirdPersonInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "tests/support/GameEngineFixture.h"

namespace bf {

// Builds small Parkour courses in an empty scene with physics and animation, then drives the
// components by calling their contact handlers directly or by stepping frames at 60 per second.
// course() makes the player, checkpoints and levels and wakes the manager last, so its set-up
// finds them all. Saved progress passes between test and manager through PlayerPrefs, so a test
// that starts from a stored checkpoint must write it before calling course(). The manager and the
// contact handler are also reached through static instances, which TearDown clears; tests that
// call no course() count on finding no manager.
class ParkourFixture : public testing::GameEngineFixture {
protected:
    void SetUp() override {
        startEngine();
        engine->addSystem(std::make_unique<PhysicsSystem>());
        engine->addSystem(std::make_unique<AnimationSystem>());
        engine->loadEmptyScene("Parkour", 6);
        // The two materials are told apart by pointer: parts start with grey, and painted() looks
        // for this very green object, not for a colour or a name.
        green = std::make_shared<Material>();
        green->setName("GreenMat");
        grey = std::make_shared<Material>();
        grey->setName("Grey");
    }
    void TearDown() override {
        GameEngineFixture::TearDown();
        // These statics outlive a single test. Left set, they would carry one test's manager over
        // into the next, and the test for a missing manager could not rely on its absence.
        GameManagerParkour::Instance.reset();
        PlayerCollisionHandler::instance.reset();
    }
    // Rounds instead of truncating, so that a product a hair below a whole number does not lose a
    // frame: 1.1 s gives 66 frames, 0.6 s gives 36.
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60.0f))); }

    // A checkpoint with its first child (the marker that hides), a ring and a flag with an animator.
    GameObject* checkpoint(int i) {
        GameObject* cp = engine->createObject("Checkpoint" + std::to_string(i));
        // Each checkpoint gets its own place and heading, so a test can tell where the player was
        // put: number 3 stands at z = 30, turned by 45 degrees.
        cp->transform()->setPosition({0, 0, 10.0f * i});
        cp->transform()->setRotation(Quaternion::euler(0, 15.0f * i, 0));
        // The order of the children matters: markerHidden() reads child 0, and the test of saved
        // progress finds the flag as child 2.
        engine->createObject("Marker", cp->transform());
        GameObject* ring = engine->createObject("Base_Ring", cp->transform());
        ring->addComponent<MeshRenderer>()->setSharedMaterial({"Grey", grey});
        GameObject* flag = engine->createObject("Flag_Cloth", cp->transform());
        flag->addComponent<MeshRenderer>()->setSharedMaterial({"Grey", grey});
        // Starts disabled, so that finding it enabled later shows that painting the checkpoint
        // switched it on.
        flag->addComponent<Animator>()->setEnabled(false);
        auto* sp = cp->addComponent<SpawnPoint>();
        sp->GreenMat = {"GreenMat", green};
        return cp;
    }
    // A course of n checkpoints and three level sections; the manager comes to life last.
    GameManagerParkour* course(int n) {
        player = engine->createObject("Player");
        player->setTag("Player");
        player->addComponent<Rigidbody>();
        player->addComponent<CapsuleCollider>();
        // Checkpoints and levels are appended to the fixture's lists and never cleared, so a test
        // calls course() once.
        for (int i = 0; i < n; ++i) cps.push_back(checkpoint(i));
        for (int i = 0; i < 3; ++i) levels.push_back(engine->createObject("Level" + std::to_string(i)));
        GameObject* go = engine->createObject("GameManager");
        // The object stays inactive while its fields are filled in. Otherwise the manager could
        // run its set-up with no player and no checkpoints, and stop at the first missing one.
        go->setActive(false);
        auto* m = go->addComponent<GameManagerParkour>();
        m->Player = Handle<GameObject>(player);
        for (GameObject* cp : cps) m->spawnPoints.emplace_back(cp->transform());
        for (GameObject* l : levels) m->levels.emplace_back(l);
        m->coinText = Handle<Text>(engine->createObject("CoinText")->addComponent<Text>());
        m->SkipPanel = Handle<GameObject>(engine->createObject("SkipPanel"));
        m->WinPanel = Handle<GameObject>(engine->createObject("WinPanel"));
        go->setActive(true);
        return m;
    }
    bool painted(GameObject* cp) {
        // Looks at direct children only and passes over those without a mesh renderer, such as the
        // marker. One part that is not green is enough for false.
        for (Transform* c : cp->transform()->children())
            if (auto* r = c->gameObject()->getComponent<MeshRenderer>())
                if (r->sharedMaterial() != green.get()) return false;
        return true;
    }
    bool markerHidden(GameObject* cp) { return !cp->transform()->child(0)->gameObject()->activeSelf(); }

    std::shared_ptr<Material> green, grey;
    GameObject* player = nullptr;
    std::vector<GameObject*> cps;
    std::vector<GameObject*> levels;
};

TEST_F(ParkourFixture, AFirstLaunchStartsAtTheFirstCheckpointWithNothingHidden) {
    GameManagerParkour* m = course(5);
    EXPECT_EQ(GameManagerParkour::Instance.get(), m);
    EXPECT_EQ(player->transform()->position(), cps[0]->transform()->position());
    for (GameObject* cp : cps) EXPECT_FALSE(markerHidden(cp)) << cp->name();
    // Numbers are the indices, except the last checkpoint, numbered 0.
    const std::vector<int> numbers{0, 1, 2, 3, 0};
    // With five checkpoints, index 4 carries number 0, so reaching the end of the course counts as
    // being back at the start.
    for (size_t i = 0; i < cps.size(); ++i) EXPECT_EQ(cps[i]->getComponent<SpawnPoint>()->SpawnPointNumber, numbers[i]);
    EXPECT_EQ(m->coinText.get()->text, "Coins: 0");
}

TEST_F(ParkourFixture, SavedProgressPlacesThePlayerHidesPassedMarkersAndPaintsReachedCheckpointsLater) {
    // Has to come before course(), because the manager reads the stored checkpoint as it is
    // activated.
    PlayerPrefs::SetInt(PrefsKeys::SpawnPoint, 3);
    course(6);
    EXPECT_LT(Vector3::distance(player->transform()->position(), cps[3]->transform()->position()), 1e-4f);
    EXPECT_TRUE(Quaternion::angle(player->transform()->rotation(), cps[3]->transform()->rotation()) < 0.01f);
    // With 3 stored, the markers of 1 to 3 are hidden. Checkpoint 0 keeps its marker although it
    // is passed, and 4 and 5 are still ahead.
    const std::vector<bool> hidden{false, true, true, true, false, false};
    for (size_t i = 0; i < cps.size(); ++i) EXPECT_EQ(markerHidden(cps[i]), hidden[i]) << i;
    // Painting waits 0.5 s after the checkpoint is enabled.
    frames(20);
    EXPECT_FALSE(painted(cps[0]));
    frames(20);
    // Painting goes by number, not by place: the last checkpoint, index 5, is numbered 0 and so
    // counts as reached, which leaves only index 4 grey. In this test the name green stands for
    // this list and hides the fixture's material.
    const std::vector<bool> green{true, true, true, true, false, true};
    for (size_t i = 0; i < cps.size(); ++i) EXPECT_EQ(painted(cps[i]), green[i]) << i;
    EXPECT_TRUE(cps[0]->transform()->child(2)->gameObject()->getComponent<Animator>()->enabled());
}

TEST_F(ParkourFixture, ProgressNeverMovesBackExceptThroughCheckpointZero) {
    GameManagerParkour* m = course(8);
    struct Case {
        int stored, touched, expected;
    } cases[] = {{5, 2, 5}, {5, 6, 6}, {5, 5, 5}, {5, 0, 0}, {0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", touched " + std::to_string(c.touched));
        // Stored afresh for each case, so no case depends on the one before. From 5, touching 2 or
        // 5 changes nothing, 6 moves on, and 0 is the one lower number that is accepted.
        PlayerPrefs::SetInt(PrefsKeys::SpawnPoint, c.stored);
        m->SaveSpawnPoint(c.touched);
        EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::SpawnPoint), c.expected);
    }
    // The last checkpoint is numbered 0: touching it starts the next visit from the beginning.
    PlayerPrefs::SetInt(PrefsKeys::SpawnPoint, 6);
    cps.back()->getComponent<SpawnPoint>()->onTriggerEnter(*player->getComponent<Collider>());
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::SpawnPoint), 0);
    // No frame has passed since the touch: a checkpoint that is touched turns green at once,
    // unlike one restored from saved progress, which waits.
    EXPECT_TRUE(painted(cps.back()));
    // Out of range: an error, nothing stored.
    m->SaveSpawnPoint(8);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::SpawnPoint), 0);
    EXPECT_TRUE(Log::contains("Invalid spawn index for saving!"));
}

TEST_F(ParkourFixture, SkippingACheckpointStopsAtTheLastAndAlwaysRestartsPastTheMatchmakingScreen) {
    GameManagerParkour* m = course(4);
    PlayerPrefs::SetInt(PrefsKeys::SpawnPoint, 2);
    // Skipping goes by index: from 2 to 3, the last of four, and the second call stays there. It
    // stores 3 even though the last checkpoint is numbered 0, while touching that checkpoint
    // stores 0.
    m->SkipCheckPoint();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::SpawnPoint), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::LoadingSkip), 1);
    m->SkipCheckPoint();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::SpawnPoint), 3);
}

TEST_F(ParkourFixture, AStoredCheckpointThatNoLongerExistsLeavesThePlayerWhereTheSceneHasIt) {
    // Three checkpoints have the indices 0 to 2, so 9 points past the end, as progress saved on a
    // longer course would.
    PlayerPrefs::SetInt(PrefsKeys::SpawnPoint, 9);
    player = nullptr;
    course(3);
    EXPECT_TRUE(Log::contains("Invalid spawn index!"));
    EXPECT_EQ(player->transform()->position(), Vector3());
}

TEST_F(ParkourFixture, MissingSettingsStopTheSetUpAtTheFirstOne) {
    GameObject* go = engine->createObject("GameManager");
    go->setActive(false);
    go->addComponent<GameManagerParkour>();
    go->setActive(true);
    EXPECT_TRUE(Log::contains("Player not assigned!"));
    // The list of checkpoints is empty too, so the absence of this second message shows that the
    // set-up stopped at the missing player.
    EXPECT_FALSE(Log::contains("SpawnPoints not assigned or empty!"));
}

TEST_F(ParkourFixture, BlinkAndDieFlipsTheRenderersForOneAndAHalfSecondsThenHandsTheControlsBack) {
    course(3);
    // The player's first behaviour is its contact handler's neighbour: the controller comes first.
    auto* controller = player->addComponent<ThirdPersonController>();
    auto* input = player->addComponent<ThirdPersonInput>();
    auto* handler = player->addComponent<PlayerCollisionHandler>();
    handler->IsParkourMode = true;
    GameObject* body = engine->createObject("Body", player->transform());
    auto* r = body->addComponent<MeshRenderer>();
    frames(1);
    // Both are switched off by hand, so finding them on at the end can only come from the sequence
    // giving them back.
    controller->setEnabled(false);
    input->setEnabled(false);
    GameManagerParkour::Instance.get()->OnPlayerFail();
    // Starts with the renderers hidden, flips every 0.1 s.
    EXPECT_FALSE(r->enabled());
    EXPECT_FALSE(controller->enabled());
    int flips = 0;
    bool last = r->enabled();
    // Ninety frames are 1.5 s, room for about 15 flips of 0.1 s. The check asks for 14, which
    // leaves one for rounding to whole frames. Starting hidden, an odd number of flips ends with
    // the renderer visible.
    for (int i = 0; i < 90; ++i) {
        frames(1);
        if (r->enabled() != last) ++flips;
        last = r->enabled();
    }
    EXPECT_TRUE(r->enabled());
    EXPECT_GE(flips, 14);
    EXPECT_FALSE(controller->enabled());
    // The controls come back 1 s after the sequence ends.
    seconds(1.1f);
    EXPECT_TRUE(controller->enabled());
    EXPECT_TRUE(input->enabled());
}

TEST_F(ParkourFixture, PassingALevelSwitchShowsTheNextLevelAndHidesEarlierOnesButItsOwn) {
    course(3);
    GameObject* extra = engine->createObject("Level3");
    // Added after the manager has woken up, so the switch must search the list as it is at the
    // moment of contact. The list now runs from level 0 to level 3.
    GameManagerParkour::Instance.get()->levels.emplace_back(extra);
    // Hidden first, so that its being active afterwards is the work of the switch.
    levels[2]->setActive(false);
    // The switch at the end of level 1 leads to level 2.
    GameObject* sw = engine->createObject("Switch", levels[1]->transform());
    sw->addComponent<LevelSwitch>()->nextLevel = Handle<GameObject>(levels[2]);
    sw->getComponent<LevelSwitch>()->onTriggerEnter(*player->getComponent<Collider>());
    EXPECT_FALSE(levels[0]->activeSelf());
    // Level 1 comes before the next level but holds the switch, and the player is still standing
    // on it, so it must stay. Level 0 goes, and level 3, which lies further on, is left as it was.
    EXPECT_TRUE(levels[1]->activeSelf());
    EXPECT_TRUE(levels[2]->activeSelf());
    EXPECT_TRUE(extra->activeSelf());
    // A next level outside the list: an error and nothing changes.
    GameObject* stray = engine->createObject("Stray");
    sw->getComponent<LevelSwitch>()->nextLevel = Handle<GameObject>(stray);
    sw->getComponent<LevelSwitch>()->onTriggerEnter(*player->getComponent<Collider>());
    EXPECT_TRUE(Log::contains("Next level not found in GameManagerParkour levels list!"));
}

TEST_F(ParkourFixture, ATrampolineLaunchesUpAndALittleAlongItsFacing) {
    player = engine->createObject("Player");
    player->setTag("Player");
    auto* rb = player->addComponent<Rigidbody>();
    GameObject* t = engine->createObject("Trampoline");
    auto* tr = t->addComponent<Trampoline>();
    Collision c;
    c.gameObject = Handle<GameObject>(player);
    // The handler is called directly with a hand-made collision that names only the player, so no
    // body has to fall onto the trampoline.
    tr->onCollisionEnter(c);
    // Impulse on a unit mass: the velocity is the force. (0, 1, 0.2) normalised, times 20.
    const float k = 20.0f / std::sqrt(1.04f);
    const Vector3 v = rb->velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.y, k, 1e-3f);
    EXPECT_NEAR(v.z, 0.2f * k, 1e-3f);
    EXPECT_TRUE(Log::contains("Trampoline: Applied Impulse force"));
}

TEST_F(ParkourFixture, AKnockBackBumperAsFailTriggerOnlyStartsTheBlinkAndDie) {
    course(3);
    auto* rb = player->getComponent<Rigidbody>();
    // Set here so that a knock-back, which lifts the constraints, would show up in the check
    // below.
    rb->setConstraints(BodyConstraints::FreezeRotation);
    // The template's first behaviour is the contact handler, so the blink leaves the controller on.
    player->addComponent<PlayerCollisionHandler>();
    auto* controller = player->addComponent<ThirdPersonController>();
    GameObject* b = engine->createObject("Bumper");
    auto* push = b->addComponent<PushOnCollision>();
    // With this flag the contact only reports the failure: one blink sequence is counted, while
    // velocity and constraints stay as they were.
    push->isFailTrigger = true;
    Collision c;
    c.gameObject = Handle<GameObject>(player);
    push->onCollisionEnter(c);
    EXPECT_EQ(GameManagerParkour::Instance.get()->blinkSequencesStarted(), 1);
    EXPECT_EQ(rb->velocity(), Vector3());
    EXPECT_EQ(rb->constraints(), BodyConstraints::FreezeRotation);
    EXPECT_TRUE(controller->enabled());
}

TEST_F(ParkourFixture, AKnockBackWithoutDelayPushesAndHandsControlBackAfterOneSecondWithoutBlinking) {
    course(3);
    auto* rb = player->getComponent<Rigidbody>();
    // Without gravity the velocity that is read below comes from the push alone.
    rb->setUseGravity(false);
    auto* controller = player->addComponent<ThirdPersonController>();
    player->addComponent<ThirdPersonInput>();
    player->addComponent<PlayerCollisionHandler>()->IsParkourMode = true;
    frames(1);
    GameObject* b = engine->createObject("Bumper");
    auto* push = b->addComponent<PushOnCollision>();
    // Zero selects the path without a delay, in which control comes back after one second and no
    // blink sequence is started.
    push->enableSkipPanelAfterSeconds = 0.0f;
    Collision c;
    c.gameObject = Handle<GameObject>(player);
    c.contacts.push_back({Vector3(), Vector3(0, 0, 2), 0.0f});
    push->onCollisionEnter(c);
    EXPECT_FALSE(controller->enabled());
    // The body is free to tumble while it is being pushed. This test never sets constraints
    // itself, so the FreezeRotation found later was put there when control was handed back.
    EXPECT_EQ(rb->constraints(), BodyConstraints::None);
    EXPECT_NEAR(rb->velocity().z, 50.0f, 1e-3f);
    seconds(1.1f);
    EXPECT_TRUE(controller->enabled());
    EXPECT_EQ(rb->constraints(), BodyConstraints::FreezeRotation);
    EXPECT_EQ(GameManagerParkour::Instance.get()->blinkSequencesStarted(), 0);
}

TEST_F(ParkourFixture, WithoutACourseManagerTheKnockBackStillPushesAndLogsTheMissingManager) {
    player = engine->createObject("Player");
    player->setTag("Player");
    player->addComponent<Rigidbody>()->setUseGravity(false);
    GameObject* b = engine->createObject("Bumper");
    auto* push = b->addComponent<PushOnCollision>();
    Collision c;
    c.gameObject = Handle<GameObject>(player);
    // The collision carries no contact points and no course exists; the player still has to be
    // thrown.
    push->onCollisionEnter(c);
    EXPECT_GT(player->getComponent<Rigidbody>()->velocity().magnitude(), 1.0f);
    // The manager is looked for only after a delay, so the message is expected after these 36
    // frames and not right after the contact.
    seconds(0.6f);
    EXPECT_TRUE(Log::contains("GameManagerParkour instance not found!"));
}

TEST_F(ParkourFixture, TheSwingingGateIgnoresSceneRotationsAndSwingsBetweenYawZeroAndNinety) {
    GameObject* g = engine->createObject("Gate");
    g->transform()->setRotation(Quaternion::euler(0, 45, 0));
    auto* rot = g->addComponent<RotateBetween>();
    // Neither this end rotation nor the 45 degrees above may have an effect: the first frame puts
    // the gate at yaw 0, and it later swings to 90, not to 10.
    rot->endRotation = Quaternion::euler(0, 10, 0);
    frames(1);
    EXPECT_NEAR(g->transform()->eulerAngles().y, 0.0f, 0.01f);
    // 1 s delay, 1 s to the end, 1 s back, 1 s pause.
    struct Case {
        float at, yaw;
    } cases[] = {{1.5f, 45.0f}, {2.05f, 90.0f}, {3.05f, 0.0f}, {3.6f, 0.0f}, {4.6f, 45.0f}};
    // Counts the frame that has already run above.
    float t = 1.0f / 60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE("t = " + std::to_string(c.at));
        while (t < c.at) {
            frames(1);
            t += 1.0f / 60.0f;
        }
        const float yaw = g->transform()->eulerAngles().y;
        // Angles are read from 0 to 360, so a gate just below zero would appear as nearly 360. The
        // shift brings it back: 359 + 180 is 539, the remainder is 179, and minus 180 gives -1. At
        // 90 degrees per second a frame is 1.5 degrees, so the tolerance covers between two and
        // three frames.
        EXPECT_NEAR(std::fmod(yaw + 180.0f, 360.0f) - 180.0f, c.yaw, 4.0f);
    }
}

TEST_F(ParkourFixture, TheSpinnerTurnsOnUnscaledTimeAndStopsWhileInactive) {
    GameObject* s = engine->createObject("Spinner");
    s->addComponent<RotationOnEnable>();
    // With scaled time standing still, a spinner that used it would not turn at all.
    engine->setTimeScale(0.0f);
    frames(30);  // half a second of real time at 90 degrees per second
    const Quaternion expected = Quaternion::angleAxis(45.0f, Vector3::forward());
    EXPECT_LT(Quaternion::angle(s->transform()->rotation(), expected), 0.5f);
    s->setActive(false);
    // Had it gone on turning, this half second would have added another 45 degrees. Enabling it
    // again must not reset the angle either.
    frames(30);
    s->setActive(true);
    EXPECT_LT(Quaternion::angle(s->transform()->rotation(), expected), 0.5f);
}

TEST_F(ParkourFixture, TheBridgeWavesItsOwnCopyOfTheMeshAndLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<MeshData>(MeshData::plane());
    // A copy by value, taken before the bridge touches anything, so that a change to the shared
    // vertices would be noticed.
    const std::vector<Vector3> rest = shared->vertices();
    GameObject* b = engine->createObject("Bridge");
    b->addComponent<SkinnedMeshRenderer>()->setMesh(shared, "Plane");
    auto* sway = b->addComponent<BridgeSway>();
    // Stops the angle from advancing by itself, so the quarter turn set below is the exact angle
    // used in the next frame.
    sway->swaySpeed = 0.0f;
    frames(1);
    sway->angle = std::numbers::pi_v<float> / 2.0f;
    frames(1);
    ASSERT_TRUE(sway->deformedMesh());
    EXPECT_EQ(shared->vertices(), rest);
    // Having a copy is not enough: the renderer must show it, or the bridge would look still.
    EXPECT_EQ(b->getComponent<SkinnedMeshRenderer>()->sharedMesh(), sway->deformedMesh().get());
    const auto& v = sway->deformedMesh()->vertices();
    for (size_t i = 0; i < rest.size(); ++i) {
        // Only the vertices at x = 0 are compared; there a quarter turn lifts the surface by the
        // full 0.5.
        if (rest[i].x != 0.0f) continue;
        EXPECT_NEAR(v[i].y, rest[i].y + 0.5f, 1e-5f);
    }
}

TEST_F(ParkourFixture, ReleasedStonesFallAndLoseTheirKnockBack) {
    player = engine->createObject("Player");
    player->setTag("Player");
    auto* pc = player->addComponent<SphereCollider>();
    GameObject* stone = engine->createObject("Stone");
    stone->setTag("Stone");
    auto* srb = stone->addComponent<Rigidbody>();
    // Kinematic bodies ignore gravity, so the stone hangs in place until the trigger releases it.
    srb->setKinematic(true);
    stone->addComponent<SphereCollider>();
    stone->addComponent<PushOnCollision>();
    GameObject* trig = engine->createObject("StoneTrigger");
    auto* st = trig->addComponent<StoneTrigger>();
    st->stones.emplace_back(srb);
    st->onTriggerEnter(*pc);
    frames(1);
    EXPECT_FALSE(srb->kinematic());
    // Once it is falling, a stone must no longer throw the player back, so the component itself is
    // gone and not merely switched off.
    EXPECT_EQ(stone->getComponent<PushOnCollision>(), nullptr);
}

TEST_F(ParkourFixture, ARunnerIdlesAfterItsLastWaypointAndSkipsAJumpWhileInTheAir) {
    GameObject* r = engine->createObject("Runner");
    auto* rb = r->addComponent<Rigidbody>();
    // Without gravity, only a jump could give the runner a vertical speed, which is what the check
    // on y looks for.
    rb->setUseGravity(false);
    auto* anim = r->addComponent<Animation>();
    auto* runner = r->addComponent<AIWaypointRunner>();
    for (const char* n : {"Idle", "Run", "JumpClip"})
        runner->animations.push_back({n, AnimationClip::create(n, 1.0f, true)});
    GameObject* w0 = engine->createObject("W0");
    w0->transform()->setPosition({0, 0, 2});
    // The flag marks this as a jump waypoint. The runner touches nothing in this scene, so the
    // jump has to be left out without stopping it there.
    runner->waypoints.push_back({Handle<Transform>(w0->transform()), true});
    frames(1);
    EXPECT_EQ(anim->clipCount(), 3);
    frames(60);
    // The jump waypoint was reached with no contact going on: no jump, just on.
    EXPECT_EQ(runner->currentWaypoint, 1);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-4f);
    frames(2);
    EXPECT_TRUE(anim->isPlaying("Idle"));
}

TEST_F(ParkourFixture, TheJumpAssistPushesForwardWithoutInputAndNeverTargetsAFailPlatform) {
    player = engine->createObject("Player");
    player->setTag("Player");
    auto* rb = player->addComponent<Rigidbody>();
    rb->setUseGravity(false);
    auto* controller = player->addComponent<ThirdPersonController>();
    // Keeps the controller from moving the player or working out Grounded itself, so the value set
    // by hand below stays in force.
    controller->setEnabled(false);
    GameObject* origin = engine->createObject("RayOrigin", player->transform());
    auto* assist = player->addComponent<AirAssist>();
    assist->rayOrigin = Handle<Transform>(origin->transform());
    // All layer bits are set, so the lava cannot be missed because of its layer; only its Fail tag
    // is left as the reason to refuse it.
    assist->platformLayer.value = 0xFFFFFFFFu;
    GameObject* lava = engine->createObject("Lava");
    lava->setTag("Fail");
    // Straight ahead of the player along z and 4 units wide and high, so that it lies in the path
    // of a forward jump.
    lava->transform()->setPosition({0, 0, 6});
    lava->addComponent<BoxCollider>()->size = {4, 4, 1};
    frames(1);
    // Leaving the ground between two frames is what the assist takes for a jump.
    controller->Grounded = false;
    frames(3);
    EXPECT_EQ(assist->targetPlatform.get(), nullptr);
    EXPECT_TRUE(assist->justJumped);
    // Only the forward push acts: 2 units per second squared along +z.
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-4f);
    // Three frames at 2 units per second squared add up to about 0.1 units per second at most, so
    // only the direction is checked.
    EXPECT_GT(rb->velocity().z, 0.0f);
}

}  // namespace bf
