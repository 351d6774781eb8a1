/*
 * Runs a glass bridge round from lobby to end screen. start() prepares the UI, tags one tile of
 * each pair "Break", places coins and starts a coroutine chain: bots spawn, the untagged tiles
 * light up in turn, then CloseGates() starts the countdown and sends the bots off. update() counts
 * down only while isGameActive is set, but refreshes progress and rank in the lobby too.
 * GameOver() and ShowWinPanel() both clear isGameActive, which stops the countdown. Bots and their
 * progress markers are paired by index, so both lists must keep the same order.
 */
#include "minigames/glass_bridge/GameManagerGlassBridge.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsManger1.h"
#include "core/PlayerCollisionHandler.h"
#include "core/SoundManager.h"
#include "minigames/glass_bridge/NPCGlassController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/RectTransform.h"

namespace bf {

namespace {
// Shared by createMarkers() and placeMarker(), so a marker keeps its height when it moves along
// the track.
constexpr float kMarkerY = 30.0f;
constexpr float kMarkerSize = 50.0f;
constexpr float kWinDistance = 3.0f;
constexpr float kWinPanelDelay = 3.0f;
constexpr float kHighlightStep = 0.5f;
constexpr float kBreakImpulse = 5.0f;
}  // namespace

void GameManagerGlassBridge::reflect(TypeBuilder<GameManagerGlassBridge>& t) {
    t.field("player", &GameManagerGlassBridge::player)
        .field("npcPrefabs", &GameManagerGlassBridge::npcPrefabs)
        .field("numberOfNPCs", &GameManagerGlassBridge::numberOfNPCs)
        .field("spawnInterval", &GameManagerGlassBridge::spawnInterval)
        .field("gateLeft", &GameManagerGlassBridge::gateLeft)
        .field("gateRight", &GameManagerGlassBridge::gateRight)
        .field("bridgeTiles", &GameManagerGlassBridge::bridgeTiles)
        .field("npcSpawnRadius", &GameManagerGlassBridge::npcSpawnRadius)
        .field("lobbyPanel", &GameManagerGlassBridge::lobbyPanel)
        .field("gamePlayPanel", &GameManagerGlassBridge::gamePlayPanel)
        .field("gameOverPanel", &GameManagerGlassBridge::gameOverPanel)
        .field("winPanel", &GameManagerGlassBridge::winPanel)
        .field("restartButton", &GameManagerGlassBridge::restartButton)
        .field("npcSpawnText", &GameManagerGlassBridge::npcSpawnText)
        .field("brokenGlassPrefab", &GameManagerGlassBridge::brokenGlassPrefab)
        .field("endPoint", &GameManagerGlassBridge::endPoint)
        .field("progressFillImage", &GameManagerGlassBridge::progressFillImage)
        .field("playerSprite", &GameManagerGlassBridge::playerSprite)
        .field("npcSprite", &GameManagerGlassBridge::npcSprite)
        .field("playerPositionText", &GameManagerGlassBridge::playerPositionText)
        .field("timerText", &GameManagerGlassBridge::timerText)
        .field("coinText", &RoundCoins::coinText)
        .field("coinPrefab", &GameManagerGlassBridge::coinPrefab)
        .field("StartCamera", &GameManagerGlassBridge::StartCamera)
        .field("CoinsParticle", &RoundCoins::CoinsParticle)
        .field("gameTimeLimit", &GameManagerGlassBridge::gameTimeLimit)
        .field("PlayerCamera", &GameManagerGlassBridge::PlayerCamera)
        .field("WinCamera", &GameManagerGlassBridge::WinCamera)
        .field("npcsSpawned", &GameManagerGlassBridge::npcsSpawned)
        .field("playerSpawnPoint", &GameManagerGlassBridge::playerSpawnPoint)
        .field("bridgeLength", &GameManagerGlassBridge::bridgeLength)
        .field("timer", &GameManagerGlassBridge::timer)
        .field("isGameActive", &GameManagerGlassBridge::isGameActive)
        .field("coinText1", &RoundCoins::coinText1)
        .field("coinText2", &RoundCoins::coinText2)
        .field("CurrentCount", &RoundCoins::CurrentCount)
        .field("CurrentCount1", &RoundCoins::CurrentCount1)
        .field("CoinCount", &RoundCoins::CoinCount)
        .field("playerMarkerColor", &GameManagerGlassBridge::playerMarkerColor)
        .field("npcMarkerColor", &GameManagerGlassBridge::npcMarkerColor)
        .field("highlightBanner", &GameManagerGlassBridge::highlightBanner)
        .op("GameOver", &GameManagerGlassBridge::GameOver)
        .op("ShowWinPanel", &GameManagerGlassBridge::ShowWinPanel)
        .op("RestartGame", &GameManagerGlassBridge::RestartGame)
        .op("LoadSceneByIndex", &GameManagerGlassBridge::LoadSceneByIndex)
        .op("SkipLevel", &GameManagerGlassBridge::SkipLevel)
        .op("UpdateCoinText", &GameManagerGlassBridge::UpdateCoinText);
}
BF_REGISTER_COMPONENT(GameManagerGlassBridge)

void GameManagerGlassBridge::awake() {
    instance = Handle<GameManagerGlassBridge>(this);
    // The limit replaces whatever value the reflected timer field was loaded with.
    timer = gameTimeLimit;
}

// An empty handle is skipped silently, so objects switched through here are optional; the ones
// that deserve an error message are checked by hand at the call site.
void GameManagerGlassBridge::setActive(const Handle<GameObject>& go, bool value) const {
    if (GameObject* g = go.get()) g->setActive(value);
}

// Above 59 seconds the time is floored into minutes and seconds; from 59 down it is rounded up, so
// 0 appears only when the time is really out. For example, 75.4 gives "Time: 01:15", 59.5 gives
// "Time: 00:59" and 42.3 gives "Time: 43".
std::string GameManagerGlassBridge::TimeText(float t) {
    if (t > 59.0f) {
        const int minutes = static_cast<int>(std::floor(t / 60.0f));
        const int seconds = static_cast<int>(std::floor(std::fmod(t, 60.0f)));
        return Format::of("Time: {0:D2}:{1:D2}", minutes, seconds);
    }
    // The last frame may overshoot below zero; the display stops at 0.
    return Format::of("Time: {0}", std::max(0, static_cast<int>(std::ceil(t))));
}

void GameManagerGlassBridge::showTime() {
    if (Text* t = timerText.get()) t->setText(TimeText(timer));
}

void GameManagerGlassBridge::start() {
    if (GameObject* p = player.get()) {
        p->setActive(true);
        // Taken before anything moves the player: bridgeLength below and the bots' spawn positions
        // are both measured from this point. Without a player the field keeps its loaded value.
        playerSpawnPoint = p->transform()->position();
    } else {
        Log::once(this, "player", LogLevel::Error, "Player object not assigned in GameManagerGlassBridge!");
    }

    if (GameObject* l = lobbyPanel.get()) l->setActive(true);
    else Log::once(this, "lobbyPanel", LogLevel::Error, "Lobby Panel not assigned!");
    setActive(gamePlayPanel, false);
    setActive(gameOverPanel, false);
    if (GameObject* w = winPanel.get()) w->setActive(false);
    else Log::once(this, "winPanel", LogLevel::Error, "Win Panel not assigned!");

    if (Button* b = restartButton.get()) {
        // The listener holds a handle instead of a raw pointer, so a click that arrives after the
        // manager is gone does nothing.
        Handle<GameManagerGlassBridge> self(this);
        b->addListener(
            [self] {
                if (GameManagerGlassBridge* m = self.get()) m->RestartGame();
            },
            Handle<Component>(this));
    } else {
        Log::once(this, "restartButton", LogLevel::Error, "Restart Button not assigned!");
    }

    if (Text* t = npcSpawnText.get()) t->setText(Format::of("Players Joined: 0/{0}", numberOfNPCs));
    else Log::once(this, "npcSpawnText", LogLevel::Error, "NPC Spawn Text not assigned!");

    if (Image* fill = progressFillImage.get()) fill->fillAmount = 0.0f;
    else Log::once(this, "progressFillImage", LogLevel::Error, "Progress Fill Image not assigned!");

    // The total includes the player: with 9 bots this shows "1/10".
    if (Text* t = playerPositionText.get()) t->setText("1/" + std::to_string(numberOfNPCs + 1));
    else Log::once(this, "playerPositionText", LogLevel::Error, "Player Position Text not assigned!");

    if (timerText.get()) showTime();
    else Log::once(this, "timerText", LogLevel::Error, "Timer Text not assigned!");

    if (coinText.get()) UpdateCoinText();
    else Log::once(this, "coinText", LogLevel::Error, "Coin Text not assigned!");
    if (!coinPrefab.get())
        Log::once(this, "coinPrefab", LogLevel::Error, "Coin prefab not assigned in GameManagerGlassBridge!");

    createMarkers();
    // Has to come before HighlightSafeTiles(), which picks the tiles to light by the absence of
    // the "Break" tag set here.
    SetupGlassBridge();
    SpawnCoins();

    // The straight-line distance that update() treats as zero progress. It needs playerSpawnPoint,
    // so it cannot move above the player block.
    if (GameObject* e = endPoint.get()) bridgeLength = Vector3::distance(playerSpawnPoint, e->transform()->position());

    if (!npcPrefabs.empty()) {
        startCoroutine(SpawnNPCs());
    } else {
        Log::info("No NPC prefabs assigned; starting the tile highlight sequence.");
        // Without prefabs the chain starts at its second step, because SpawnNPCs() draws from the
        // list and needs at least one entry.
        startCoroutine(HighlightSafeTiles());
    }
}

void GameManagerGlassBridge::createMarkers() {
    Image* fill = progressFillImage.get();
    Transform* track = fill ? fill->transform()->parent() : nullptr;
    Engine& engine = Engine::get();
    auto make = [&](const std::string& name, const AssetRef<Sprite>& sprite, const Color& tint) {
        GameObject* go = engine.createObject(name, track);
        auto* rt = go->addComponent<RectTransform>();
        // Anchors and pivot sit at the left edge of the track, so anchoredPosition.x is simply the
        // distance from that edge to the marker's left side. placeMarker() relies on this.
        rt->anchorMin = Vector2(0.0f, 0.5f);
        rt->anchorMax = Vector2(0.0f, 0.5f);
        rt->pivot = Vector2(0.0f, 0.5f);
        rt->anchoredPosition = Vector2(0.0f, kMarkerY);
        rt->sizeDelta = Vector2(kMarkerSize, kMarkerSize);
        auto* img = go->addComponent<Image>();
        img->sprite = sprite;
        img->color = tint;
        // The markers are only pictures and must not catch clicks meant for other UI.
        img->raycastTarget = false;
        img->preserveAspect = true;
        return img;
    };
    if (playerSprite) playerSpriteOnProgress = Handle<Image>(make("PlayerSpriteOnProgress", playerSprite, playerMarkerColor));
    else Log::once(this, "playerSprite", LogLevel::Error, "Player Sprite not assigned!");
    // One marker per expected bot, made before any bot exists. update() matches marker i with
    // spawnedNPCs[i], so the creation order matters.
    for (int i = 0; i < numberOfNPCs; ++i)
        npcSpritesOnProgress.emplace_back(make(Format::of("NPCSpriteOnProgress_{0}", i), npcSprite, npcMarkerColor));
    // The player's own marker is drawn over the bots' ones.
    if (Image* p = playerSpriteOnProgress.get())
        if (Transform* parent = p->transform()->parent()) p->transform()->setSiblingIndex(parent->childCount() - 1);
}

void GameManagerGlassBridge::SetupGlassBridge() {
    if (bridgeTiles.size() % 2 != 0) Log::warning("Number of bridge tiles is not even!");
    // Tiles form pairs (0,1), (2,3) and so on, and one of each pair is tagged: for k = 3 and pick
    // = 1 that is tile 7. With an odd count the last tile has no partner and is left untagged;
    // five tiles give two pairs and tile 4 is skipped.
    for (size_t k = 0; 2 * k + 1 < bridgeTiles.size(); ++k) {
        const int pick = Random::range(0, 2);
        if (GameObject* tile = bridgeTiles[2 * k + static_cast<size_t>(pick)].get()) tile->setTag("Break");
    }
}

void GameManagerGlassBridge::SpawnCoins() {
    GameObject* prefab = coinPrefab.get();
    if (!prefab || bridgeTiles.empty()) return;
    const int tileCount = static_cast<int>(bridgeTiles.size());
    // A bridge shorter than the drawn count gets one coin per tile.
    const int wanted = std::min(Random::range(4, 7), tileCount);
    std::vector<int> picked;
    // Draws again on a duplicate until enough distinct indices are found. This ends only because
    // wanted is capped at the tile count; asking for five distinct indices out of three would loop
    // forever.
    while (static_cast<int>(picked.size()) < wanted) {
        const int i = Random::range(0, tileCount);
        if (std::find(picked.begin(), picked.end(), i) == picked.end()) picked.push_back(i);
    }
    for (int i : picked) {
        GameObject* tile = bridgeTiles[static_cast<size_t>(i)].get();
        // An empty entry uses up its pick, so fewer coins than wanted may appear.
        if (!tile) continue;
        const Vector3 at = tile->transform()->position() + Vector3(0.0f, 0.5f, 0.0f);
        // The coin becomes a child of its tile, so it disappears with the tile when
        // HandleTileCollision() deactivates it. Tiles tagged "Break" can get coins as well.
        Engine::get().instantiate(prefab, at, Quaternion::identity(), tile->transform());
    }
}

// Needs a non-empty npcPrefabs, which start() checks before launching it.
Routine GameManagerGlassBridge::SpawnNPCs() {
    while (npcsSpawned < numberOfNPCs) {
        GameObject* prefab = npcPrefabs[static_cast<size_t>(Random::range(0, static_cast<int>(npcPrefabs.size())))].get();
        const Vector3 p = Random::insideUnitSphere();
        // Only x and z of the random point are used, so the bots are spread around the spawn point
        // at the player's starting height.
        const Vector3 at(playerSpawnPoint.x + p.x * npcSpawnRadius, playerSpawnPoint.y,
                         playerSpawnPoint.z + p.z * npcSpawnRadius);
        // An empty prefab entry still adds an empty handle. That keeps the indices in line with
        // the markers and lets the count reach numberOfNPCs.
        spawnedNPCs.emplace_back(prefab ? Engine::get().instantiate(prefab, at, Quaternion::identity()) : nullptr);
        ++npcsSpawned;
        if (Text* t = npcSpawnText.get()) t->setText(Format::of("Players Joined: {0}/{1}", npcsSpawned, numberOfNPCs));
        // The wait also follows the last bot, so the highlight sequence starts one interval after
        // the lobby is full.
        co_await WaitForSeconds(spawnInterval);
    }
    startCoroutine(HighlightSafeTiles());
}

Routine GameManagerGlassBridge::HighlightSafeTiles() {
    highlighting_ = true;
    setActive(lobbyPanel, false);
    setActive(PlayerCamera, false);
    setActive(StartCamera, true);
    setActive(highlightBanner, true);
    highlightTotal_ = 0.0f;
    // Kept as a handle because it lives across the waits below, during which the tile could be
    // destroyed.
    Handle<GameObject> lit;
    // A tile's first child is its highlight marker. Gives null for an empty handle or a childless
    // tile, which covers the first pass, when nothing is lit yet.
    auto marker = [](GameObject* tile) -> GameObject* {
        return tile && tile->transform()->childCount() > 0 ? tile->transform()->child(0)->gameObject() : nullptr;
    };
    for (size_t i = 0; i < bridgeTiles.size(); ++i) {
        GameObject* tile = bridgeTiles[i].get();
        // Breaking tiles are passed over without a wait, so the sequence takes half a second per
        // lit tile: four of them take 2 seconds.
        if (!tile || tile->compareTag("Break") || tile->transform()->childCount() == 0) continue;
        marker(tile)->setActive(true);
        // The previous marker goes out in the same step as the new one comes on, so there is no
        // dark gap between tiles. The last one has no successor and is switched off after the
        // loop.
        if (GameObject* previous = marker(lit.get())) previous->setActive(false);
        lit = Handle<GameObject>(tile);
        co_await WaitForSeconds(kHighlightStep);
        highlightTotal_ += kHighlightStep;
    }
    if (GameObject* last = marker(lit.get())) last->setActive(false);
    Log::info(Format::of("{0}", highlightTotal_));
    setActive(PlayerCamera, true);
    setActive(StartCamera, false);
    setActive(highlightBanner, false);
    highlighting_ = false;
    CloseGates();
}

void GameManagerGlassBridge::CloseGates() {
    setActive(gateLeft, false);
    setActive(gateRight, false);
    setActive(lobbyPanel, false);
    if (GameObject* g = gamePlayPanel.get()) g->setActive(true);
    else Log::once(this, "gamePlayPanel", LogLevel::Error, "GamePlay Panel not assigned!");
    // From the next update() on, the countdown runs.
    isGameActive = true;
    for (const auto& h : spawnedNPCs) {
        GameObject* bot = h.get();
        NPCGlassController* c = bot ? bot->getComponent<NPCGlassController>() : nullptr;
        // Each bot draws its own first tile from the first pair, either of which may be the
        // breaking one. GetTile() gives null if that tile does not exist, and the bot then
        // receives an empty handle.
        if (c) c->StartGame(Handle<GameObject>(GetTile(Random::range(0, 2))));
    }
}

// Maps progress f to a position on the track, keeping the whole marker inside it. On a track 400
// wide with a marker of 50, f = 0.5 gives 200, f = 0.95 would give 380 but is held at 350, and a
// negative f gives 0.
void GameManagerGlassBridge::placeMarker(Image* marker, float f) const {
    auto* rt = marker->gameObject()->getComponent<RectTransform>();
    if (!rt) return;
    Transform* parent = marker->transform()->parent();
    auto* track = parent ? parent->gameObject()->getComponent<RectTransform>() : nullptr;
    const float W = track ? track->size().x : 0.0f;
    const float w = rt->size().x;
    const float x = f * W < 0.0f ? 0.0f : std::min(f * W, W - w);
    rt->anchoredPosition = Vector2(x, kMarkerY);
}

void GameManagerGlassBridge::update() {
    if (isGameActive) {
        timer -= Engine::get().deltaTime();
        showTime();
        // GameOver() clears isGameActive, so this fires once although the timer stays at or below
        // zero.
        if (timer <= 0.0f) GameOver();
    }

    GameObject* p = player.get();
    GameObject* e = endPoint.get();
    // Progress, rank and the win check need both objects; the countdown above runs without them.
    if (!p || !e) return;
    const Vector3 end = e->transform()->position();
    auto progress = [this](float distance) {
        // With a bridge length of 40, a distance of 10 gives 0.75. Standing farther from the end
        // than the spawn point gives a negative value: 50 gives -0.25. A length of zero is handled
        // apart to avoid dividing by it.
        if (bridgeLength > 0.0f) return 1.0f - distance / bridgeLength;
        return distance > 0.0f ? 0.0f : 1.0f;
    };
    const float d = Vector3::distance(p->transform()->position(), end);
    const float f = progress(d);
    if (Image* fill = progressFillImage.get()) fill->fillAmount = f;
    if (Image* m = playerSpriteOnProgress.get()) placeMarker(m, f);

    // The player's rank is one plus the number of bots strictly nearer to the end, so a tie goes
    // to the player.
    int place = 1;
    for (size_t i = 0; i < spawnedNPCs.size() && i < npcSpritesOnProgress.size(); ++i) {
        GameObject* bot = spawnedNPCs[i].get();
        // A bot that no longer exists is not ranked and its marker stays where it was, but its
        // entry still counts in the total shown below.
        if (!bot) continue;
        const float bd = Vector3::distance(bot->transform()->position(), end);
        if (Image* m = npcSpritesOnProgress[i].get()) placeMarker(m, progress(bd));
        if (bd < d) ++place;
    }
    if (Text* t = playerPositionText.get())
        t->setText(Format::of("{0}/{1}", place, static_cast<int>(spawnedNPCs.size()) + 1));

    // The win is scheduled once: the player standing at the end does not repeat it.
    if (d < kWinDistance && !winScheduled_) {
        winScheduled_ = true;
        setActive(PlayerCamera, false);
        setActive(WinCamera, true);
        // The countdown keeps running during this delay, so GameOver() may come first;
        // ShowWinPanel() then hides its panel. The string matches the op entry in reflect(), so a
        // rename must change both.
        invoke("ShowWinPanel", kWinPanelDelay);
    }
}

void GameManagerGlassBridge::HandleTileCollision(GameObject* entity, GameObject* tile) {
    if (!tile || !tile->compareTag("Break")) return;
    // A bot landing where a tile broke a moment ago still drops, without a second break.
    if (tile->activeInHierarchy()) {
        SoundManager::Play("BreakGlass");
        if (GameObject* glass = brokenGlassPrefab.get()) {
            const Vector3 at = tile->transform()->position();
            const Quaternion rot = tile->transform()->rotation();
            Engine::get().instantiate(glass, at, rot, tile->transform()->parent());
        }
        // The tile is deactivated, not destroyed, and keeps its tag, so a later call with the same
        // tile still passes the check at the top and drops the entity.
        tile->setActive(false);
    }
    if (!entity) return;
    if (Rigidbody* rb = entity->getComponent<Rigidbody>()) {
        // The body must stop being kinematic before the impulse, since a kinematic body does not
        // respond to forces.
        rb->setKinematic(false);
        rb->setUseGravity(true);
        rb->addForce(Vector3(0.0f, -kBreakImpulse, 0.0f), ForceMode::Impulse);
        // Bots are also told that they fall, through their controller; for the player only the
        // physics changes.
        if (!entity->compareTag("Player"))
            if (NPCGlassController* bot = entity->getComponent<NPCGlassController>()) bot->Fall();
    }
}

void GameManagerGlassBridge::GameOver() {
    SoundManager::Play("Fail");
    if (GameObject* g = gameOverPanel.get()) g->setActive(true);
    else Log::once(this, "gameOverPanel", LogLevel::Error, "GameOver Panel not assigned!");
    setActive(gamePlayPanel, false);
    isGameActive = false;
}

void GameManagerGlassBridge::ShowWinPanel() {
    SoundManager::Play("Win");
    if (GameObject* w = winPanel.get()) w->setActive(true);
    else Log::once(this, "winPanel", LogLevel::Error, "Win Panel not assigned!");
    // Reaching the end after the countdown ran out still wins; the two end screens never overlap.
    setActive(gameOverPanel, false);
    setActive(gamePlayPanel, false);
    isGameActive = false;
    if (PlayerCollisionHandler* h = PlayerCollisionHandler::instance.get()) h->FireBaseWinEvent(4);
}

void GameManagerGlassBridge::RestartGame() { Engine::get().loadScene(Engine::get().activeSceneName()); }

void GameManagerGlassBridge::LoadSceneByIndex(int sceneIndex) { Engine::get().loadScene(sceneIndex); }

int GameManagerGlassBridge::GetTileCount() const { return static_cast<int>(bridgeTiles.size()); }

GameObject* GameManagerGlassBridge::GetTile(int index) const {
    // Out-of-range indices give null instead of failing, which CloseGates() depends on when the
    // bridge has fewer than two tiles.
    if (index < 0 || index >= GetTileCount()) return nullptr;
    return bridgeTiles[static_cast<size_t>(index)].get();
}

Vector3 GameManagerGlassBridge::GetEndPoint() const {
    GameObject* e = endPoint.get();
    // Without an end point the result is a default vector, which a caller cannot tell from a real
    // position of the same value.
    return e ? e->transform()->position() : Vector3();
}

void GameManagerGlassBridge::SkipLevel() {
    AdsManger1* ads = AdsManger1::Instance.get();
    if (!ads) {
        Log::warning("AdsManager instance is missing, cannot show rewarded video.");
        return;
    }
    // The ad may finish after this manager is gone; the handle is then empty and no scene is
    // loaded.
    Handle<GameManagerGlassBridge> self(this);
    ads->ShowRewardedAd([self] {
        if (GameManagerGlassBridge* m = self.get()) m->LoadSceneByIndex(1);
    });
}

void GameManagerGlassBridge::UpdateCoinText() { refreshCoinTexts(); }

}  // namespace bf
