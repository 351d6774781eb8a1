// The Glass Bridge round manager, tiles and bots, on small bridges built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/PlayerCollisionHandler.h"
#include "core/SceneAutopilot.h"
#include "core/SoundManager.h"
#include "minigames/glass_bridge/FollowCameraSnap.h"
#include "minigames/glass_bridge/GameManagerGlassBridge.h"
#include "minigames/glass_bridge/GlassShatter.h"
#include "minigames/glass_bridge/GlassTile.h"
#include "minigames/glass_bridge/NPCGlassController.h"
#include "platform/audio/AudioMixerService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/packages/FollowCamera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sdk/SdkSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/GameEngineFixture.h"

namespace bf {

namespace {
// Rows are 3.4 apart along z starting at 3, with one tile at x -1.6 and one at +1.6. Tile 3 is
// therefore the right tile of row 1, at (1.6, 0, 6.4). Tiles are 2.6 wide and 2.4 deep, which
// leaves a gap of 0.6 between the two of a row and 1.0 between rows.
constexpr float kPitch = 3.4f;
constexpr float kFirstRowZ = 3.0f;
constexpr float kTileX = 1.6f;
}  // namespace

// Shared setup for the Glass Bridge tests. SetUp() brings up physics, UI, SDK and silent audio
// once per test; round() then fills the current scene with a bridge and a fully wired manager and
// overwrites bridgeRoot, player and end. A test that loads the scene again must call round() again
// before it uses those pointers. Tests change manager fields between round() and the first
// frames() call, because the tile tags, bots and markers are set up when that first frame runs.
class GlassBridgeFixture : public testing::GameEngineFixture {
protected:
    void SetUp() override {
        startEngine({.network = NetworkReachability::ReachableViaLocalAreaNetwork});
        engine->addSystem(std::make_unique<PhysicsSystem>());
        engine->addSystem(std::make_unique<UiSystem>());
        // The engine owns the systems; the raw pointers are kept so that plays() and events() can
        // read what was recorded.
        sdk = engine->addSystem(std::make_unique<SdkSystem>(1, AdSettings{}));
        audio = engine->addSystem(std::make_unique<AudioMixerService>(AudioDevice::create(AudioBackend::Null)));
        ClipSynth::addAll(audio->clips());
        engine->loadEmptyScene("GlassBridge", 4);
    }
    // Frames are 1/60 s. Rounding to the nearest one keeps a float product that lands just under a
    // whole number from losing a frame: 1.1 s gives 66 frames, 2.9 s gives 174.
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60.0f))); }
    // Counts over everything the audio device has recorded in this test, scene reloads included,
    // so a test that loops over several rounds has to subtract the count from before.
    int plays(const std::string& clipName) const {
        int n = 0;
        for (const auto& e : audio->device().events())
            if (e.kind == AudioEventKind::Play && e.clip == clipName) ++n;
        return n;
    }
    // Cumulative in the same way as plays(), but over the analytics events.
    int events(const std::string& name) const {
        int n = 0;
        for (const auto& e : sdk->analytics().events())
            if (e.name == name) ++n;
        return n;
    }
    // Fills the clip list on a template and only then instantiates it, so the live SoundManager
    // has its clips from the start. It reads the audio service's clip store, which SetUp() must
    // have filled.
    void sounds() {
        GameObject* go = engine->createTemplate("Sounds");
        auto* sm = go->addComponent<SoundManager>();
        for (const char* name : {"BreakGlass", "Fail", "Win", "CoinPick"}) {
            AssetRef<AudioClip> r;
            r.name = name;
            // The store hands out pointers to const clips while the reference holds a mutable one,
            // hence the cast; the clip itself is shared, not copied.
            r.asset = std::const_pointer_cast<AudioClip>(audio->clips().find(name));
            sm->soundClips.push_back(r);
        }
        engine->instantiate(go);
    }
    // Compares the whole entry, unlike Log::contains(). A short text such as "2" would otherwise
    // be found inside unrelated messages.
    static bool logged(const std::string& exact) {
        for (const auto& e : Log::entries())
            if (e.text == exact) return true;
        return false;
    }
    Text* text(const std::string& name, Transform* parent = nullptr) {
        return engine->createObject(name, parent)->addComponent<Text>();
    }
    Handle<GameObject> object(const std::string& name) { return Handle<GameObject>(engine->createObject(name)); }

    // A glass tile at the given place: origin on its top, collider below, marker as first child.
    GameObject* glass(const std::string& name, Vector3 pos, bool marker) {
        // Tiles hang under bridgeRoot, so that must be set first, as round() does.
        GameObject* t = engine->createObject(name, bridgeRoot);
        t->transform()->setPosition(pos);
        auto* box = t->addComponent<BoxCollider>();
        // Half the 0.16 height below the origin: the box spans y -0.16 to 0, and a character whose
        // feet are at y 0 stands exactly on the tile.
        box->center = Vector3(0, -0.08f, 0);
        box->setSize(Vector3(2.6f, 0.16f, 2.4f));
        t->addComponent<GlassTile>();
        // The marker starts dark and must stay child 0, because the tests look it up by that
        // index.
        if (marker) engine->createObject("Highlight", t->transform())->setActive(false);
        return t;
    }
    // A round of `tileCount` tiles without bots; the player stands 8 units before the bridge and
    // the end point lies 5 units past its last row.
    GameManagerGlassBridge* round(int tileCount, bool markers = true) {
        // The sound manager and the bridge root come first, since the tiles below need the root as
        // their parent.
        sounds();
        bridgeRoot = engine->createObject("Bridge")->transform();
        player = engine->createObject("Player");
        player->setTag("Player");
        player->transform()->setPosition({0, 0, -5});
        end = engine->createObject("EndPoint");
        // Rounds up, so an odd last tile still takes up a row's length: 7 tiles give 4 rows, and
        // the end point lies at z = 3 + 4 * 3.4 + 5 = 21.6. With 2 tiles it is at 11.4, with none
        // at 8.
        const int rows = (tileCount + 1) / 2;
        end->transform()->setPosition({0, 0, kFirstRowZ + rows * kPitch + 5.0f});
        GameObject* go = engine->createObject("GameManager");
        auto* m = go->addComponent<GameManagerGlassBridge>();
        for (int i = 0; i < tileCount; ++i) {
            // Even indices go left, odd ones right, and i / 2 is the row. Tiles 2r and 2r + 1
            // therefore form row r, the pairing that breakingTileOfRow() and safeTileOfRow() rely
            // on.
            const float x = i % 2 == 0 ? -kTileX : kTileX;
            m->bridgeTiles.emplace_back(glass("Tile" + std::to_string(i), {x, 0, kFirstRowZ + (i / 2) * kPitch}, markers));
        }
        m->player = Handle<GameObject>(player);
        m->endPoint = Handle<GameObject>(end);
        m->lobbyPanel = object("Lobby");
        m->gamePlayPanel = object("GamePlay");
        m->gameOverPanel = object("GameOver");
        m->winPanel = object("Win");
        m->gateLeft = object("GateLeft");
        m->gateRight = object("GateRight");
        m->StartCamera = object("StartCamera");
        // The start and win cameras and the banner begin switched off, so a test that later finds
        // one on knows that the round switched it on.
        m->StartCamera.get()->setActive(false);
        m->PlayerCamera = object("PlayerCamera");
        m->WinCamera = object("WinCamera");
        m->WinCamera.get()->setActive(false);
        m->highlightBanner = object("Banner");
        m->highlightBanner.get()->setActive(false);
        m->npcSpawnText = Handle<Text>(text("Joined"));
        m->playerPositionText = Handle<Text>(text("Place"));
        m->timerText = Handle<Text>(text("Timer"));
        // Each of the five coin texts gets an object of its own.
        for (Handle<Text>* t : {&m->coinText, &m->coinText1, &m->coinText2, &m->CurrentCount, &m->CurrentCount1})
            *t = Handle<Text>(text("CoinText"));
        m->restartButton = Handle<Button>(engine->createObject("Restart")->addComponent<Button>());
        GameObject* track = engine->createObject("Track");
        auto* trackRt = track->addComponent<RectTransform>();
        // The 400-unit track width is the scale for the expected marker positions: halfway along
        // the bridge is x = 200.
        trackRt->sizeDelta = Vector2(400, 20);
        GameObject* fill = engine->createObject("Fill", track->transform());
        fill->addComponent<RectTransform>();
        m->progressFillImage = Handle<Image>(fill->addComponent<Image>());
        m->playerSprite.name = "Star";
        m->playerSprite.asset = std::make_shared<Sprite>("Star", SpriteShape::Star);
        m->npcSprite.name = "Circle";
        m->npcSprite.asset = std::make_shared<Sprite>("Circle", SpriteShape::Circle);
        // Without bots the round goes straight to the highlight walk. Tests that want bots or bot
        // markers raise this before the first frame.
        m->numberOfNPCs = 0;
        return m;
    }
    // Runs until the race has started (the gates are gone).
    void toRace(GameManagerGlassBridge* m) {
        // Gives up after 3600 frames, one simulated minute, so that a round which never starts
        // fails the test instead of hanging it.
        for (int i = 0; i < 60 * 60 && !m->isGameActive; ++i) frames(1);
        // A fatal assertion in a helper only leaves the helper; the calling test carries on after
        // it.
        ASSERT_TRUE(m->isGameActive);
    }
    // Needs the tags that the first frame hands out. Before that the left tile is not tagged
    // "Break", so this would return the right tile whatever is picked later.
    GameObject* breakingTileOfRow(GameManagerGlassBridge* m, int row) {
        GameObject* l = m->GetTile(2 * row);
        return l->compareTag("Break") ? l : m->GetTile(2 * row + 1);
    }
    // The mirror image of breakingTileOfRow(), with the same need for a frame to have run.
    GameObject* safeTileOfRow(GameManagerGlassBridge* m, int row) {
        GameObject* l = m->GetTile(2 * row);
        return l->compareTag("Break") ? m->GetTile(2 * row + 1) : l;
    }
    // A "Fail" slab 100 units square whose top is at y -9.5. It reaches from z -40 to 60, so
    // whatever drops from any of these bridges lands on it.
    GameObject* catcher() {
        GameObject* c = engine->createObject("Catcher");
        c->setTag("Fail");
        c->transform()->setPosition({0, -10, 10});
        c->addComponent<BoxCollider>()->setSize(Vector3(100, 1, 100));
        return c;
    }
    // Bots are made kinematic, since their walks and jumps move them; a falling obstacle is made
    // dynamic. The 1.8 high capsule is centred at 0.9, which puts the origin at the feet.
    GameObject* character(const std::string& name, Vector3 at, bool kinematic) {
        GameObject* c = engine->createObject(name);
        c->transform()->setPosition(at);
        auto* rb = c->addComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->setConstraints(BodyConstraints::FreezeRotation);
        auto* cap = c->addComponent<CapsuleCollider>();
        cap->center = Vector3(0, 0.9f, 0);
        cap->radius = 0.38f;
        cap->height = 1.8f;
        // The capsule's fields are written directly after the collider was added, so its shape is
        // refreshed once they are final.
        cap->refreshShape();
        return c;
    }

    // None of these pointers own anything: the engine holds the systems, the scene holds the
    // objects.
    SdkSystem* sdk = nullptr;
    AudioMixerService* audio = nullptr;
    Transform* bridgeRoot = nullptr;
    GameObject* player = nullptr;
    GameObject* end = nullptr;
};

