/*
 * Routes a character's physics contacts to the mini-game chosen by its mode flags. Solid contacts
 * with Fail-tagged objects end in onFail, which removes a bot or runs the current mode's losing
 * steps; trigger contacts handle coins and, in Parkour, the goal and flags. A coin is hidden when
 * touched but credited later, when the particle effect's event calls AddCoins. Failing and coin
 * handling test the flags in the same order, so the first true one wins. Analytics events are
 * checked against the network state first and then go out through send().
 */
#include "core/PlayerCollisionHandler.h"

#include <algorithm>

#include "ads/AdsManger1.h"
#include "core/PrefsKeys.h"
#include "core/SoundManager.h"
#include "minigames/color_floor/ColorFloorGameManager.h"
#include "minigames/falling_plates/FallingCube.h"
#include "minigames/falling_plates/GameManagerFallingBlocks.h"
#include "minigames/glass_bridge/GameManagerGlassBridge.h"
#include "minigames/parkour/GameManagerParkour.h"
#include "minigames/rain_from_blocks/GameManagerRainingBlocks.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/Sdks.h"
#include "platform/storage/PlayerPrefs.h"

namespace bf {

namespace {
// Null marks a scene without events: the three name builders turn it into an empty string, which
// send() drops. Index 4 gives "Glass_Bridge", so startEventName(4) returns "Start_Glass_Bridge".
const char* eventSuffix(int sceneIndex) {
    switch (sceneIndex) {
        case 2: return "Colored_Floor";
        case 3: return "Rain_From_Blocks";
        case 4: return "Glass_Bridge";
        case 5: return "Falling_Plates";
        case 6: return "Parkour";
        default: return nullptr;
    }
}

// The manager of the first true mode flag, as the coin handling sees it.
RoundCoins* coinManager(const PlayerCollisionHandler& h) {
    // A set flag settles the choice: if its manager is gone the result is null, and later flags
    // are not tried. AddCoins tests the flags in this same order, so the effect and the count
    // belong to the same manager.
    if (h.isRainingMode) return GameManagerRainingBlocks::Instance.get();
    if (h.IsGlassMode) return GameManagerGlassBridge::instance.get();
    if (h.IsColorFloorMode) return ColorFloorGameManager::Instance.get();
    if (h.IsFallingBlocks) return GameManagerFallingBlocks::instance.get();
    if (h.IsParkourMode) return GameManagerParkour::Instance.get();
    return nullptr;
}
}  // namespace

std::string PlayerCollisionHandler::startEventName(int i) {
    const char* s = eventSuffix(i);
    return s ? std::string("Start_") + s : std::string();
}
std::string PlayerCollisionHandler::winEventName(int i) {
    const char* s = eventSuffix(i);
    return s ? std::string("Win_") + s : std::string();
}
std::string PlayerCollisionHandler::failEventName(int i) {
    const char* s = eventSuffix(i);
    return s ? std::string("Fail_") + s : std::string();
}

void PlayerCollisionHandler::reflect(TypeBuilder<PlayerCollisionHandler>& t) {
    t.field("isPlayer", &PlayerCollisionHandler::isPlayer)
        .field("isRainingMode", &PlayerCollisionHandler::isRainingMode)
        .field("IsGlassMode", &PlayerCollisionHandler::IsGlassMode)
        .field("IsFallingBlocks", &PlayerCollisionHandler::IsFallingBlocks)
        .field("IsColorFloorMode", &PlayerCollisionHandler::IsColorFloorMode)
        .field("IsParkourMode", &PlayerCollisionHandler::IsParkourMode)
        .field("Cube", &PlayerCollisionHandler::Cube)
        .field("DeadCount", &PlayerCollisionHandler::DeadCount)
        .op("FireBaseStart", &PlayerCollisionHandler::FireBaseStart)
        .op("FireBaseWinEvent", &PlayerCollisionHandler::FireBaseWinEvent)
        .op("AddCoins", &PlayerCollisionHandler::AddCoins)
        .op("ToggleController", &PlayerCollisionHandler::ToggleController)
        .op("TurnControlsOn", &PlayerCollisionHandler::TurnControlsOn);
}
BF_REGISTER_COMPONENT(PlayerCollisionHandler)

void PlayerCollisionHandler::start() {
    // The starting pose is kept for bots too, but only the glass branch of onFail reads it, to put
    // the player back.
    initialSpawnPosition = transform()->position();
    initialRotation = transform()->rotation();
    if (isPlayer) {
        instance = Handle<PlayerCollisionHandler>(this);
        // The delayed call names its method by string, so the spelling has to match the method's
        // entry in reflect().
        invoke("FireBaseStart", 1.0f);
    }
}

bool PlayerCollisionHandler::online() const {
    Device* d = Engine::get().system<Device>();
    // Without a Device system the game counts as offline and no event is sent.
    return d && d->reachability() != NetworkReachability::NotReachable;
}

void PlayerCollisionHandler::send(const std::string& eventName) {
    if (eventName.empty()) return;
    if (AnalyticsSdk* a = Sdks::Analytics()) a->logEvent(eventName);
    // The name is logged even when no analytics service is present.
    Log::info(eventName);
}

void PlayerCollisionHandler::FireBaseStart() {
    if (!online()) return;
    send(startEventName(Engine::get().activeSceneIndex()));
}

void PlayerCollisionHandler::FireBaseWinEvent(int sceneIndexToLoad) {
    if (!online() || !isPlayer) return;
    send(winEventName(sceneIndexToLoad));
}

void PlayerCollisionHandler::FireBaseFailEvent(int sceneIndexToLoad) {
    if (!online() || !isPlayer) return;
    send(failEventName(sceneIndexToLoad));
}

void PlayerCollisionHandler::onCollisionEnter(const Collision& c) {
    GameObject* touched = c.gameObject.get();
    if (!touched) return;
    // Fail is tested first and returns, so a losing contact neither starts a plate nor changes the
    // platform parent.
    if (touched->compareTag("Fail")) {
        onFail(touched, c.collider.get());
        return;
    }
    if (IsFallingBlocks && touched->compareTag("Cube")) {
        if (auto* plate = touched->getComponent<FallingCube>()) plate->StartFalling(Cube.asset);
        return;
    }
    if (IsParkourMode) {
        // A moving platform carries the player until the next contact with anything else.
        if (touched->compareTag("Platform")) transform()->setParent(touched->transform(), true);
        else transform()->setParent(nullptr, true);
    }
}

void PlayerCollisionHandler::onFail(GameObject* touched, Collider* touchedCollider) {
    Engine& e = Engine::get();
    if (!isPlayer) {
        // Copied before destroy() so that the log line need not read the name from a destroyed
        // object.
        std::string name = gameObject()->name();
        e.destroy(gameObject());
        Log::info("NPC " + name + " destroyed on collision with Fail-tagged block");
        return;
    }
    if (isRainingMode) {
        Collider* own = gameObject()->getComponent<Collider>();
        // A missing collider is replaced by default bounds, which keeps the overlap calculation
        // below free of null checks.
        Bounds a = own ? own->bounds() : Bounds();
        Bounds b = touchedCollider ? touchedCollider->bounds() : Bounds();
        float frac[3];
        for (int axis = 0; axis < 3; ++axis) {
            // The shared length on an axis is the nearer upper edge minus the farther lower edge,
            // taken as a share of the player's own size. A player spanning 0 to 2 and a block
            // spanning 1.5 to 4 share 2 - 1.5 = 0.5, which gives 0.25. A gap makes the overlap
            // negative and counts as 0, and the size test prevents a division by zero.
            float overlap = std::min(a.max()[axis], b.max()[axis]) - std::max(a.min()[axis], b.min()[axis]);
            float size = a.size()[axis];
            frac[axis] = overlap > 0 && size > 0 ? overlap / size : 0.0f;
        }
        Log::info(Format::of("Overlap % -> Y:{0:F1} | X:{1:F1} | Z:{2:F1}", frac[1] * 100.0f, frac[0] * 100.0f,
                             frac[2] * 100.0f));
        // A fifth of the width on X or three tenths of the height is enough to lose; Z is only
        // logged. Removing the tag keeps another touch of the same block from reaching onFail.
        if (frac[0] >= 0.2f || frac[1] >= 0.3f) {
            touched->setTag("Untagged");
            if (auto* m = GameManagerRainingBlocks::Instance.get()) m->TriggerGameOver(gameObject(), touched);
        }
        FireBaseFailEvent(3);
    } else if (IsGlassMode) {
        transform()->setPositionAndRotation(initialSpawnPosition, initialRotation);
        if (auto* rb = gameObject()->getComponent<Rigidbody>()) {
            // The body gets the same pose as the transform, so physics and the visible object
            // agree on where the player stands.
            rb->setPosition(initialSpawnPosition);
            rb->setRotation(initialRotation);
        }
        FireBaseFailEvent(4);
    } else if (IsColorFloorMode) {
        if (auto* m = ColorFloorGameManager::Instance.get()) m->TriggerGameOver();
        FireBaseFailEvent(2);
    } else if (IsFallingBlocks) {
        // Clearing the flag makes the loss happen once: further Fail contacts skip this branch,
        // and touched plates no longer start to fall through this handler.
        IsFallingBlocks = false;
        if (auto* m = GameManagerFallingBlocks::instance.get()) m->ShowFailPanel();
        FireBaseFailEvent(5);
    } else if (IsParkourMode) {
        PlayerPrefs::SetInt(PrefsKeys::ParkourLevel, PlayerPrefs::GetInt(PrefsKeys::ParkourLevel) - 1);
        PlayerPrefs::SetInt(PrefsKeys::DeadCount, PlayerPrefs::GetInt(PrefsKeys::DeadCount) + 1);
        // This field is separate from the stored count of the same name. From its default of 0 the
        // first death makes it 1, so the panel branch runs instead of the reload.
        ++DeadCount;
        if (DeadCount < 0) {
            e.loadScene(e.activeSceneIndex());
        } else {
            // The stored count survives scene loads. With 2 stored, this death makes it 3, so it
            // returns to 0 and an interstitial is requested; the reset happens even when there is
            // no ads manager.
            if (PlayerPrefs::GetInt(PrefsKeys::DeadCount) >= 3) {
                PlayerPrefs::SetInt(PrefsKeys::DeadCount, 0);
                if (auto* ads = AdsManger1::Instance.get()) ads->ShowInterstitial();
            }
            SoundManager::Play("Fail");
            if (auto* m = GameManagerParkour::Instance.get())
                if (GameObject* p = m->SkipPanel.get()) p->setActive(true);
        }
        FireBaseFailEvent(6);
    }
}

void PlayerCollisionHandler::onTriggerEnter(Collider& other) {
    GameObject* go = other.gameObject();
    if (go->compareTag("Coin")) {
        // Bots leave coins in place for the player.
        if (!isPlayer) return;
        RoundCoins* m = coinManager(*this);
        if (!m) return;
        SoundManager::Play("CoinPick");
        // Hidden at once, so the coin cannot be touched again while its effect is still playing.
        go->setActive(false);
        if (UIParticleEffect* fx = m->CoinsParticle.get()) {
            Handle<PlayerCollisionHandler> self(this);
            // The manager's one effect serves every coin of the round. Without this clearing,
            // listeners would pile up, and the third pickup's effect would call AddCoins three
            // times.
            fx->onFirstParticleFinished.removeAllListeners();
            fx->onFirstParticleFinished.addListener(
                [self] {
                    // The handle reads as null if this handler is destroyed before the effect
                    // reports back.
                    if (auto* h = self.get()) h->AddCoins();
                },
                Handle<Component>(this));
            fx->play();
        } else {
            Log::once(m, "CoinsParticle", LogLevel::Warning, "Coins Particle not assigned!");
        }
        return;
    }
    if (!IsParkourMode) return;
    if (go->compareTag("Win")) {
        SoundManager::Play("Win");
        if (auto* m = GameManagerParkour::Instance.get())
            if (GameObject* p = m->WinPanel.get()) p->setActive(true);
        FireBaseWinEvent(6);
    } else if (go->compareTag("Flag")) {
        // Without its tag the flag no longer matches, so its sound plays once.
        go->setTag("Untagged");
        SoundManager::Play("pickup");
    }
}

void PlayerCollisionHandler::AddCoins() {
    // The stored total is raised before any manager is called because RoundCoins::refreshCoinTexts
    // reads it back: with 41 stored, a refresh after this line shows 42. The total also rises when
    // the manager has gone since the pickup; only the round's count is then skipped.
    PlayerPrefs::SetInt(PrefsKeys::Coins, PlayerPrefs::GetInt(PrefsKeys::Coins) + 1);
    if (isRainingMode) {
        if (auto* m = GameManagerRainingBlocks::Instance.get()) {
            ++m->CoinCount;
            m->UpdateCoinText();
        }
    } else if (IsGlassMode) {
        if (auto* m = GameManagerGlassBridge::instance.get()) {
            ++m->CoinCount;
            m->UpdateCoinText();
        }
    } else if (IsColorFloorMode) {
        if (auto* m = ColorFloorGameManager::Instance.get()) {
            ++m->CoinCount;
            m->AddCoin();
        }
    } else if (IsFallingBlocks) {
        if (auto* m = GameManagerFallingBlocks::instance.get()) {
            ++m->CoinCount;
            m->CollectCoin();
        }
    } else if (IsParkourMode) {
        if (auto* m = GameManagerParkour::Instance.get()) {
            ++m->CoinCount;
            m->UpdateCoinText();
        }
    }
}

void PlayerCollisionHandler::ToggleController() {
    // Dropping a pending call first means that repeated calls restart the one-second wait instead
    // of queuing several.
    cancelInvoke("TurnControlsOn");
    invoke("TurnControlsOn", 1.0f);
}

void PlayerCollisionHandler::TurnControlsOn() {
    Vector3 e = transform()->eulerAngles();
    // Only the heading is kept: angles of (20, 90, 5) become (0, 90, 0).
    transform()->setRotation(Quaternion::euler(0, e.y, 0));
    // The third-person controller package's two components on this object.
    if (Component* c = gameObject()->getComponent(std::string("ThirdPersonController"))) c->setEnabled(true);
    if (Component* c = gameObject()->getComponent(std::string("ThirdPersonInput"))) c->setEnabled(true);
    // Keeps physics from tipping the character over once it stands upright.
    if (auto* rb = gameObject()->getComponent<Rigidbody>()) rb->setConstraints(BodyConstraints::FreezeRotation);
}

}  // namespace bf
