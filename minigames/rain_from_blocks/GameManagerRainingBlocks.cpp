/*
 * Steps a round through lobby, countdown and play from update(), with two flags choosing the
 * phase, until a win or a loss ends it. start() prepares the scene and goes straight to the
 * countdown when there are no bot templates. During play each new block replaces its target in the
 * list of column tops, so later blocks stack on earlier ones. Hits and landings arrive through
 * TriggerGameOver and OnBlockLanded, which share the lives, the falling flag and the navigation
 * mesh with the rest of the round.
 */
#include "minigames/rain_from_blocks/GameManagerRainingBlocks.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsManger1.h"
#include "core/PlayerCollisionHandler.h"
#include "core/SoundManager.h"
#include "minigames/color_floor/CubeColor.h"
#include "minigames/rain_from_blocks/RainCoin.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/math/Color.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshModifier.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace bf {

namespace {
// A block's size: its scale in the world (its local scale when the arena is not scaled).
Vector3 sizeOf(const GameObject* go) { return go->transform()->lossyScale(); }

// Height of an object's collider box in the world, or 0 without a collider.
float colliderHeight(const GameObject* go) {
    const Collider* c = go->getComponent<Collider>();
    return c ? c->bounds().size().y : 0.0f;
}

// Ground for the shove: a floor cube or a landed block, never something that moves by physics.
bool isGround(const Collider* c) {
    const Rigidbody* rb = c->attachedRigidbody();
    return !rb || rb->isKinematic;
}

// Climbs from the collider's own object through its parents, so a collider on a child of root
// counts as part of root, and one on root itself matches at the first step.
bool belongsTo(const Collider* c, const GameObject* root) {
    for (const Transform* t = c->transform(); t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}
}  // namespace

// The coin texts, the coin counts and CoinsParticle are inherited from RoundCoins and listed here
// beside the class's own fields. The run-time lists cubes and npcs, and npcSpawnTimer, are left
// out.
void GameManagerRainingBlocks::reflect(TypeBuilder<GameManagerRainingBlocks>& t) {
    t.field("existingBlocks", &GameManagerRainingBlocks::existingBlocks)
        .field("Coins", &GameManagerRainingBlocks::Coins)
        .field("blockPrefabs", &GameManagerRainingBlocks::blockPrefabs)
        .field("spawnHeight", &GameManagerRainingBlocks::spawnHeight)
        .field("initialSpawnInterval", &GameManagerRainingBlocks::initialSpawnInterval)
        .field("minSpawnInterval", &GameManagerRainingBlocks::minSpawnInterval)
        .field("spawnSpeedUpTime", &GameManagerRainingBlocks::spawnSpeedUpTime)
        .field("startDelay", &GameManagerRainingBlocks::startDelay)
        .field("gameOverPanel", &GameManagerRainingBlocks::gameOverPanel)
        .field("gamePlayPanel", &GameManagerRainingBlocks::gamePlayPanel)
        .field("lobbyPanel", &GameManagerRainingBlocks::lobbyPanel)
        .field("gameWinPanel", &GameManagerRainingBlocks::gameWinPanel)
        .field("npcCounterText", &GameManagerRainingBlocks::npcCounterText)
        .field("npcCounterInGame", &GameManagerRainingBlocks::npcCounterInGame)
        .field("StartTimer", &GameManagerRainingBlocks::StartTimer)
        .field("coinText", &RoundCoins::coinText)
        .field("coinPrefab", &GameManagerRainingBlocks::coinPrefab)
        .field("coinSpawnChance", &GameManagerRainingBlocks::coinSpawnChance)
        .field("restartButton", &GameManagerRainingBlocks::restartButton)
        .field("startNewGameButton", &GameManagerRainingBlocks::startNewGameButton)
        .field("heartImages", &GameManagerRainingBlocks::heartImages)
        .field("fullHeartSprite", &GameManagerRainingBlocks::fullHeartSprite)
        .field("dullHeartSprite", &GameManagerRainingBlocks::dullHeartSprite)
        .field("npcPrefabs", &GameManagerRainingBlocks::npcPrefabs)
        .field("PlayerCam", &GameManagerRainingBlocks::PlayerCam)
        .field("WinCam", &GameManagerRainingBlocks::WinCam)
        .field("CoinsParticle", &RoundCoins::CoinsParticle)
        .field("player", &GameManagerRainingBlocks::player)
        .field("npcSpawnInterval", &GameManagerRainingBlocks::npcSpawnInterval)
        .field("maxNpcCount", &GameManagerRainingBlocks::maxNpcCount)
        .field("navMeshSurface", &GameManagerRainingBlocks::navMeshSurface)
        .field("spawnBlocks", &GameManagerRainingBlocks::spawnBlocks)
        .field("rebuildNavMeshOnLanding", &GameManagerRainingBlocks::rebuildNavMeshOnLanding)
        .field("coinText1", &RoundCoins::coinText1)
        .field("coinText2", &RoundCoins::coinText2)
        .field("CurrentCount", &RoundCoins::CurrentCount)
        .field("CurrentCount1", &RoundCoins::CurrentCount1)
        .field("CoinCount", &RoundCoins::CoinCount)
        .field("isFallingMode", &GameManagerRainingBlocks::isFallingMode)
        .field("isLobbyActive", &GameManagerRainingBlocks::isLobbyActive)
        .field("isGameActive", &GameManagerRainingBlocks::isGameActive)
        .field("startDelayTimer", &GameManagerRainingBlocks::startDelayTimer)
        .field("spawnTimer", &GameManagerRainingBlocks::spawnTimer)
        .field("gameTime", &GameManagerRainingBlocks::gameTime)
        .field("lives", &GameManagerRainingBlocks::lives)
        .field("npcCount", &GameManagerRainingBlocks::npcCount)
        .field("CounterCubes", &GameManagerRainingBlocks::CounterCubes)
        .op("UpdateCoinText", &GameManagerRainingBlocks::UpdateCoinText)
        .op("CollectCoin", &GameManagerRainingBlocks::CollectCoin)
        .op("RestartScene", &GameManagerRainingBlocks::RestartScene)
        .op("LoadSceneByIndex", &GameManagerRainingBlocks::LoadSceneByIndex)
        .op("SkipLevel", &GameManagerRainingBlocks::SkipLevel);
}
BF_REGISTER_COMPONENT(GameManagerRainingBlocks)

void GameManagerRainingBlocks::awake() {
    GameManagerRainingBlocks* other = Instance.get();
    if (other && other != this) {
        // The whole object goes, not just this component, so anything else attached to a second
        // manager's object is lost with it.
        Engine::get().destroy(gameObject());
        return;
    }
    Instance = Handle<GameManagerRainingBlocks>(this);
}

// A handle that yields nothing is skipped, so the round can still run with parts of its interface
// unassigned.
void GameManagerRainingBlocks::setActive(const Handle<GameObject>& go, bool value) const {
    if (GameObject* g = go.get()) g->setActive(value);
}

void GameManagerRainingBlocks::setText(const Handle<Text>& t, const std::string& value) const {
    if (Text* x = t.get()) x->setText(value);
}

GameObject* GameManagerRainingBlocks::countdownPanel() const {
    if (Text* t = StartTimer.get())
        if (Transform* parent = t->transform()->parent()) return parent->gameObject();
    return nullptr;
}

// Reports problems without stopping start(); the code that uses these settings does its own null
// tests. For the column and block lists one live entry is enough here, because SpawnBlock skips a
// turn when it picks an empty one.
void GameManagerRainingBlocks::checkSettings() {
    auto err = [this](const char* key, const char* text) { Log::once(this, key, LogLevel::Error, text); };
    bool anyColumn = std::any_of(existingBlocks.begin(), existingBlocks.end(), [](const auto& h) { return h.get(); });
    if (!anyColumn) err("existingBlocks", "Existing Blocks not assigned!");
    bool anyBlock = std::any_of(blockPrefabs.begin(), blockPrefabs.end(), [](const auto& h) { return h.get(); });
    if (!anyBlock) err("blockPrefabs", "Block Prefabs not assigned!");
    if (!gameOverPanel.get()) err("gameOverPanel", "Game Over Panel not assigned!");
    if (!gamePlayPanel.get()) err("gamePlayPanel", "Game Play Panel not assigned!");
    if (!lobbyPanel.get()) err("lobbyPanel", "Lobby Panel not assigned!");
    if (!gameWinPanel.get()) err("gameWinPanel", "Game Win Panel not assigned!");
    if (!npcCounterText.get()) err("npcCounterText", "NPC Counter Text not assigned!");
    if (!coinText.get()) err("Coin Text", "Coin Text not assigned!");  // the coin-text refresh's own key
    if (!coinPrefab.get()) err("coinPrefab", "Coin Prefab not assigned!");
    if (!restartButton.get()) err("restartButton", "Restart Button not assigned!");
    if (!startNewGameButton.get()) err("startNewGameButton", "Start New Game Button not assigned!");
    // The size has to be tested as well, since all_of alone would accept an empty list or two
    // assigned pictures.
    bool threeHearts = heartImages.size() == 3 &&
                       std::all_of(heartImages.begin(), heartImages.end(), [](const auto& h) { return h.get(); });
    if (!threeHearts) err("heartImages", "Exactly 3 heart images must be assigned!");
    if (!fullHeartSprite) err("fullHeartSprite", "Full Heart Sprite not assigned!");
    if (!dullHeartSprite) err("dullHeartSprite", "Dull Heart Sprite not assigned!");
    if (npcPrefabs.empty())
        Log::once(this, "npcPrefabs", LogLevel::Warning, "No NPC prefabs assigned, skipping the lobby phase!");
    if (!navMeshSurface.get()) err("navMeshSurface", "NavMesh Surface not assigned!");
}

void GameManagerRainingBlocks::start() {
    if (Instance.get() != this) return;  // a second manager, on its way out
    // These assignments overwrite values set on the timers, gameTime, lives and isFallingMode in
    // the scene. The countdown and the first block are tuned through startDelay and
    // initialSpawnInterval instead.
    startDelayTimer = startDelay;
    spawnTimer = initialSpawnInterval;
    gameTime = 0.0f;
    lives = 3;
    isFallingMode = true;

    checkSettings();

    // The listeners hold a handle rather than a raw pointer, so a press that arrives after the
    // manager is gone does nothing.
    Handle<GameManagerRainingBlocks> self(this);
    auto restart = [self] {
        if (GameManagerRainingBlocks* m = self.get()) m->RestartScene();
    };
    if (Button* b = restartButton.get()) b->addListener(restart, Handle<Component>(this));
    if (Button* b = startNewGameButton.get()) b->addListener(restart, Handle<Component>(this));

    setActive(gameOverPanel, false);
    setActive(gamePlayPanel, false);
    setActive(gameWinPanel, false);
    setActive(lobbyPanel, true);

    setText(npcCounterText, Format::of("Player Joined: {0}/{1}", npcCount, maxNpcCount));
    UpdateCoinText();
    UpdateHearts();

    for (const auto& h : existingBlocks) {
        GameObject* block = h.get();
        if (!block) continue;
        block->setStatic(true);
        if (Random::value() < coinSpawnChance) SpawnCoinOnBlock(block);
    }
    // Has to follow the loop above, because SpawnCoinOnBlock appends to Coins; this way the coins
    // placed in the scene and the new ones get the same look. The end of the countdown gives the
    // list its second look.
    for (const auto& h : Coins)
        if (GameObject* c = h.get()) RainCoin::SetLook(c, 0.7f, false);

    if (!npcPrefabs.empty()) {
        SpawnNextNPC();
    } else {
        isLobbyActive = false;
        isGameActive = true;
        setActive(lobbyPanel, false);
    }

    if (NavMeshSurface* s = navMeshSurface.get()) s->buildNavMesh();
}

// With 20 bots listed and a life left this gives 21, which matches the total of maxNpcCount + 1
// that the counter shows. Losing the last life takes the player out of the sum.
int GameManagerRainingBlocks::aliveCount() const { return static_cast<int>(npcs.size()) + (lives >= 1 ? 1 : 0); }

void GameManagerRainingBlocks::writeAliveCounter() {
    setText(npcCounterInGame, Format::of("Alive: {0}/{1}", aliveCount(), maxNpcCount + 1));
}

// Interpolates linearly and then holds the minimum. With the defaults, 0 s gives 3.0, 30 s gives
// 3.0 - 2.5 * 0.5 = 1.75, and 60 s or more gives 0.5. A spawnSpeedUpTime of 0 or less means the
// minimum from the start, which also avoids dividing by zero.
float GameManagerRainingBlocks::spawnIntervalAt(float playTime) const {
    float p = spawnSpeedUpTime > 0.0f ? std::clamp(playTime / spawnSpeedUpTime, 0.0f, 1.0f) : 1.0f;
    return initialSpawnInterval + (minSpawnInterval - initialSpawnInterval) * p;
}

// The lobby and countdown branches return, so a frame handles one phase and the next phase begins
// on the following frame.
void GameManagerRainingBlocks::update() {
    const float dt = Engine::get().deltaTime();
    // Written ahead of the phase tests so that the count keeps refreshing after a loss, when the
    // rest of the method no longer runs.
    writeAliveCounter();

    if (isLobbyActive) {
        npcSpawnTimer += dt;
        if (npcSpawnTimer >= npcSpawnInterval && npcCount < maxNpcCount) {
            SpawnNextNPC();
            // Reset whether or not a bot was made, so a failed attempt is retried after a full
            // interval rather than on the next frame.
            npcSpawnTimer = 0.0f;
        }
        // Tested in the same frame as the last join. With the defaults and no failed attempt,
        // start() adds one bot and 19 more follow 0.5 s apart, so the lobby lasts at least 9.5 s.
        if (npcCount >= maxNpcCount) {
            isLobbyActive = false;
            isGameActive = true;
            setActive(lobbyPanel, false);
            if (Text* t = npcCounterText.get()) t->gameObject()->setActive(false);
            setActive(gamePlayPanel, true);
            if (GameObject* c = countdownPanel()) c->setActive(true);
            Log::info("Lobby phase ended, starting game!");
        }
        return;
    }
    if (!isGameActive) return;

    if (startDelayTimer > 0.0f) {
        // Rounded up and written before the subtraction, so 4.2 s left reads 5 and the last second
        // reads 1, never 0.
        setText(StartTimer, Format::of("Starting in: {0}s", static_cast<int>(std::ceil(startDelayTimer))));
        startDelayTimer -= dt;
        // These closing steps run when the timer crosses zero inside this block, so they depend on
        // startDelay being above 0.
        if (startDelayTimer <= 0.0f) {
            if (GameObject* c = countdownPanel()) c->setActive(false);
            startDelayTimer = 0.0f;
            Log::info("Game started!");
            for (const auto& h : Coins)
                if (GameObject* c = h.get()) RainCoin::SetLook(c, 1.0f, true);
        }
        return;
    }

    // Goes by npcCount, which a crushed bot lowers, and comes before the spawning code so that the
    // winning frame drops no further block.
    if (npcCount == 0 && lives >= 1) {
        win();
        return;
    }
    writeAliveCounter();
    gameTime += dt;
    if (spawnBlocks) {
        // Repeated on each play frame, so it also reaches a handler that is added after play
        // began. With spawnBlocks off, this method leaves the handler's mode alone.
        if (GameObject* p = player.get())
            if (auto* h = p->getComponent<PlayerCollisionHandler>()) h->isRainingMode = true;
        spawnTimer -= dt;
        if (spawnTimer <= 0.0f) {
            float next = spawnIntervalAt(gameTime);
            SpawnBlock();
            // Assigned rather than added to, so one frame drops at most one block and overshoot is
            // discarded. The timer restarts even when SpawnBlock skipped its turn. With the
            // defaults the first block comes about 3 s into play, and the next wait is 3.0 - 2.5 *
            // 0.05 = 2.875 s.
            spawnTimer = next;
        }
    }
}

void GameManagerRainingBlocks::win() {
    setText(npcCounterInGame, Format::of("01/{0}", maxNpcCount + 1));
    // With this cleared, update() returns before its win test, so the win steps are not repeated
    // on the next frame.
    isGameActive = false;
    won_ = true;
    // A block still on its way down must not take the won round away.
    isFallingMode = false;
    setActive(gamePlayPanel, false);
    setActive(PlayerCam, false);
    setActive(WinCam, true);
    SoundManager::Play("Win");
    setActive(gameWinPanel, true);
    Log::info("Game Won! All NPCs destroyed, player alive!");
    if (PlayerCollisionHandler* h = PlayerCollisionHandler::instance.get()) h->FireBaseWinEvent(3);
}

void GameManagerRainingBlocks::SpawnNextNPC() {
    if (npcCount >= maxNpcCount || npcPrefabs.empty()) return;
    Vector3 point(0.0f, 1.0f, 0.0f);
    if (GameObject* p = player.get()) {
        Vector2 u = Random::insideUnitCircle();
        Vector3 pp = p->transform()->position();
        // The circle's y becomes world z, giving a random point within 5 units of the player on
        // the ground plane and 1 unit above the player's position. The search below then moves it
        // onto the navigation mesh.
        point = Vector3(pp.x + 5.0f * u.x, pp.y + 1.0f, pp.z + 5.0f * u.y);
    } else {
        Log::warning("Player not assigned, using default spawn position!");
    }
    auto hit = NavMesh::SamplePosition(point, 5.0f, NavMesh::AllAreas);
    if (!hit) {
        Log::warning(Format::of("No NavMesh position found for an NPC spawn near {0}", point));
        // Leaves npcCount unchanged, so the lobby stays open and tries again after the next
        // interval.
        return;
    }
    GameObject* prefab = npcPrefabs[static_cast<size_t>(Random::range(0, static_cast<int>(npcPrefabs.size())))].get();
    GameObject* bot = prefab ? Engine::get().instantiate(prefab, hit->position, Quaternion::identity()) : nullptr;
    if (bot) {
        // The agent joins the mesh where the copy was made; put it exactly on the found point.
        if (NavMeshAgent* a = bot->getComponent<NavMeshAgent>()) a->warp(hit->position);
        npcs.emplace_back(bot);
    }
    ++npcCount;
    setText(npcCounterText, Format::of("Players Joined: {0}/{1}", npcCount, maxNpcCount));
}

// Drops one block on a random column. An empty or inactive pick gives up this turn instead of
// looking for another column.
void GameManagerRainingBlocks::SpawnBlock() {
    if (existingBlocks.empty() || blockPrefabs.empty()) return;
    const int index = Random::range(0, static_cast<int>(existingBlocks.size()));
    GameObject* target = existingBlocks[static_cast<size_t>(index)].get();
    if (!target || !target->activeInHierarchy()) return;
    GameObject* prefab = blockPrefabs[static_cast<size_t>(Random::range(0, static_cast<int>(blockPrefabs.size())))].get();
    if (!prefab) return;

    Engine& e = Engine::get();
    const Vector3 targetPos = target->transform()->position();
    // Measured from where the target is now, which may be in mid-air if it is a block still
    // falling. With the default height, a target at y = 4 puts the new block at y = 14.
    GameObject* block = e.instantiate(prefab, targetPos + Vector3(0.0f, spawnHeight, 0.0f), Quaternion::identity());
    if (!block) return;
    // Parented first because the local scale copied next has the same meaning only under the same
    // parent.
    block->transform()->setParent(target->transform()->parent(), true);
    // Each block is 2 smaller per axis than the one it targets, so a column whose floor cube has
    // scale 50 gets blocks of 48, 46, 44 and so on. The target's scale has to stay above 2 for the
    // new block to keep a positive size.
    block->transform()->setLocalScale(target->transform()->localScale() - Vector3(2.0f, 2.0f, 2.0f));
    // MovePlayerToAdjacentCubeSide and OnBlockLanded both accept just "Untagged" objects. This tag
    // therefore keeps the block from serving as a landing place, and it must be replaced before
    // the landing is reported.
    block->setTag("Fail");

    Rigidbody* rb = block->getComponent<Rigidbody>();
    if (!rb) rb = block->addComponent<Rigidbody>();
    rb->setUseGravity(true);
    // Non-kinematic so that it falls under gravity, which also makes isGround reject it for as
    // long as it stays that way.
    rb->setKinematic(false);
    rb->setConstraints(BodyConstraints::FreezeRotation);

    CubeColor* tile = block->getComponent<CubeColor>();
    if (!tile) tile = block->addComponent<CubeColor>();
    tile->SetBlockFallingMode(true);

    const CubeColor* under = target->getComponent<CubeColor>();
    // A target that is itself still falling has not reached its resting place, so the landing
    // point stored in its CubeColor is used rather than its current position. A target without
    // that component is taken where it stands.
    const Vector3 landingPoint = under ? under->TargetLandingCube : targetPos;
    tile->LandOn(landingPoint, colliderHeight(target), target);

    cubes.emplace_back(block);
    // The block becomes the column's top when it spawns, not when it lands, so a second block
    // aimed at this column before then is stacked on it. The old top stays in the scene but is no
    // longer targeted.
    existingBlocks[static_cast<size_t>(index)] = Handle<GameObject>(block);
    if (Random::value() < coinSpawnChance) SpawnCoinOnBlock(block);
}

void GameManagerRainingBlocks::SpawnCoinOnBlock(GameObject* block) {
    GameObject* prefab = coinPrefab.get();
    if (!prefab || !block) return;
    GameObject* coin = Engine::get().instantiate(prefab, block->transform());
    if (!coin) return;
    // Position and scale are relative to the block, so the coin rides down with it and is sized by
    // it. Under a block of scale 50 the offset is 0.025 * 50 = 1.25 units and the scale is 0.02 *
    // 50 = 1.
    coin->transform()->setLocalPosition(Vector3(0.0f, 0.025f, 0.0f));
    coin->transform()->setLocalScale(Vector3(0.02f, 0.02f, 0.02f));
    coin->transform()->setLocalRotation(Quaternion::identity());
    // A negative layer number leaves the coin on its prefab's own layer.
    if (int noNav = Engine::get().nameToLayer("NoNav"); noNav >= 0) coin->setLayer(noNav);
    // Coins made during play come after both SetLook passes of this class, so this opaque white is
    // the colour they are given here.
    for (MeshRenderer* r : coin->getComponentsInChildren<MeshRenderer>(true))
        if (Material* m = r->material()) m->setColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    Coins.emplace_back(coin);
}

// Starting from 3 lives, the first two hits leave 2 and then 1 and shove the player aside; the
// third leaves 0 and ends the round. The life is taken before the hearts are redrawn so that they
// show the new count.
void GameManagerRainingBlocks::TriggerGameOver(GameObject* playerObject, GameObject* collidedCube) {
    if (!isFallingMode) return;
    --lives;
    SoundManager::Play("Crushed");
    UpdateHearts();
    if (lives <= 0) {
        // Stops the rain and the win test in update(), so bots that disappear after the loss
        // cannot turn it into a win.
        isGameActive = false;
        lost_ = true;
        isFallingMode = false;  // the round is over: later blocks hit nobody
        setActive(gamePlayPanel, false);
        setActive(PlayerCam, false);
        setActive(WinCam, true);
        SoundManager::Play("Fail");
        setActive(gameOverPanel, true);
        if (GameObject* p = player.get()) {
            Engine::get().destroy(p);
            Log::info("Player destroyed, no lives remaining");
        }
        Log::info("Game Over! GameOverPanel activated");
        return;
    }
    // If one of the three objects is missing the life is still lost, but the player stays where it
    // is.
    if (player.get() && playerObject && collidedCube) MovePlayerToAdjacentCubeSide(playerObject, collidedCube);
    Log::info(Format::of("Player hit, lives remaining: {0}", lives));
}

// Probes the four cells beside the struck column, keeps those that hold ground with nothing
// stacked on it, and puts the player on a random one of them. When no cell qualifies the player is
// not moved.
void GameManagerRainingBlocks::MovePlayerToAdjacentCubeSide(GameObject* playerObject, GameObject* collidedCube) {
    const Vector3 S = sizeOf(collidedCube);
    Vector3 P = collidedCube->transform()->position();
    // The sides are looked for at the level of the column the block lands on: when it strikes,
    // the block is still above the player's head, where no neighbouring column of the same height
    // reaches.
    if (const CubeColor* c = collidedCube->getComponent<CubeColor>(); c && c->hasLanded)
        P.y = c->TargetLandingCube.y - S.y;
    // Absolute values keep the box valid for a negative scale. A size of 4 gives a half extent of
    // 2 and a probe of 1.95; for very small blocks the probe is held at 0.01 so that it cannot
    // vanish or turn negative.
    const Vector3 half = Vector3(std::fabs(S.x), std::fabs(S.y), std::fabs(S.z)) * 0.5f;
    // Boxes that only touch a neighbour's face do not count as overlapping it.
    const Vector3 probe = Vector3::max(half - Vector3(0.05f, 0.05f, 0.05f), Vector3(0.01f, 0.01f, 0.01f));

    const Collider* own = playerObject->getComponent<Collider>();
    // Without a collider the bounds shrink to the object's position, which makes both the height
    // and the foot offset 0.
    const Bounds ownBounds = own ? own->bounds() : Bounds(playerObject->transform()->position(), Vector3());
    const float playerHeight = ownBounds.size().y;
    const float footOffset = playerObject->transform()->position().y - ownBounds.min().y;

    // One block size away on each horizontal axis, so a neighbour is found where the columns are
    // spaced about as wide as the struck block.
    const Vector3 sides[4] = {Vector3(-S.x, 0, 0), Vector3(S.x, 0, 0), Vector3(0, 0, -S.z), Vector3(0, 0, S.z)};
    std::vector<Vector3> candidates;
    for (const Vector3& off : sides) {
        const Vector3 Q = P + off;
        for (Collider* c : Physics::OverlapBox(Q, probe, Quaternion::identity(), LayerMask::Everything,
                                               QueryTriggerInteraction::Ignore)) {
            // Skips the player's own colliders, bodies moving by physics and tagged objects such
            // as blocks still marked "Fail".
            if (belongsTo(c, playerObject) || !isGround(c) || !c->gameObject()->compareTag("Untagged")) continue;
            bool stacked = false;
            // Stricter than the ground test: whatever solid collider is one level up, a bot or a
            // falling block included, rules this side out. The player's own colliders are the
            // exception.
            for (Collider* above : Physics::OverlapBox(Q + Vector3(0, S.y, 0), probe, Quaternion::identity(),
                                                       LayerMask::Everything, QueryTriggerInteraction::Ignore))
                if (!belongsTo(above, playerObject)) {
                    stacked = true;
                    break;
                }
            if (!stacked) {
                const GameObject* g = c->gameObject();
                const float cy = g->transform()->position().y;
                const float ch = std::fabs(sizeOf(g).y);
                // This is the player's centre when standing on the top face. Ground at y = 8 that
                // is 4 high, with a player 2 tall, gives 8 + 2 + 1 = 11.
                candidates.push_back(Vector3(Q.x, cy + ch / 2.0f + playerHeight / 2.0f, Q.z));
            }
            // The first suitable ground collider settles the side, stacked or not, so a side adds
            // at most one candidate and the random choice is not weighted by its number of
            // colliders.
            break;
        }
    }
    if (candidates.empty()) {
        Log::warning("No valid adjacent cube sides without stacked cubes above to move player to!");
        return;
    }
    const Vector3 chosen = candidates[static_cast<size_t>(Random::range(0, static_cast<int>(candidates.size())))];
    // Standing on top: the object's position is its foot height plus the pivot's height above the feet.
    Vector3 placed(chosen.x, chosen.y - playerHeight / 2.0f + footOffset, chosen.z);
    // The mesh point lies at foot level, so the pivot's offset is added again. If no mesh is found
    // within 2 units, the computed position stands.
    if (auto hit = NavMesh::SamplePosition(placed, 2.0f, NavMesh::AllAreas))
        placed = hit->position + Vector3(0.0f, footOffset, 0.0f);
    playerObject->transform()->setPosition(placed);
    if (Rigidbody* rb = playerObject->getComponent<Rigidbody>()) {
        // The body gets the same position as the transform, and its velocity is cleared so that
        // motion from before the hit does not carry on at the new place.
        rb->setPosition(placed);
        rb->setVelocity(Vector3());
    }
    Log::info(Format::of("Player moved to adjacent cube at {0}", chosen));
}

void GameManagerRainingBlocks::UpdateHearts() {
    // Hearts empty from the end of the list: with 2 lives, pictures 0 and 1 are full and picture 2
    // is dull.
    for (size_t i = 0; i < heartImages.size(); ++i)
        if (Image* img = heartImages[i].get()) img->sprite = static_cast<int>(i) < lives ? fullHeartSprite : dullHeartSprite;
}

void GameManagerRainingBlocks::UpdateCoinText() { refreshCoinTexts(); }

void GameManagerRainingBlocks::CollectCoin() { refreshCoinTexts(); }

void GameManagerRainingBlocks::OnBlockLanded(GameObject* block) {
    // A block still tagged "Fail" is ignored, so the caller has to restore the "Untagged" tag
    // before reporting the landing, or the block is neither counted nor added to the mesh.
    if (!block || !block->compareTag("Untagged")) return;
    ++CounterCubes;
    if (rebuildNavMeshOnLanding)
        if (NavMeshSurface* s = navMeshSurface.get()) s->buildNavMesh();
}

void GameManagerRainingBlocks::RestartScene() { Engine::get().loadScene(Engine::get().activeSceneIndex()); }

void GameManagerRainingBlocks::LoadSceneByIndex(int sceneIndex) { Engine::get().loadScene(sceneIndex); }

void GameManagerRainingBlocks::SkipLevel() {
    AdsManger1* ads = AdsManger1::Instance.get();
    if (!ads) {
        Log::warning("AdsManager instance is missing, cannot show rewarded video.");
        return;
    }
    // The reward may arrive after this manager is gone, so the callback holds a handle and then
    // loads nothing. No scene is loaded until the reward callback runs.
    Handle<GameManagerRainingBlocks> self(this);
    ads->ShowRewardedAd([self] {
        if (GameManagerRainingBlocks* m = self.get()) m->LoadSceneByIndex(1);
    });
}

}  // namespace bf