// Repeats the set-up twelve times per bridge size because the breaking side is random. If both
// sides are equally likely, all twelve loads agree on row 0 with a chance of only 2 in 4096.
TEST_F(GlassBridgeFixture, EveryRowGetsExactlyOneBreakingTileAndAnOddLastTileBelongsToNoRow) {
    struct Case {
        int tiles;
        bool warns;
    };
    for (const Case& c : {Case{8, false}, Case{7, true}, Case{2, false}}) {
        SCOPED_TRACE(c.tiles);
        std::set<int> pickedLeft;
        for (int load = 0; load < 12; ++load) {
            engine->loadEmptyScene("GlassBridge", 4);
            // The log outlives the scene, so it is emptied before each load; otherwise the odd
            // bridge's warning would still be found in the next case.
            Log::clearEntries();
            GameManagerGlassBridge* m = round(c.tiles);
            frames(1);
            EXPECT_EQ(Log::contains("Number of bridge tiles is not even!"), c.warns);
            // Integer division leaves an odd last tile out: 7 tiles give rows 0 to 2, and tile 6
            // is checked separately.
            for (int row = 0; row < c.tiles / 2; ++row) {
                const bool left = m->GetTile(2 * row)->compareTag("Break");
                const bool right = m->GetTile(2 * row + 1)->compareTag("Break");
                EXPECT_NE(left, right) << "row " << row;
                if (row == 0) pickedLeft.insert(left ? 1 : 0);
            }
            if (c.tiles % 2) {
                EXPECT_EQ(m->GetTile(c.tiles - 1)->tag(), "Untagged");
            }
            // One step beyond either end of the list gives null rather than an out-of-range
            // access.
            EXPECT_EQ(m->GetTile(-1), nullptr);
            EXPECT_EQ(m->GetTile(c.tiles), nullptr);
        }
        EXPECT_EQ(pickedLeft.size(), 2u) << "both tiles of a row can be the breaking one";
    }
}

