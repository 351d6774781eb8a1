/*
 * Keeps the player's progress through the course as one stored spawn index. awake() numbers the
 * spawn points, hides the markers of those already passed and puts the player at the stored one;
 * SaveSpawnPoint moves the index on during play. Skipping a checkpoint works through the same
 * value: it raises the stored index and reloads the scene, so that awake() places the player
 * further along. A failure is shown by a blinking coroutine that ends by calling the player's
 * collision handler.
 */
#include "minigames/parkour/GameManagerParkour.h"

#include "ads/AdsManger1.h"
#include "core/PlayerCollisionHandler.h"
#include "core/PrefsKeys.h"
#include "minigames/parkour/SpawnPoint.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/storage/PlayerPrefs.h"

namespace bf {

void GameManagerParkour::reflect(TypeBuilder<GameManagerParkour>& t) {
    t.field("Player", &GameManagerParkour::Player)
        .field("SkipPanel", &GameManagerParkour::SkipPanel)
        .field("WinPanel", &GameManagerParkour::WinPanel)
        .field("spawnPoints", &GameManagerParkour::spawnPoints)
        .field("levels", &GameManagerParkour::levels);
    reflectCoins(t);
    t.field("CoinCount", &RoundCoins::CoinCount)
        .op("SetSpawnPoint", &GameManagerParkour::SetSpawnPoint)
        .op("SaveSpawnPoint", &GameManagerParkour::SaveSpawnPoint)
        .op("OnPlayerFail", &GameManagerParkour::OnPlayerFail)
        .op("UpdateCoinText", &GameManagerParkour::UpdateCoinText)
        .op("RestartGame", &GameManagerParkour::RestartGame)
        .op("LoadSceneByIndex", &GameManagerParkour::LoadSceneByIndex)
        .op("SkipLevel", &GameManagerParkour::SkipLevel)
        .op("SkipCheckPoint", &GameManagerParkour::SkipCheckPoint);
}
BF_REGISTER_COMPONENT(GameManagerParkour)

void GameManagerParkour::awake() {
    // Set before the checks below, so Instance refers to this object even when awake() returns
    // early.
    Instance = Handle<GameManagerParkour>(this);
    if (!Player.get()) {
        Log::error("Player not assigned!");
        return;
    }
    if (spawnPoints.empty()) {
        Log::error("SpawnPoints not assigned or empty!");
        return;
    }
    if (levels.empty()) {
        Log::error("Levels not assigned or empty!");
        return;
    }
    if (!coinText.get()) {
        Log::error("CoinText not assigned!");
        return;
    }
    const int saved = PlayerPrefs::GetInt(PrefsKeys::SpawnPoint, 0);
    const int n = static_cast<int>(spawnPoints.size());
    for (int i = 0; i < n; ++i) {
        Transform* cp = spawnPoints[i].get();
        if (!cp) continue;
        SpawnPoint* sp = cp->gameObject()->getComponent<SpawnPoint>();
        if (!sp) {
            Log::warning("SpawnPoint component missing on " + cp->gameObject()->name());
            continue;
        }
        // The last point is given number 0, and saving 0 resets the stored progress. With 5 points
        // the numbers are 0, 1, 2, 3, 0.
        if (i != n - 1) {
            Log::info("Spawn Number = " + std::to_string(i));
            sp->SpawnPointNumber = i;
        } else {
            sp->SpawnPointNumber = 0;
        }
        // With a stored index of 2, the first child of points 1 and 2 is hidden; point 0 keeps its
        // child.
        if (i > 0 && i <= saved && cp->childCount() > 0) cp->child(0)->gameObject()->setActive(false);
    }
    // A stored index beyond the list is rejected there with an error, and the player stays where
    // the scene put it.
    SetSpawnPoint(saved);
    UpdateCoinText();
}

void GameManagerParkour::SetSpawnPoint(int spawnIndex) {
    if (spawnIndex < 0 || spawnIndex >= static_cast<int>(spawnPoints.size())) {
        Log::error("Invalid spawn index!");
        return;
    }
    GameObject* player = Player.get();
    Transform* cp = spawnPoints[spawnIndex].get();
    if (!player || !cp) return;
    const Vector3 pos = cp->position();
    const Quaternion rot = cp->rotation();
    player->transform()->setPositionAndRotation(pos, rot);
    player->setActive(true);
    // The body gets the same pose as the transform, so physics does not carry on from the old
    // place.
    if (Rigidbody* rb = player->getComponent<Rigidbody>()) {
        rb->setPosition(pos);
        rb->setRotation(rot);
    }
}

void GameManagerParkour::SaveSpawnPoint(int spawnIndex) {
    if (spawnIndex < 0 || spawnIndex >= static_cast<int>(spawnPoints.size())) {
        Log::error("Invalid spawn index for saving!");
        return;
    }
    Log::info("Spawn Point Saved is=" + std::to_string(spawnIndex));
    // Progress only rises, except that 0 clears it. With 3 stored, saving 2 changes nothing, 4 is
    // written and 0 starts over.
    if (spawnIndex == 0) PlayerPrefs::SetInt(PrefsKeys::SpawnPoint, 0);
    else if (spawnIndex >= PlayerPrefs::GetInt(PrefsKeys::SpawnPoint, 0))
        PlayerPrefs::SetInt(PrefsKeys::SpawnPoint, spawnIndex);
}

void GameManagerParkour::OnPlayerFail() { startCoroutine(PlayerBlinkAndDie()); }

Routine GameManagerParkour::PlayerBlinkAndDie() {
    ++blinkStarts_;
    // The player can disappear during the waits, so handles are kept for it and its renderers and
    // resolved again at each use.
    Handle<GameObject> playerHandle = Player;
    GameObject* player = playerHandle.get();
    if (!player) co_return;
    std::vector<Handle<Renderer>> renderers;
    for (Renderer* r : player->getComponentsInChildren<Renderer>()) renderers.emplace_back(r);
    if (Behaviour* first = player->getComponent<Behaviour>()) first->setEnabled(false);

    bool visible = true;
    float timer = 0.0f;
    // The renderers flip every 0.1 s for 1.5 s, starting with hidden. Fifteen flips end on hidden,
    // which is why the loop afterwards must switch them on again.
    while (timer < 1.5f) {
        visible = !visible;
        for (auto& h : renderers)
            if (Renderer* r = h.get()) r->setEnabled(visible);
        co_await WaitForSeconds{0.1f};
        timer += 0.1f;
    }
    for (auto& h : renderers)
        if (Renderer* r = h.get()) {
            r->setEnabled(false);
            r->setEnabled(true);
        }
    if (GameObject* p = playerHandle.get())
        if (auto* handler = p->getComponent<PlayerCollisionHandler>()) handler->ToggleController();
}

void GameManagerParkour::UpdateCoinText() { refreshCoinTexts(); }

void GameManagerParkour::RestartGame() {
    // Written before the load so that the value is already stored when the scene starts again.
    PlayerPrefs::SetInt(PrefsKeys::LoadingSkip, 1);
    Engine::get().loadScene(Engine::get().activeSceneIndex());
}

void GameManagerParkour::LoadSceneByIndex(int sceneIndex) { Engine::get().loadScene(sceneIndex); }

void GameManagerParkour::SkipCheckPoint() {
    const int s = PlayerPrefs::GetInt(PrefsKeys::SpawnPoint, 0);
    // At the last point the index stays put, and the reload simply returns the player there.
    if (s < static_cast<int>(spawnPoints.size()) - 1) PlayerPrefs::SetInt(PrefsKeys::SpawnPoint, s + 1);
    RestartGame();
}

void GameManagerParkour::SkipLevel() {
    AdsManger1* ads = AdsManger1::Instance.get();
    if (!ads) {
        Log::warning("AdsManager instance is missing, cannot show rewarded video.");
        return;
    }
    // The reward callback may run after this object is gone, so it holds a handle and does nothing
    // if that no longer resolves. The checkpoint is skipped only from this callback, not when the
    // ad is requested.
    Handle<GameManagerParkour> self(this);
    ads->ShowRewardedAd([self] {
        if (GameManagerParkour* m = self.get()) m->SkipCheckPoint();
    });
}

}  // namespace bf
