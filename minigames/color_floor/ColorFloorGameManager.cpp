/*
 * Runs the round as phases that update steps through once per frame: bots join, the countdown
 * runs, then each colour call counts down, hides the other tiles and waits for a scheduled
 * ResetRound to begin the next call. The phase lives in isLobbyActive_, isGameActive,
 * isGameStarted and isWaiting_, and the early returns in update keep the phases apart.
 * PickNewColor sets the called colour, which DeactivateNonMatching and AssignTargetCubesToNPCs
 * then read. The tile list has to be filled before coins are placed or targets given, since both
 * walk it. The end screens are scheduled calls, and the first to arrive closes the round.
 */
#include "minigames/color_floor/ColorFloorGameManager.h"

#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ads/AdsManger1.h"
#include "core/PlayerCollisionHandler.h"
#include "core/SoundManager.h"
#include "minigames/color_floor/CubeColor.h"
#include "minigames/color_floor/NPCController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/navigation/NavMesh.h"

namespace bf {

namespace {
// The object of a bot handle, or nullptr once the bot or its object is gone.
GameObject* botObject(const Handle<NPCController>& h) {
    NPCController* n = h.get();
    return n ? n->gameObject() : nullptr;
}
}  // namespace

// The op names are the strings that invoke uses for ResetRound, GameOver and ShowWinPanel, so a
// name changed here has to change at its invoke call too.
void ColorFloorGameManager::reflect(TypeBuilder<ColorFloorGameManager>& t) {
    t.field("cubes", &ColorFloorGameManager::cubes)
        .field("player", &ColorFloorGameManager::player)
        .field("npcPrefabs", &ColorFloorGameManager::npcPrefabs)
        .field("endPoint", &ColorFloorGameManager::endPoint)
        .field("colorImage", &ColorFloorGameManager::colorImage)
        .field("colorNameText", &ColorFloorGameManager::colorNameText)
        .field("timerText", &ColorFloorGameManager::timerText)
        .field("TimerStart", &ColorFloorGameManager::TimerStart)
        .field("npcCounterText", &ColorFloorGameManager::npcCounterText)
        .field("playerPositionText", &ColorFloorGameManager::playerPositionText)
        .field("coinText", &RoundCoins::coinText)
        .field("coinPrefab", &ColorFloorGameManager::coinPrefab)
        .field("numCoinsToSpawn", &ColorFloorGameManager::numCoinsToSpawn)
        .field("lobbyPanel", &ColorFloorGameManager::lobbyPanel)
        .field("gamePlayPanel", &ColorFloorGameManager::gamePlayPanel)
        .field("CF2_Panel", &ColorFloorGameManager::CF2_Panel)
        .field("Barrier", &ColorFloorGameManager::Barrier)
        .field("gameOverPanel", &ColorFloorGameManager::gameOverPanel)
        .field("winPanel", &ColorFloorGameManager::winPanel)
        .field("colorSprites", &ColorFloorGameManager::colorSprites)
        .field("PlayerCamera", &ColorFloorGameManager::PlayerCamera)
        .field("WinCamera", &ColorFloorGameManager::WinCamera)
        .field("FailCamera", &ColorFloorGameManager::FailCamera)
        .field("CoinsParticle", &RoundCoins::CoinsParticle)
        .field("startDelayTimer", &ColorFloorGameManager::startDelayTimer)
        .field("isGameActive", &ColorFloorGameManager::isGameActive)
        .field("coinText1", &RoundCoins::coinText1)
        .field("coinText2", &RoundCoins::coinText2)
        .field("CurrentCount", &RoundCoins::CurrentCount)
        .field("CurrentCount1", &RoundCoins::CurrentCount1)
        .field("CoinCount", &RoundCoins::CoinCount)
        .op("TriggerGameOver", &ColorFloorGameManager::TriggerGameOver)
        .op("GameOver", &ColorFloorGameManager::GameOver)
        .op("ShowWinPanel", &ColorFloorGameManager::ShowWinPanel)
        .op("ResetRound", &ColorFloorGameManager::ResetRound)
        .op("RestartGame", &ColorFloorGameManager::RestartGame)
        .op("LoadSceneByIndex", &ColorFloorGameManager::LoadSceneByIndex)
        .op("SkipLevel", &ColorFloorGameManager::SkipLevel)
        .op("AddCoin", &ColorFloorGameManager::AddCoin)
        .op("UpdateCoinText", &ColorFloorGameManager::UpdateCoinText)
        .op("PickNewColor", &ColorFloorGameManager::PickNewColor)
        .op("SpawnNextNPC", &ColorFloorGameManager::SpawnNextNPC);
}
BF_REGISTER_COMPONENT(ColorFloorGameManager)

void ColorFloorGameManager::awake() { Instance = Handle<ColorFloorGameManager>(this); }

// An empty or stale handle is skipped without a message, so callers can pass panels and cameras
// that a scene leaves unassigned.
void ColorFloorGameManager::setActive(const Handle<GameObject>& go, bool value) const {
    if (GameObject* g = go.get()) g->setActive(value);
}

void ColorFloorGameManager::setText(const Handle<Text>& t, const std::string& value) const {
    if (Text* x = t.get()) x->setText(value);
}

void ColorFloorGameManager::hideEndPanels() {
    setActive(gameOverPanel, false);
    if (winPanel.get())
        winPanel.get()->setActive(false);
    else
        Log::once(this, "winPanel", LogLevel::Error, "Win Panel not assigned!");
}

// The order matters: the player's position is read before SpawnNextNPC places a bot around it, and
// the tiles are gathered before coins or targets need them.
void ColorFloorGameManager::start() {
    UpdateCoinText();
    if (GameObject* p = player.get())
        playerStartPosition = p->transform()->position();
    else
        Log::once(this, "player", LogLevel::Error, "Player not assigned in ColorFloorGameManager!");

    // The list is gathered once, while the tiles are shown. Tiles hidden later stay in it, which
    // is how ResetRound can show them again.
    cubes.clear();
    for (CubeColor* c : Engine::get().findObjectsOfType<CubeColor>()) cubes.emplace_back(c->gameObject());

    spawnCoins();

    // With bots, isLobbyActive_ keeps its initial true and update carries on the joins. The first
    // bot joins here at once, so 20 bots at 0.5 s apart take a little over 19 * 0.5 = 9.5 s if
    // every attempt finds a place.
    if (!npcPrefabs.empty()) {
        setActive(lobbyPanel, true);
        setActive(gamePlayPanel, false);
        setActive(CF2_Panel, true);
        hideEndPanels();
        setText(npcCounterText, Format::of("Players Joined: {0}/{1}", npcCount, maxNpcCount));
        setText(playerPositionText, Format::of("1/{0}", npcCount + 1));
        SpawnNextNPC();
    } else {
        // Without bots the first colour is called right away, but its timer stands still until the
        // start countdown in update is over.
        isLobbyActive_ = false;
        isGameActive = true;
        setActive(lobbyPanel, false);
        if (Text* t = npcCounterText.get()) t->gameObject()->setActive(false);
        hideEndPanels();
        PickNewColor();
    }
}

void ColorFloorGameManager::spawnCoins() {
    GameObject* prefab = coinPrefab.get();
    if (!prefab) {
        Log::once(this, "coinPrefab", LogLevel::Warning, "Coin prefab not assigned in ColorFloorGameManager!");
        return;
    }
    if (cubes.empty()) return;
    std::vector<std::pair<float, Handle<GameObject>>> keyed;
    keyed.reserve(cubes.size());
    // Sorting by a random key shuffles the tiles, so taking the first n gives distinct tiles and
    // no tile gets two coins.
    for (const auto& c : cubes) keyed.emplace_back(Random::value(), c);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // A negative setting counts as 0, and the number of tiles is the upper limit: 5 coins on 3
    // tiles gives 3.
    size_t n = std::min(static_cast<size_t>(std::max(numCoinsToSpawn, 0)), keyed.size());
    for (size_t i = 0; i < n; ++i) {
        GameObject* tile = keyed[i].second.get();
        if (!tile) continue;
        // The coin starts as a child of the tile, so the position and scale set below are relative
        // to the tile.
        GameObject* coin = Engine::get().instantiate(prefab, tile->transform());
        if (!coin) continue;
        coin->transform()->setLocalPosition(Vector3(0.0f, 0.3f, 0.0f));
        coin->transform()->setLocalScale(Vector3(0.02f, 0.4f, 0.02f));
        spawnedCoins.emplace_back(coin);
        // Detached once placed; as a child, the coin would disappear whenever its tile is hidden.
        coin->transform()->setParent(nullptr, true);
    }
}

// Makes one attempt. When no navigable point is found, npcCount stays as it is, so the lobby tries
// again after the next interval.
void ColorFloorGameManager::SpawnNextNPC() {
    if (npcCount >= maxNpcCount || npcPrefabs.empty()) return;
    Vector2 u = Random::insideUnitCircle();
    // A random point in a disc of radius 5 around the player's start, raised by 1. The disc's y
    // runs along world z: (0.6, -0.4) gives an offset of x +3 and z -2.
    Vector3 candidate(playerStartPosition.x + 5.0f * u.x, playerStartPosition.y + 1.0f, playerStartPosition.z + 5.0f * u.y);
    auto hit = NavMesh::SamplePosition(candidate, 5.0f, NavMesh::AllAreas);
    if (!hit) {
        Log::warning(Format::of("Could not find a NavMesh position for an NPC near {0}", candidate));
        return;
    }
    GameObject* prefab = npcPrefabs[static_cast<size_t>(Random::range(0, static_cast<int>(npcPrefabs.size())))].get();
    if (prefab) {
        GameObject* bot = Engine::get().instantiate(prefab, hit->position, Quaternion::identity());
        if (bot)
            if (NPCController* c = bot->getComponent<NPCController>()) npcs.emplace_back(c);
    }
    // The join is counted even if the prefab is empty or has no NPCController. The lobby ends on
    // this count, not on the size of npcs, so such an entry can't hold it open.
    ++npcCount;
    setText(npcCounterText, Format::of("Players Joined: {0}/{1}", npcCount, maxNpcCount));
}

// The colour is picked last, when the bots have joined, because PickNewColor also hands them their
// first targets.
void ColorFloorGameManager::endLobby() {
    isLobbyActive_ = false;
    isGameActive = true;
    setActive(lobbyPanel, false);
    if (Text* t = npcCounterText.get()) t->gameObject()->setActive(false);
    PickNewColor();
}

void ColorFloorGameManager::update() {
    float dt = Engine::get().deltaTime();
    if (isLobbyActive_) {
        npcSpawnTimer += dt;
        // The timer restarts from 0 after each attempt, successful or not, so a failed one waits a
        // full interval before the next.
        if (npcSpawnTimer >= npcSpawnInterval && npcCount < maxNpcCount) {
            SpawnNextNPC();
            npcSpawnTimer = 0.0f;
        }
        // Tested after the join, so the last bot ends the lobby in the same frame. A maxNpcCount
        // of 0 or less ends it on the first update.
        if (npcCount >= maxNpcCount) endLobby();
        UpdatePlayerPosition();
        return;
    }
    // While the tiles are hidden, nothing below runs: the finish check and the place text resume
    // once PickNewColor clears isWaiting_.
    if (!isGameActive || isWaiting_) return;

    // The start countdown. A countdown set to 0 or less opens the round at once: the end of the
    // countdown is reached without counting.
    if (startDelayTimer > 0.0f || !isGameStarted) {
        GameObject* countdown = nullptr;
        if (Text* t = TimerStart.get())
            if (Transform* parent = t->transform()->parent()) countdown = parent->gameObject();
        if (startDelayTimer > 0.0f) {
            if (countdown) countdown->setActive(true);
            startDelayTimer -= dt;
            // Rounded up, so 4.2 s left shows 5 and 0 appears only when the countdown is over. The
            // clamp keeps a last step below zero from showing a negative number.
            int shown = std::max(0, static_cast<int>(std::ceil(startDelayTimer)));
            setText(TimerStart, Format::of("Starting in: {0}s", shown));
        }
        // isGameStarted makes this happen once. The return below leaves the colour timer untouched
        // in this frame, so the first call gets its full time after the barrier opens.
        if (startDelayTimer <= 0.0f && !isGameStarted) {
            if (countdown) countdown->setActive(false);
            isGameStarted = true;
            setActive(gamePlayPanel, true);
            setActive(Barrier, false);
            setActive(CF2_Panel, true);
        }
        return;
    }

    timer -= dt;
    // Rounded down, unlike the start countdown: 4.9 s left shows 4, and the last second shows 0.
    // The clamp covers the frame in which the timer passes below zero.
    setText(timerText, Format::of("{0}s", std::max(0, static_cast<int>(std::floor(timer)))));
    if (timer <= 0.0f) {
        // Stops the timer branch from running again on the next frame, which would schedule
        // another ResetRound. PickNewColor clears it.
        isWaiting_ = true;
        // For the log: who stands on the field as the tiles go (over a tile's collider), and who
        // is elsewhere (the start or finish platform) or has finished.
        int onTiles = 0, elsewhere = 0, finished = 0;
        for (const auto& h : npcs) {
            NPCController* n = h.get();
            if (!n) continue;
            if (n->hasReachedEndPoint()) {
                ++finished;
                continue;
            }
            bool onTile = false;
            const Vector3 p = n->transform()->position();
            for (const auto& c : cubes) {
                GameObject* tile = c.get();
                Collider* col = tile && tile->activeInHierarchy() ? tile->getComponent<Collider>() : nullptr;
                if (!col) continue;
                // Only x and z are compared, so a bot's height over the tile doesn't matter. The
                // count has to come before DeactivateNonMatching, since inactive tiles are
                // skipped.
                const Bounds b = col->bounds();
                if (p.x >= b.min().x && p.x <= b.max().x && p.z >= b.min().z && p.z <= b.max().z) onTile = true;
            }
            (onTile ? onTiles : elsewhere) += 1;
        }
        // Hiding comes before assigning, so the bots choose among the tiles that are left.
        DeactivateNonMatching();
        AssignTargetCubesToNPCs();
        Log::info(Format::of("Tiles vanish, {0} stays: {1} bots on tiles, {2} elsewhere, {3} at the finish", targetColor_,
                             onTiles, elsewhere, finished));
        // With the default wait, a full cycle is 5 s of call plus 2 s with tiles hidden, about 7
        // s.
        if (isGameActive) invoke("ResetRound", waitAfterDeactivation);
    }

    // The distance is measured in three dimensions, so a height difference to the finish counts
    // towards the 10 units.
    GameObject* p = player.get();
    if (p && endPoint.get() &&
        Vector3::distance(p->transform()->position(), endPoint.get()->position()) < 10.0f) {
        setActive(PlayerCamera, false);
        setActive(WinCamera, true);
        SoundManager::Play("Win");
        invoke("ShowWinPanel", 4.0f);
    }
    UpdatePlayerPosition();
}

// Each pick is independent, so the same colour can be called twice in a row. With no colours the
// old call stays, but the timer and the bot targets are still renewed.
void ColorFloorGameManager::PickNewColor() {
    if (!colors.empty()) {
        int i = Random::range(0, static_cast<int>(colors.size()));
        targetColor_ = colors[static_cast<size_t>(i)];
        setText(colorNameText, targetColor_);
        // The index ties colorSprites to colors. If the list is too short, the swatch keeps its
        // previous tint while the name text is already the new one.
        if (i < static_cast<int>(colorSprites.size())) {
            if (Image* img = colorImage.get()) img->color = colorSprites[static_cast<size_t>(i)];
        } else {
            Log::warning("Missing sprite for color: " + targetColor_);
        }
    }
    timer = 5.0f;
    isWaiting_ = false;
    // Must follow the change of targetColor_, because the assignment matches tiles against it.
    AssignTargetCubesToNPCs();
}

void ColorFloorGameManager::DeactivateNonMatching() {
    for (const auto& h : cubes) {
        GameObject* tile = h.get();
        if (!tile) continue;
        CubeColor* c = tile->getComponent<CubeColor>();
        // A tile without a CubeColor is left standing under every call.
        if (c && c->ColorName() != targetColor_) tile->setActive(false);
    }
}

// The tiles come back first, because target assignment passes over inactive ones. PickNewColor
// comes last and restarts the timer in update.
void ColorFloorGameManager::ResetRound() {
    for (const auto& h : cubes)
        if (GameObject* tile = h.get()) tile->setActive(true);
    dropDestroyedNpcs();
    for (const auto& n : npcs)
        if (NPCController* c = n.get()) c->ReenableAgent();
    AssignTargetCubesToNPCs();
    PickNewColor();
}

void ColorFloorGameManager::dropDestroyedNpcs() {
    npcs.erase(std::remove_if(npcs.begin(), npcs.end(), [](const Handle<NPCController>& h) { return !botObject(h); }),
               npcs.end());
}

// For each bot still on its way, this finds the tile it stands on, checks whether a matching tile
// lies forward, then scores the matching tiles ahead and draws one of the best. Bots that have
// finished keep what they have.
void ColorFloorGameManager::AssignTargetCubesToNPCs() {
    dropDestroyedNpcs();
    const Vector3 e = GetEndPointPosition();
    for (size_t bi = 0; bi < npcs.size(); ++bi) {
        NPCController* bot = npcs[bi].get();
        if (!bot || bot->hasReachedEndPoint()) continue;
        const Vector3 p = bot->transform()->position();
        const Vector3 toEnd = (e - p).normalized();
        const float botToEnd = Vector3::distance(p, e);

        // The tile the bot stands on is the nearest active one whose centre is less than 1 unit
        // away; with centres at 0.6 and 0.9 it is the first. Farther from any centre, current
        // stays null and no tile is ruled out.
        GameObject* current = nullptr;
        float best = 1.0f;
        for (const auto& h : cubes) {
            GameObject* tile = h.get();
            if (!tile || !tile->activeInHierarchy()) continue;
            float d = Vector3::distance(p, tile->transform()->position());
            if (d < best) {
                best = d;
                current = tile;
            }
        }
        // A usable target is shown, has the called colour and isn't the bot's own tile.
        auto matches = [&](GameObject* tile) {
            if (!tile || !tile->activeInHierarchy() || tile == current) return false;
            CubeColor* c = tile->getComponent<CubeColor>();
            return c && c->ColorName() == targetColor_;
        };
        // The dot product of two unit vectors is the cosine of the angle between them: 1 is
        // straight towards the finish, and above 0 means less than 90 degrees off that line.
        auto ahead = [&](GameObject* tile, float& dot) {
            dot = Vector3::dot((tile->transform()->position() - p).normalized(), toEnd);
            return dot > 0.0f;
        };

        // Forward asks for more than ahead: the tile must also be closer to the finish than the
        // bot is. Without such a tile the bot gets an empty target and true, the finish case.
        bool anyForward = false;
        for (const auto& h : cubes) {
            GameObject* tile = h.get();
            float dot = 0.0f;
            if (matches(tile) && Vector3::distance(tile->transform()->position(), e) < botToEnd && ahead(tile, dot)) {
                anyForward = true;
                break;
            }
        }
        if (!anyForward) {
            bot->SetTargetCube(Handle<GameObject>(), true);
            continue;
        }
        struct Candidate {
            float score;
            GameObject* tile;
        };
        // This list asks only for ahead, so it can hold tiles beyond the finish. For a bot 3 units
        // from the finish, a tile 8 units along the same line is ahead, yet 5 units from the
        // finish.
        std::vector<Candidate> candidates;
        for (const auto& h : cubes) {
            GameObject* tile = h.get();
            float dot = 0.0f;
            if (!matches(tile) || !ahead(tile, dot)) continue;
            float d = Vector3::distance(p, tile->transform()->position());
            // A lower score is better, and heading straight for the finish halves the distance. A
            // tile 6 away with dot 1 scores 3, beating one 4 away with dot 0.2, which scores 4 *
            // 0.9 = 3.6.
            candidates.push_back({d * (1.0f - 0.5f * dot), tile});
        }
        if (candidates.empty()) {
            bot->SetTargetCube(Handle<GameObject>(), true);
            continue;
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
        // The draw is among up to three best scores, so bots standing together can still head for
        // different tiles. With two candidates the index is 0 or 1.
        int keep = std::min<int>(3, static_cast<int>(candidates.size()));
        GameObject* chosen = candidates[static_cast<size_t>(Random::range(0, keep))].tile;
        bot->SetTargetCube(Handle<GameObject>(chosen), false);
    }
}

void ColorFloorGameManager::UpdatePlayerPosition() {
    GameObject* p = player.get();
    Transform* end = endPoint.get();
    Text* text = playerPositionText.get();
    if (!p || !end || !text) return;
    const Vector3 e = end->position();
    const float playerDistance = Vector3::distance(p->transform()->position(), e);
    // The place is 1 plus the unfinished bots strictly closer to the finish, so a tie doesn't push
    // the player back. Finished bots leave both numbers: of 20 bots with 3 finished and 4 closer,
    // the text is 5/18.
    int place = 1;
    int total = 1;
    for (const auto& h : npcs) {
        NPCController* bot = h.get();
        if (!bot || bot->hasReachedEndPoint()) continue;
        ++total;
        if (Vector3::distance(bot->transform()->position(), e) < playerDistance) ++place;
    }
    text->setText(Format::of("{0}/{1}", place, total));
}

// The round stays active for the 3 seconds of the fail camera; isGameActive is cleared only when
// GameOver runs.
void ColorFloorGameManager::TriggerGameOver() {
    setActive(PlayerCamera, false);
    setActive(FailCamera, true);
    SoundManager::Play("Fail");
    invoke("GameOver", 3.0f);
}

void ColorFloorGameManager::GameOver() {
    // ShowWinPanel has the same guard. Whichever screen arrives first clears isGameActive, and a
    // later scheduled call of either returns here without effect.
    if (!isGameActive) return;
    isGameActive = false;
    setActive(gamePlayPanel, false);
    setActive(CF2_Panel, false);
    setActive(gameOverPanel, true);
}

void ColorFloorGameManager::ShowWinPanel() {
    if (!isGameActive) return;
    isGameActive = false;
    setActive(gamePlayPanel, false);
    setActive(CF2_Panel, false);
    if (winPanel.get())
        winPanel.get()->setActive(true);
    else
        Log::once(this, "winPanel", LogLevel::Error, "Win Panel not assigned!");
    // Placed after the guard, so the win event is sent at most once while the round is active.
    if (PlayerCollisionHandler* h = PlayerCollisionHandler::instance.get()) h->FireBaseWinEvent(2);
}

void ColorFloorGameManager::RestartGame() { Engine::get().loadScene(Engine::get().activeSceneIndex()); }

void ColorFloorGameManager::LoadSceneByIndex(int sceneIndex) { Engine::get().loadScene(sceneIndex); }

void ColorFloorGameManager::SkipLevel() {
    AdsManger1* ads = AdsManger1::Instance.get();
    if (!ads) {
        Log::warning("AdsManager instance is missing, cannot show rewarded video.");
        return;
    }
    // The reward callback can run after this manager is gone, for example after a scene change. It
    // therefore holds a handle rather than this, and a stale handle makes it do nothing.
    Handle<ColorFloorGameManager> self(this);
    ads->ShowRewardedAd([self] {
        if (ColorFloorGameManager* m = self.get()) m->LoadSceneByIndex(1);
    });
}

Vector3 ColorFloorGameManager::GetEndPointPosition() const {
    Transform* e = endPoint.get();
    return e ? e->position() : Vector3();
}

void ColorFloorGameManager::AddCoin() { UpdateCoinText(); }

void ColorFloorGameManager::UpdateCoinText() { refreshCoinTexts(); }

}  // namespace bf