// The walk lights one marker at a time, 0.5 s per safe tile with a marker, on the overview camera;
// then the gates open and the race starts.
TEST_F(GlassBridgeFixture, TheHighlightWalkLightsEachSafeMarkerAloneThenOpensTheGates) {
    struct Case {
        const char* name;
        bool dropOneMarker;
        float total;
    };
    // Four rows have four safe tiles, so the walk takes 4 * 0.5 = 2 s. A safe tile without a
    // marker is skipped without using up its half second, which leaves 1.5 s.
    for (const Case& c : {Case{"every safe tile marked", false, 2.0f}, Case{"one safe tile bare", true, 1.5f}}) {
        SCOPED_TRACE(c.name);
        engine->loadEmptyScene("GlassBridge", 4);
        Log::clearEntries();
        GameManagerGlassBridge* m = round(8);
        // Every breaking tile gets a marker too: it must never light.
        frames(1);
        for (int row = 0; row < 4; ++row)
            if (breakingTileOfRow(m, row)->transform()->childCount() == 0)
                engine->createObject("Highlight", breakingTileOfRow(m, row)->transform())->setActive(false);
        // Done after the first frame because the safe tile of row 2 is only known once the tags
        // are set. The walk has already begun, but has not come to that row yet.
        if (c.dropOneMarker) engine->destroy(safeTileOfRow(m, 2)->transform()->child(0)->gameObject());
        EXPECT_TRUE(Log::contains("No NPC prefabs assigned"));
        EXPECT_TRUE(m->StartCamera.get()->activeSelf());
        EXPECT_FALSE(m->PlayerCamera.get()->activeSelf());
        EXPECT_FALSE(m->lobbyPanel.get()->activeSelf());
        EXPECT_TRUE(m->highlightBanner.get()->activeSelf());
        std::set<int> lit;
        int frame = 0;
        // The markers are inspected before each step, so the one lit during the first frame is
        // seen too. The cap of 600 frames is ten seconds, far longer than either walk.
        while (!m->isGameActive && frame < 600) {
            int shown = 0;
            for (int i = 0; i < 8; ++i) {
                GameObject* t = m->GetTile(i);
                if (t->transform()->childCount() && t->transform()->child(0)->gameObject()->activeSelf()) {
                    ++shown;
                    lit.insert(i);
                    EXPECT_FALSE(t->compareTag("Break"));
                }
            }
            // Zero is allowed, since there may be a frame in which no marker is lit.
            EXPECT_LE(shown, 1);
            frames(1);
            ++frame;
        }
        // One frame ran before the counting began, so the measured time may differ from the total
        // by up to two frames.
        EXPECT_NEAR(frame / 60.0f, c.total, 2.0f / 60.0f);
        EXPECT_EQ(lit.size(), c.dropOneMarker ? 3u : 4u);
        // The walk's total length is logged as a bare number, hence the exact match.
        EXPECT_TRUE(logged(c.total == 2.0f ? "2" : "1.5"));
        EXPECT_TRUE(m->PlayerCamera.get()->activeSelf());
        EXPECT_FALSE(m->StartCamera.get()->activeSelf());
        EXPECT_FALSE(m->highlightBanner.get()->activeSelf());
        EXPECT_FALSE(m->gateLeft.get()->activeSelf());
        EXPECT_FALSE(m->gateRight.get()->activeSelf());
        EXPECT_TRUE(m->gamePlayPanel.get()->activeSelf());
        // Without bots the player is first of one.
        EXPECT_EQ(m->playerPositionText.get()->text, "1/1");
        // The last marker must go dark as well, not just each one as the next lights up.
        for (int i = 0; i < 8; ++i)
            if (m->GetTile(i)->transform()->childCount()) {
                EXPECT_FALSE(m->GetTile(i)->transform()->child(0)->gameObject()->activeSelf());
            }
    }
}

TEST_F(GlassBridgeFixture, TheCountdownReadsMinutesAboveFiftyNineSecondsThenWholeSecondsRoundedUp) {
    struct Case {
        float t;
        const char* shown;
    };
    // Above 59 s the text is minutes and seconds with the fraction dropped: 125.5 is 2 * 60 + 5.5
    // and reads 02:05, and 59.5 still reads 00:59. From 59 s down the seconds are rounded up, so
    // 58.01 reads 59 and 0.2 reads 1; only zero and below read 0.
    for (const Case& c : {Case{60.0f, "Time: 01:00"}, Case{125.5f, "Time: 02:05"}, Case{59.5f, "Time: 00:59"},
                          Case{59.0f, "Time: 59"}, Case{58.01f, "Time: 59"}, Case{0.2f, "Time: 1"},
                          Case{0.0f, "Time: 0"}, Case{-0.4f, "Time: 0"}}) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(GameManagerGlassBridge::TimeText(c.t), c.shown);
    }
}

