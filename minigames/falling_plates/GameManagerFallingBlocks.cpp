/*
 * Runs the round as a chain: start picks one of two lobby coroutines, and both end in
 * StartGameplay. After that, events come in from outside: bots report through DecreaseNpcCount,
 * which schedules the win panel, and ShowFailPanel ends a lost round. isGameplayActive decides
 * whether the last bot's exit counts as a win, while IsFallingBlocks on the player's contact
 * handler tells bots whether their landings may drop plates. The join loop, the win test and both
 * counters share spawnedNpcCount.
 */
#include "minigames/falling_plates/GameManagerFallingBlocks.h"

#include <algorithm>
#include <utility>

#include "ads/AdsManger1.h"
#include "core/PlayerCollisionHandler.h"
#include "core/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/math/Mathf.h"

namespace bf {

namespace {
void show(const Handle<GameObject>& go, bool value) {
    if (GameObject* g = go.get()) g->setActive(value);
}
void say(const Handle<Text>& t, const std::string& value) {
    if (Text* x = t.get()) x->setText(value);
}
}  // namespace

// The strings are lookup names: invoke("ShowWinPanel") in DecreaseNpcCount depends on the op of
// that name, so the two must change together.
void GameManagerFallingBlocks::reflect(TypeBuilder<GameManagerFallingBlocks>& t) {
    using M = GameManagerFallingBlocks;
    t.field("player", &M::player)
        .field("npcPrefabs", &M::npcPrefabs)
        .field("blocks", &M::blocks)
        .field("coinPrefab", &M::coinPrefab)
        .field("requiredNpcCount", &M::requiredNpcCount)
        .field("maxCoinsToSpawn", &M::maxCoinsToSpawn)
        .field("gameplayPanel", &M::gameplayPanel)
        .field("lobbyPanel", &M::lobbyPanel)
        .field("failPanel", &M::failPanel)
        .field("winPanel", &M::winPanel)
        .field("npcCountText", &M::npcCountText)
        .field("npcCounterInGame", &M::npcCounterInGame)
        .field("coinText", &RoundCoins::coinText)
        .field("restartButtonFail", &M::restartButtonFail)
        .field("restartButtonWin", &M::restartButtonWin)
        .field("CoinsParticle", &RoundCoins::CoinsParticle)
        .field("PlayerCam", &M::PlayerCam)
        .field("WinCam", &M::WinCam)
        .field("spawnedNpcCount", &M::spawnedNpcCount)
        .field("isGameplayActive", &M::isGameplayActive)
        .field("coinText1", &RoundCoins::coinText1)
        .field("coinText2", &RoundCoins::coinText2)
        .field("CurrentCount", &RoundCoins::CurrentCount)
        .field("CurrentCount1", &RoundCoins::CurrentCount1)
        .field("CoinCount", &RoundCoins::CoinCount)
        .field("CoinMaterial", &M::CoinMaterial)
        .op("DecreaseNpcCount", &M::DecreaseNpcCount)
        .op("CollectCoin", &M::CollectCoin)
        .op("ShowFailPanel", &M::ShowFailPanel)
        .op("ShowWinPanel", &M::ShowWinPanel)
        .op("RestartGame", &M::RestartGame)
        .op("LoadSceneByIndex", &M::LoadSceneByIndex)
        .op("SkipLevel", &M::SkipLevel);
}
BF_REGISTER_COMPONENT(GameManagerFallingBlocks)

void GameManagerFallingBlocks::awake() { instance = Handle<GameManagerFallingBlocks>(this); }

void GameManagerFallingBlocks::start() {
    UpdateCoinsText();
    if (!npcPrefabs.empty()) {
        UpdateNpcCountText();
        startCoroutine(SpawnNpcs());
        SpawnCoinsOnBlocks();
    } else {
        startCoroutine(CountdownStart());
    }
    // The listeners hold a handle rather than this, so a click that comes after the manager is
    // gone finds null and does nothing.
    Handle<GameManagerFallingBlocks> self(this);
    for (const Handle<Button>& b : {restartButtonFail, restartButtonWin})
        if (Button* button = b.get())
            button->addListener(
                [self] {
                    if (GameManagerFallingBlocks* m = self.get()) m->RestartGame();
                },
                Handle<Component>(this));
}

Routine GameManagerFallingBlocks::SpawnNpcs() {
    // The count is read afresh on each pass, so a bot that drops out in the lobby lowers it
    // through DecreaseNpcCount and another joins in its place. With the default of 2 and no
    // losses, play starts after two one-second waits.
    while (spawnedNpcCount < requiredNpcCount) {
        co_await WaitForSeconds(1.0f);
        SpawnNpc();
        ++spawnedNpcCount;
        UpdateNpcCountText();
    }
    StartGameplay();
}

void GameManagerFallingBlocks::SpawnNpc() {
    const int pick = Random::range(0, static_cast<int>(npcPrefabs.size()));
    const float dx = Random::range(-5.0f, 5.0f);
    const float dz = Random::range(-5.0f, 5.0f);
    GameObject* prefab = npcPrefabs.empty() ? nullptr : npcPrefabs[static_cast<size_t>(pick)].get();
    GameObject* p = player.get();
    if (!prefab || !p) {
        Log::warning("GameManagerFallingBlocks: no bot template or no player to drop a bot next to");
        return;
    }
    Engine::get().instantiate(prefab, p->transform()->position() + Vector3(dx, 5.0f, dz), Quaternion::identity());
}

Routine GameManagerFallingBlocks::CountdownStart() {
    show(lobbyPanel, true);
    say(npcCountText, "Starting in 5");
    // The text runs from 5 down to 0, a second apart; zero is written and play starts in the same
    // step, five seconds in.
    for (int left = 4; left >= 0; --left) {
        co_await WaitForSeconds(1.0f);
        say(npcCountText, Format::of("Starting in {0}", left));
        if (left == 0) StartGameplay();
    }
}

void GameManagerFallingBlocks::UpdateNpcCountText() {
    // The player counts among the alive but not among the joined: with 1 of 2 bots in, the texts
    // read 1/2 and 2/3.
    say(npcCountText, Format::of("Players Joined: {0}/{1}", spawnedNpcCount, requiredNpcCount));
    say(npcCounterInGame, Format::of("Alive: {0}/{1}", spawnedNpcCount + 1, requiredNpcCount + 1));
}

void GameManagerFallingBlocks::SpawnCoinsOnBlocks() {
    // A copy is shuffled, so blocks keeps its order, and taking the first m entries uses no entry
    // twice.
    std::vector<Handle<GameObject>> shuffled = blocks;
    const int n = static_cast<int>(shuffled.size());
    for (int i = n - 1; i > 0; --i) std::swap(shuffled[static_cast<size_t>(i)], shuffled[static_cast<size_t>(Random::range(0, i + 1))]);
    // Rounds up, so a part batch earns a full share: 300 plates give (300 + 255) / 256 = 2
    // batches, and at 5 coins each that makes 10. The min below keeps m within the list when there
    // are fewer plates than coins.
    const int batches = (n + platesPerBatch - 1) / platesPerBatch;
    const int m = std::min(n, std::max(0, maxCoinsToSpawn) * batches);
    GameObject* coin = coinPrefab.get();
    for (int i = 0; i < m && coin; ++i) {
        GameObject* plate = shuffled[static_cast<size_t>(i)].get();
        if (!plate) continue;
        GameObject* c = Engine::get().instantiate(coin, plate->transform());
        if (!c) continue;
        Transform* t = c->transform();
        t->setLocalScale(Vector3(0.02f, 0.02f, 0.02f));
        // A plate turned half over about z has its local y axis pointing down, so the offset is
        // negated and the coin turned with it, which keeps the coin upright on the upper side.
        if (Mathf::approximately(plate->transform()->eulerAngles().z, 180.0f)) {
            t->setLocalRotation(Quaternion::euler(0.0f, 0.0f, 180.0f));
            t->setLocalPosition(Vector3(0.0f, -0.03f, 0.0f));
        } else {
            t->setLocalRotation(Quaternion::identity());
            t->setLocalPosition(Vector3(0.0f, 0.03f, 0.0f));
        }
    }
    setCoinLook(ghostAlpha);
}

void GameManagerFallingBlocks::setCoinLook(float alpha) {
    // The coins share this material, so one call changes them all. The blend setup is the same for
    // both looks and only alpha differs; at 1 the coin's colour fully replaces what is behind it.
    Material* m = CoinMaterial.get();
    if (!m) return;
    m->setInt("_SrcBlend", static_cast<int>(BlendFactor::SrcAlpha));
    m->setInt("_DstBlend", static_cast<int>(BlendFactor::OneMinusSrcAlpha));
    m->setInt("_ZWrite", 0);
    m->setRenderQueue(Material::QueueTransparent);
    m->setColor(Color(1.0f, 1.0f, 1.0f, alpha));
}

void GameManagerFallingBlocks::StartGameplay() {
    setCoinLook(1.0f);
    isGameplayActive = true;
    playStarted_ = true;
    show(lobbyPanel, false);
    show(gameplayPanel, true);
    show(failPanel, false);
    show(winPanel, false);
    // From here on a bot's landing starts its plate falling; until this flag is up, bots can land
    // in the lobby without using up plates.
    if (GameObject* p = player.get())
        if (auto* h = p->getComponent<PlayerCollisionHandler>()) h->IsFallingBlocks = true;
    Log::info(Format::of("Falling Plates: play starts with {0} bots", spawnedNpcCount));
}

void GameManagerFallingBlocks::DecreaseNpcCount() {
    --spawnedNpcCount;
    UpdateNpcCountText();
    // The player has won only when the last bot drops out while the round is being played: not
    // while bots are still joining, and not after the player has already fallen.
    if (spawnedNpcCount > 0 || !isGameplayActive) return;
    if (GameObject* p = player.get())
        if (auto* h = p->getComponent<PlayerCollisionHandler>()) h->IsFallingBlocks = false;
    show(PlayerCam, false);
    show(WinCam, true);
    SoundManager::Play("Fail");
    // isGameplayActive stays true during these three seconds; ShowWinPanel is what clears it.
    invoke("ShowWinPanel", 3.0f);
    Log::info("Falling Plates: the last bot is out");
}

void GameManagerFallingBlocks::ShowFailPanel() {
    SoundManager::Play("Fail");
    show(PlayerCam, false);
    show(WinCam, true);
    // With this cleared, DecreaseNpcCount returns early, so bots that go out behind the fail panel
    // still update the counter but start no win.
    isGameplayActive = false;
    show(gameplayPanel, false);
    show(failPanel, true);
    Log::info("Falling Plates: fail panel");
}

void GameManagerFallingBlocks::ShowWinPanel() {
    isGameplayActive = false;
    show(gameplayPanel, false);
    show(winPanel, true);
    Log::info("Falling Plates: win panel");
    if (PlayerCollisionHandler* h = PlayerCollisionHandler::instance.get()) h->FireBaseWinEvent(5);
}

void GameManagerFallingBlocks::UpdateCoinsText() { refreshCoinTexts(); }

void GameManagerFallingBlocks::CollectCoin() { UpdateCoinsText(); }

void GameManagerFallingBlocks::RestartGame() { Engine::get().loadScene(Engine::get().activeSceneIndex()); }

void GameManagerFallingBlocks::LoadSceneByIndex(int sceneIndex) { Engine::get().loadScene(sceneIndex); }

void GameManagerFallingBlocks::SkipLevel() {
    AdsManger1* ads = AdsManger1::Instance.get();
    if (!ads) {
        Log::warning("AdsManager instance is missing, cannot show rewarded video.");
        return;
    }
    // The reward may arrive after this manager is gone, so the callback asks the handle first and
    // loads nothing on null.
    Handle<GameManagerFallingBlocks> self(this);
    ads->ShowRewardedAd([self] {
        if (GameManagerFallingBlocks* m = self.get()) m->LoadSceneByIndex(1);
    });
}

}  // namespace bf