TEST_F(GlassBridgeFixture, WhenTheCountdownRunsOutTheGameOverPanelShowsAndFailPlaysOnce) {
    GameManagerGlassBridge* m = round(2);
    m->gameTimeLimit = 2.0f;
    // Run by hand after the limit has been changed, so that the countdown starts from 2 s; the
    // text one frame later confirms it.
    m->awake();
    frames(1);
    EXPECT_EQ(m->timerText.get()->text, "Time: 2");
    toRace(m);
    // 2 - 1.1 leaves 0.9 s, which rounds up to 1. The next 1.5 s take the countdown past zero,
    // where the text stays at 0.
    seconds(1.1f);
    EXPECT_EQ(m->timerText.get()->text, "Time: 1");
    seconds(1.5f);
    EXPECT_EQ(m->timerText.get()->text, "Time: 0");
    EXPECT_TRUE(m->gameOverPanel.get()->activeSelf());
    EXPECT_FALSE(m->gamePlayPanel.get()->activeSelf());
    EXPECT_FALSE(m->winPanel.get()->activeSelf());
    EXPECT_FALSE(m->isGameActive);
    // One more second with the time at zero, in which the fail sound must not start again.
    seconds(1.0f);
    EXPECT_EQ(plays("Fail"), 1);
}

// Stepping onto a breaking tile: it shatters with its coin, the stepper drops with an impulse, the
// other tile stays; the catcher below puts the player back at the start at rest and the round goes on.
TEST_F(GlassBridgeFixture, ThePlayerBreaksThroughAndIsPutBackAtTheStartWhileTheRoundGoesOn) {
    GameManagerGlassBridge* m = round(4);
    GameObject* coin = engine->createTemplate("Coin");
    coin->setTag("Coin");
    m->coinPrefab = Handle<GameObject>(coin);
    GameObject* shards = engine->createTemplate("Shards");
    shards->addComponent<GlassShatter>();
    for (int i = 0; i < 3; ++i) engine->createObject("Shard", shards->transform());
    m->brokenGlassPrefab = Handle<GameObject>(shards);
    // Without the catcher the player would fall on forever and never be put back.
    catcher();
    player->transform()->setPosition({0, 0.2f, -5});
    player->addComponent<Rigidbody>()->setConstraints(BodyConstraints::FreezeRotation);
    auto* cap = player->addComponent<CapsuleCollider>();
    cap->center = Vector3(0, 1, 0);
    cap->radius = 0.4f;
    cap->refreshShape();
    player->addComponent<PlayerCollisionHandler>()->IsGlassMode = true;
    GameObject* floor = engine->createObject("StartPlatform");
    // The platform's top is at y 0 and it spans z -8 to -2, so the start position at z -5 lies
    // well inside it.
    floor->transform()->setPosition({0, -0.5f, -5});
    floor->addComponent<BoxCollider>()->setSize(Vector3(6, 1, 6));
    toRace(m);
    // Leaves the player time to drop the last 0.2 units onto the platform and come to rest.
    seconds(1.5f);
    EXPECT_NEAR(player->transform()->position().y, 0.0f, 0.05f);

    GameObject* breaking = breakingTileOfRow(m, 0);
    GameObject* safe = safeTileOfRow(m, 0);
    // A coin on the breaking tile, as the coin placement puts one.
    GameObject* onTile = engine->instantiate(coin, breaking->transform());
    // The coin is a child of the tile, so it has to vanish together with the tile when that is
    // switched off.
    onTile->transform()->setLocalPosition({0, 0.5f, 0});
    player->transform()->setPosition(breaking->transform()->position() + Vector3(0, 0.3f, 0));
    // Transform and body are both moved, so that the two agree when the next physics step runs.
    player->getComponent<Rigidbody>()->setPosition(player->transform()->position());
    // Falling 0.3 units takes about a quarter of a second, so 60 frames are ample.
    for (int i = 0; i < 60 && breaking->activeSelf(); ++i) frames(1);
    EXPECT_FALSE(breaking->activeSelf());
    EXPECT_FALSE(onTile->activeInHierarchy());
    EXPECT_TRUE(safe->activeSelf());
    EXPECT_EQ(plays("BreakGlass"), 1);
    // A plain drop of 0.3 units reaches only about 2.4 units per second; anything beyond 4 shows
    // that the downward impulse was applied.
    EXPECT_LT(player->getComponent<Rigidbody>()->velocity().y, -4.0f);
    GameObject* burst = nullptr;
    // Searches the tile's siblings, because an effect placed under the tile itself would be hidden
    // along with it.
    for (Transform* t : bridgeRoot->children())
        if (t->gameObject()->getComponent<GlassShatter>()) burst = t->gameObject();
    ASSERT_TRUE(burst) << "the shattered glass goes under the tile's parent";
    EXPECT_EQ(burst->transform()->position(), breaking->transform()->position());
    const float shardY = burst->transform()->child(0)->position().y;
    // Half a second, in which free fall covers about 1.2 units, more than twice what is asked for.
    frames(30);
    EXPECT_LT(burst->transform()->child(0)->position().y, shardY - 0.5f) << "the pieces fall";

    seconds(2.0f);  // down to the catcher, and back
    EXPECT_NEAR(player->transform()->position().z, -5.0f, 0.05f);
    // Falling through the bridge counts as a failure for the analytics although the round itself
    // is not over.
    EXPECT_EQ(events("Fail_Glass_Bridge"), 1);
    seconds(1.0f);
    EXPECT_NEAR(player->transform()->position().y, 0.0f, 0.05f) << "standing on the start platform again";
    EXPECT_TRUE(m->isGameActive);
    EXPECT_FALSE(m->gameOverPanel.get()->activeSelf());
    // Five seconds have now passed since the tile broke, counting the waits above.
    seconds(1.5f);
    EXPECT_FALSE(engine->findByPath("Bridge/Shards(Clone)")) << "the effect removes itself";
    // The broken tile stays broken; a safe tile never breaks.
    m->HandleTileCollision(player, safe);
    // Touching a safe tile goes through the same handler and must change nothing.
    EXPECT_TRUE(safe->activeSelf());
    EXPECT_FALSE(breaking->activeSelf());
}

TEST_F(GlassBridgeFixture, ThePlaceCountsOnlyBotsStrictlyNearerAndMarkersFollowProgressAlongTheTrack) {
    GameManagerGlassBridge* m = round(4);
    // There are no bot prefabs, so this only creates three track markers; the bots themselves are
    // added to spawnedNPCs by hand below, and marker i follows bot i.
    m->numberOfNPCs = 3;
    frames(1);
    ASSERT_EQ(m->npcSpritesOnProgress.size(), 3u);
    ASSERT_TRUE(m->playerSpriteOnProgress.get());
    EXPECT_EQ(m->playerSpriteOnProgress.get()->gameObject()->name(), "PlayerSpriteOnProgress");
    EXPECT_EQ(m->npcSpritesOnProgress[2].get()->gameObject()->name(), "NPCSpriteOnProgress_2");
    const Vector3 e = end->transform()->position();
    // Measured from where the player stood when the round was set up. With 4 tiles the end point
    // is at z 14.8, so the length is 19.8.
    const float length = m->bridgeLength;
    EXPECT_NEAR(length, Vector3::distance({0, 0, -5}, e), 1e-4f);

    // Two bots nearer, one level with the player, who is halfway.
    player->transform()->setPosition(e - Vector3(0, 0, length * 0.5f));
    // Distances still to go. The first two bots are nearer than the player and the third is level,
    // which does not count: place 2 + 1 = 3 of 4.
    const float zs[] = {length * 0.25f, length * 0.4f, length * 0.5f};
    for (float z : zs) {
        GameObject* b = engine->createObject("Bot");
        b->transform()->setPosition(e - Vector3(0, 0, z));
        m->spawnedNPCs.emplace_back(b);
    }
    frames(1);
    EXPECT_EQ(m->playerPositionText.get()->text, "3/4");
    EXPECT_NEAR(m->progressFillImage.get()->fillAmount, 0.5f, 1e-4f);
    auto x = [](const Handle<Image>& h) { return h.get()->gameObject()->getComponent<RectTransform>()->anchoredPosition; };
    // Progress 0.5 on the 400-unit track gives 200. Bot 0 has a quarter left, so its marker stands
    // at 0.75 * 400 = 300.
    EXPECT_NEAR(x(m->playerSpriteOnProgress).x, 200.0f, 1e-2f);
    EXPECT_NEAR(x(m->playerSpriteOnProgress).y, 30.0f, 1e-4f);
    EXPECT_NEAR(x(m->npcSpritesOnProgress[0]).x, 300.0f, 1e-2f);
    // Past the end the marker stops a marker's width before the track's end; behind the start at 0.
    m->spawnedNPCs[0].get()->transform()->setPosition(e);
    // One and a half lengths away means a progress of -0.5, which has to be clamped to the start
    // of the track.
    m->spawnedNPCs[1].get()->transform()->setPosition(e - Vector3(0, 0, length * 1.5f));
    frames(1);
    // Full progress would be 400; the marker is held 50 units short of it.
    EXPECT_NEAR(x(m->npcSpritesOnProgress[0]).x, 350.0f, 1e-2f);
    EXPECT_NEAR(x(m->npcSpritesOnProgress[1]).x, 0.0f, 1e-4f);
    // Only bot 0 is nearer now: bot 1 has dropped behind and bot 2 is still level with the player.
    EXPECT_EQ(m->playerPositionText.get()->text, "2/4");
}

// Standing at the end point: the win camera comes on, and the win panel, "Win" and the win event
// come once, three seconds later, however long the player stays; also after the countdown ran out.
TEST_F(GlassBridgeFixture, ReachingTheEndWinsOnceThreeSecondsLaterEvenAfterTheCountdown) {
    for (bool afterTimeUp : {false, true}) {
        SCOPED_TRACE(afterTimeUp);
        engine->loadEmptyScene("GlassBridge", 4);
        GameManagerGlassBridge* m = round(2);
        GameObject* p = engine->createObject("PlayerHandler");
        p->addComponent<PlayerCollisionHandler>();
        // Events and sounds add up over both passes of the loop, so each pass is compared with its
        // own starting counts.
        const int winsBefore = events("Win_Glass_Bridge");
        const int playsBefore = plays("Win");
        toRace(m);
        if (afterTimeUp) {
            // Less than one frame of 1/60 s, so the countdown runs out in the very next frame.
            m->timer = 0.01f;
            frames(2);
            ASSERT_TRUE(m->gameOverPanel.get()->activeSelf());
        }
        // The player has no collider here, and 2.5 units before the end point is already close
        // enough: the win depends on distance, not on contact.
        player->transform()->setPosition(end->transform()->position() - Vector3(0, 0, 2.5f));
        frames(1);
        EXPECT_TRUE(m->WinCamera.get()->activeSelf());
        EXPECT_FALSE(m->PlayerCamera.get()->activeSelf());
        // The two waits lie on either side of the three-second delay: 2.9 s is too early, 3.1 s is
        // past it.
        seconds(2.9f);
        EXPECT_FALSE(m->winPanel.get()->activeSelf());
        seconds(0.2f);
        EXPECT_TRUE(m->winPanel.get()->activeSelf());
        // In the second pass this panel was already showing, so winning has to take it down again.
        EXPECT_FALSE(m->gameOverPanel.get()->activeSelf());
        EXPECT_FALSE(m->gamePlayPanel.get()->activeSelf());
        EXPECT_FALSE(m->isGameActive);
        // The player is still at the end point, so a win that started again every three seconds
        // would show up here.
        seconds(5.0f);
        EXPECT_EQ(plays("Win") - playsBefore, 1);
        EXPECT_EQ(events("Win_Glass_Bridge") - winsBefore, 1);
    }
}

TEST_F(GlassBridgeFixture, CoinsLieOnDistinctTilesHalfAUnitUpAndAShortBridgeGetsOnePerTile) {
    struct Case {
        int tiles;
        int least, most;
    };
    // Twelve tiles get a random 4 to 6 coins. With 3 tiles the number is cut down to one for each,
    // and an empty bridge must get through the placement with none.
    for (const Case& c : {Case{12, 4, 6}, Case{3, 3, 3}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.tiles);
        engine->loadEmptyScene("GlassBridge", 4);
        GameObject* coin = engine->createTemplate("Coin" + std::to_string(c.tiles));
        coin->setTag("Coin");
        GameManagerGlassBridge* m = round(c.tiles);
        // Set before the first frame, which is when the coins are laid out.
        m->coinPrefab = Handle<GameObject>(coin);
        frames(1);
        int coins = 0;
        for (int i = 0; i < c.tiles; ++i) {
            GameObject* tile = m->GetTile(i);
            int here = 0;
            for (Transform* child : tile->transform()->children())
                if (child->gameObject()->compareTag("Coin")) {
                    ++here;
                    // The height is checked in world space, which also shows that the coin was
                    // placed relative to its own tile.
                    EXPECT_NEAR(child->position().y, tile->transform()->position().y + 0.5f, 1e-5f);
                    EXPECT_NEAR(child->position().z, tile->transform()->position().z, 1e-5f);
                    EXPECT_EQ(child->rotation(), Quaternion::identity());
                }
            // Two coins on one tile would mean that the same tile was drawn twice.
            EXPECT_LE(here, 1);
            coins += here;
        }
        EXPECT_GE(coins, c.least);
        EXPECT_LE(coins, c.most);
    }
}

TEST_F(GlassBridgeFixture, EveryMissingReferenceIsLoggedOnceAndTheRoundStillRuns) {
    // Not one field of this manager is assigned.
    GameObject* go = engine->createObject("GameManager");
    go->addComponent<GameManagerGlassBridge>();
    // Two seconds, so a message repeated every frame would be counted up to 120 times instead of
    // once.
    frames(120);
    for (const char* msg : {"Player object not assigned", "Lobby Panel not assigned!", "Win Panel not assigned!",
                            "Restart Button not assigned!", "NPC Spawn Text not assigned!",
                            "Progress Fill Image not assigned!", "Player Position Text not assigned!",
                            "Timer Text not assigned!", "Coin Text not assigned!", "Coin prefab not assigned",
                            "Player Sprite not assigned!", "GamePlay Panel not assigned!"}) {
        int n = 0;
        for (const auto& e : Log::entries())
            if (e.level == LogLevel::Error && e.text.find(msg) != std::string::npos) ++n;
        EXPECT_EQ(n, 1) << msg;
    }
    // The race starts even though there are no tiles, panels or player to work with.
    EXPECT_TRUE(GameManagerGlassBridge::instance.get()->isGameActive);
    GameManagerGlassBridge::instance.get()->SkipLevel();
    EXPECT_TRUE(Log::contains("cannot show rewarded video"));
}

TEST_F(GlassBridgeFixture, BotsJoinOnePerIntervalAroundTheStartThenTheWalkBegins) {
    // The first bot joins in the first frame, not after an interval, so the three are complete
    // after 2 s. The lobby then stays up for one more interval, and the walk begins at 3 s.
    GameManagerGlassBridge* m = round(4);
    GameObject* bot = engine->createTemplate("Bot");
    bot->addComponent<NPCGlassController>();
    m->npcPrefabs = {Handle<GameObject>(bot)};
    m->numberOfNPCs = 3;
    m->spawnInterval = 1.0f;
    frames(1);
    EXPECT_EQ(m->npcSpawnText.get()->text, "Players Joined: 1/3");
    seconds(1.0f);
    EXPECT_EQ(m->npcsSpawned, 2);
    seconds(1.0f);
    EXPECT_EQ(m->npcSpawnText.get()->text, "Players Joined: 3/3");
    EXPECT_TRUE(m->lobbyPanel.get()->activeSelf());
    EXPECT_FALSE(m->isHighlighting());
    seconds(1.0f);
    EXPECT_TRUE(m->isHighlighting());
    EXPECT_FALSE(m->lobbyPanel.get()->activeSelf());
    for (const auto& h : m->spawnedNPCs) {
        const Vector3 p = h.get()->transform()->position();
        EXPECT_EQ(p.y, 0.0f);
        // The player starts at z -5, so adding 5 makes this the flat distance from the start. The
        // bots must lie within 2 units of it, with a little slack for float rounding.
        EXPECT_LE(Vector2(p.x, p.z + 5.0f).magnitude(), 2.0f + 1e-4f);
    }
    toRace(m);
    for (const auto& h : m->spawnedNPCs) {
        auto* c = h.get()->getComponent<NPCGlassController>();
        EXPECT_TRUE(c->gameStarted);
        // Opening the gates sends each bot off towards one of the two tiles of row 0.
        EXPECT_TRUE(c->firstTargetTile.get() == m->GetTile(0) || c->firstTargetTile.get() == m->GetTile(1));
    }
}

// ---------------------------------------------------------------- bots

TEST_F(GlassBridgeFixture, BothTilesIntactABotTakesTheSafeOneAboutTwoThirdsOfTheTime) {
    // PickTile() looks only at the tag and at whether a tile is active, so plain objects will do.
    GameObject* left = engine->createObject("Left");
    GameObject* right = engine->createObject("Right");
    right->setTag("Break");
    int safe = 0;
    const int n = 6000;
    for (int i = 0; i < n; ++i) safe += NPCGlassController::PickTile(left, right) == left;
    // With 6000 draws the standard error is sqrt(0.65 * 0.35 / 6000), about 0.006. The tolerance
    // of 0.03 is almost five times that, so chance alone hardly ever fails the test.
    EXPECT_NEAR(safe / double(n), 0.65, 0.03);
    // A broken tile leaves only the other one; both broken leaves none.
    left->setActive(false);
    // Repeated because a choice that was still random would pass a single try. The remaining tile
    // is taken even though it is the breaking one.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(NPCGlassController::PickTile(left, right), right);
    right->setActive(false);
    EXPECT_EQ(NPCGlassController::PickTile(left, right), nullptr);
}

// A bot sent to the breaking tile of row 0 breaks it, falls onto the catcher, is put back at its
// spawn point and two seconds later walks to the other tile of row 0.
TEST_F(GlassBridgeFixture, ABotWhoseFirstTileBreaksRespawnsAndTakesTheOtherTileOfRowZero) {
    GameManagerGlassBridge* m = round(4);
    catcher();
    toRace(m);
    // Created after the race has started and not listed in spawnedNPCs, so the bot moves only when
    // the test calls StartGame().
    GameObject* b = character("Bot", {0, 0, -3}, true);
    auto* bot = b->addComponent<NPCGlassController>();
    bot->moveSpeed = 4.0f;
    // Lets the bot start up and note its spawn position before it is sent off.
    frames(1);
    GameObject* breaking = breakingTileOfRow(m, 0);
    // Remembered now because the message expected later depends on which side has broken.
    const bool first = breaking == m->GetTile(0);
    bot->StartGame(Handle<GameObject>(breaking));
    // The walk from (0, 0, -3) to a tile at (1.6, 0, 3) is about 6.2 units, 1.6 s at speed 4, and
    // the fall takes about one second more. At 3 s the bot is back and still inside its two-second
    // pause.
    seconds(3.0f);
    EXPECT_FALSE(breaking->activeSelf());
    EXPECT_FALSE(bot->gameStarted) << "put back at the spawn point";
    // -1 means that it stands on no row, so the crossing starts afresh.
    EXPECT_EQ(bot->currentTileIndex, -1);
    EXPECT_EQ(b->transform()->position(), Vector3(0, 0, -3));
    // The fall had made the body dynamic; it has to be kinematic again for the next walk.
    EXPECT_TRUE(b->getComponent<Rigidbody>()->kinematic());
    seconds(2.5f);
    EXPECT_TRUE(bot->gameStarted);
    // The bot keeps its old target and notices on the way that it is gone, so the message names
    // the side that broke.
    EXPECT_TRUE(Log::contains(first ? "[MoveTo] First tile inactive. Switching to second tile position."
                                    : "[MoveTo] Second tile inactive. Switching to first tile position."));
    GameObject* safe = safeTileOfRow(m, 0);
    int walked = 0;
    while (flatDistance(b->transform()->position(), safe->transform()->position()) > 0.15f && walked < 180) {
        frames(1);
        ++walked;
    }
    EXPECT_LT(walked, 180) << "it reaches the other tile of row 0";
}

// A one-row bridge: row 0, a 2 to 4 s wait, no jump, and the walk to the end point.
TEST_F(GlassBridgeFixture, OnAOneRowBridgeABotWaitsOnRowZeroAndWalksToTheEnd) {
    GameManagerGlassBridge* m = round(2);
    GameObject* finish = engine->createObject("FinishPlatform");
    // Ground right up to the tile: on a one-row bridge the bot walks on with its body dynamic.
    finish->transform()->setPosition(m->GetEndPoint() - Vector3(0, 0.5f, 3.0f));
    // The tile ends at z 4.2. The platform is centred at 11.4 - 3 = 8.4 and is 8.2 deep, so it
    // spans z 4.3 to 12.5 with its top at y 0, leaving only a 0.1 gap for the bot to cross.
    finish->addComponent<BoxCollider>()->setSize(Vector3(6, 1, 8.2f));
    toRace(m);
    GameObject* b = character("Bot", {0, 0, -2}, true);
    auto* bot = b->addComponent<NPCGlassController>();
    bot->moveSpeed = 6.0f;
    frames(1);
    GameObject* safe = safeTileOfRow(m, 0);
    bot->StartGame(Handle<GameObject>(safe));
    int onRow = 0, frame = 0;
    float peak = 0.0f;
    // Stops as soon as the bot is within 0.1 of the end point, plus a sliver for rounding; 12 s is
    // the limit for the wait and both walks.
    while (frame < 60 * 12 && Vector3::distance(b->transform()->position(), m->GetEndPoint()) > 0.1001f) {
        frames(1);
        ++frame;
        // Counts frames spent close to the tile's origin. This includes the last bit of the
        // approach, hence the tolerance on the 2 to 4 s below.
        if (Vector3::distance(b->transform()->position(), safe->transform()->position()) < 0.15f) ++onRow;
        peak = std::max(peak, b->transform()->position().y);
    }
    frames(2);
    EXPECT_LE(Vector3::distance(b->transform()->position(), m->GetEndPoint()), 0.1001f) << "a walk ends within 0.1";
    EXPECT_GE(onRow / 60.0f, 2.0f - 0.05f);
    EXPECT_LE(onRow / 60.0f, 4.0f + 0.05f);
    // There is no row 1, so the index never moves on.
    EXPECT_EQ(bot->currentTileIndex, 0);
    EXPECT_LT(peak, 0.05f) << "no jump";
    EXPECT_FALSE(bot->isMoving);
}

// With the defaults a jump lasts half a second and its arc peaks one unit above the straight line;
// a row whose breaking tile is gone is crossed on the remaining tile.
TEST_F(GlassBridgeFixture, AJumpLastsHalfASecondPeaksOneUnitUpAndLandsOnTheRemainingTile) {
    GameManagerGlassBridge* m = round(4);
    toRace(m);
    // Switched off directly instead of through the manager, so nothing shatters; the bot merely
    // finds one tile left in that row.
    breakingTileOfRow(m, 1)->setActive(false);
    GameObject* b = character("Bot", {0, 0, -1}, true);
    auto* bot = b->addComponent<NPCGlassController>();
    bot->moveSpeed = 6.0f;
    // Without the random offset the bot lands exactly on the tile's origin, which the exact
    // position check below needs.
    bot->tileOffsetRadius = 0.0f;
    frames(1);
    GameObject* first = safeTileOfRow(m, 0);
    GameObject* next = safeTileOfRow(m, 1);
    bot->StartGame(Handle<GameObject>(first));
    int airborne = 0;
    float peak = 0.0f;
    // The index changes to 1 when the jump begins, not when it lands, so this loop ends at
    // take-off. Its 8 s cover the walk and the wait on row 0.
    for (int i = 0; i < 60 * 8 && bot->currentTileIndex < 1; ++i) frames(1);
    // Jumping now, from the tile of row 0 towards the remaining tile of row 1.
    while (Vector3::distance(b->transform()->position(), next->transform()->position()) > 1e-4f && airborne < 120) {
        frames(1);
        ++airborne;
        peak = std::max(peak, b->transform()->position().y);
    }
    frames(1);
    // Half a second is 30 frames; the tolerance of 2.5 frames allows for those at take-off and
    // landing.
    EXPECT_NEAR(airborne / 60.0f, 0.5f, 2.5f / 60.0f);
    // Both tiles are at y 0, so the straight line between them is flat and the peak height is the
    // height of the arc itself.
    EXPECT_NEAR(peak, 1.0f, 0.01f);
    EXPECT_EQ(b->transform()->position(), next->transform()->position());
    EXPECT_TRUE(b->getComponent<Rigidbody>()->kinematic());
    EXPECT_FALSE(bot->hasFallen);
}

// Hit by a falling "Fail" object while wandering: back at the spawn point, wandering no more, no
// crossing of its own; it still crosses when the gates open.
TEST_F(GlassBridgeFixture, ABotHitWhileWanderingIsPutBackAndStillStartsTheCrossingLater) {
    GameManagerGlassBridge* m = round(2);
    // Well to the side of the bridge, so nothing but the block can touch the bot.
    GameObject* b = character("Bot", {10, 0, -3}, true);
    auto* bot = b->addComponent<NPCGlassController>();
    // Slow enough to be hit. The block's foot starts 1.2 units above the bot's head and needs
    // about half a second, in which the bot moves a quarter of a unit, less than its own radius.
    bot->moveSpeed = 0.5f;
    frames(2);
    ASSERT_TRUE(bot->isMoving) << "the first wander step starts at once";
    const Vector3 spawn = bot->initialSpawnPosition;
    GameObject* block = character("Block", b->transform()->position() + Vector3(0, 3, 0), false);
    block->setTag("Fail");
    seconds(1.0f);
    EXPECT_EQ(b->transform()->position(), spawn);
    EXPECT_TRUE(bot->isMoving) << "the stopped walk never cleared it";
    // Removed so that it cannot hit the bot again at the spawn point.
    engine->destroy(block);
    // Longer than the two-second pause after which a bot that was already crossing would set off
    // again.
    seconds(4.0f);
    EXPECT_EQ(b->transform()->position(), spawn) << "no more wandering, no crossing";
    toRace(m);
    // Being hit must not have left anything behind that keeps StartGame() from working.
    bot->StartGame(Handle<GameObject>(m->GetTile(0)));
    seconds(1.0f);
    EXPECT_NE(b->transform()->position(), spawn);
}

// The player camera eases after a walking or falling player, but jumps along when the player is
// put back at the start, rather than sweeping through the platform.
TEST_F(GlassBridgeFixture, ThePlayerCameraJumpsAlongWhenThePlayerIsPutBackAtTheStart) {
    // A camera and its target are enough here, so no round is built.
    GameObject* p = engine->createObject("Player");
    GameObject* cam = engine->createObject("PlayerCamera");
    cam->addComponent<FollowCameraSnap>()->snapDistance = 4.0f;
    auto* follow = cam->addComponent<FollowCamera>();
    follow->target = Handle<Transform>(p->transform());
    follow->offset = Vector3(0, 6, -7);
    frames(1);
    EXPECT_EQ(cam->transform()->position(), Vector3(0, 6, -7));
    // One unit is below the snap distance of 4. A camera that jumped would be at z -6 at once,
    // while an easing one is still behind -6.05.
    p->transform()->setPosition({0, 0, 1});  // a step: eased
    frames(1);
    EXPECT_LT(cam->transform()->position().z, -6.05f);
    p->transform()->setPosition({0, -14, 20});  // a fall's end...
    // A second for the camera to arrive at the low position, so that the return that follows is a
    // real leap of more than 28 units.
    frames(60);
    p->transform()->setPosition({0, 0, -5});  // ...and back at the start: at once
    frames(1);
    // The player's z of -5 plus the offset of (0, 6, -7) gives (0, 6, -12), and the camera must be
    // there within a single frame.
    EXPECT_NEAR(Vector3::distance(cam->transform()->position(), Vector3(0, 6, -12)), 0.0f, 1e-3f);
}

// A bot landing where a breaking tile was a moment ago (someone broke it during the jump) drops
// through, but the tile does not shatter a second time.
TEST_F(GlassBridgeFixture, ALandingOnAnAlreadyBrokenTileDropsTheBotWithoutASecondBreak) {
    GameManagerGlassBridge* m = round(2);
    GameObject* shards = engine->createTemplate("Shards");
    shards->addComponent<GlassShatter>();
    m->brokenGlassPrefab = Handle<GameObject>(shards);
    toRace(m);
    GameObject* breaking = breakingTileOfRow(m, 0);
    // Breaks the tile with nobody on it; a null character is accepted and simply nobody is
    // dropped.
    m->HandleTileCollision(nullptr, breaking);
    ASSERT_FALSE(breaking->activeSelf());
    GameObject* b = character("Bot", breaking->transform()->position(), true);
    auto* bot = b->addComponent<NPCGlassController>();
    frames(1);
    // The bot arrives on the tile that is already gone, through the same handler a landing uses.
    m->HandleTileCollision(b, breaking);
    frames(1);
    EXPECT_TRUE(bot->hasFallen);
    EXPECT_FALSE(b->getComponent<Rigidbody>()->kinematic());
    // A single impulse would leave the bot at little more than -5 after one frame, so -9 tells the
    // two apart.
    EXPECT_LT(b->getComponent<Rigidbody>()->velocity().y, -9.0f) << "two downward impulses of 5";
    EXPECT_EQ(plays("BreakGlass"), 1);
    int bursts = 0;
    for (Transform* t : bridgeRoot->children()) bursts += t->gameObject()->getComponent<GlassShatter>() != nullptr;
    // The sound and the shards both come from the first break alone.
    EXPECT_EQ(bursts, 1);
}

}  // namespace bf
