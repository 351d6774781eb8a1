#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ObjectId.h"

#include "platform/engine/EngineSystem.h"
#include "platform/sdk/AdSettings.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/ConsentSdk.h"
#include "platform/sdk/MediationSdk.h"
#include "platform/sdk/SecondAdSdk.h"
#include "platform/sdk/SdkStandIns.h"

namespace bf {

/// The SDK service: owns the stand-ins of the ad, analytics, consent and attribution SDKs,
/// delivers their due results in frame step 1 (after input and UI presses) by real run time,
/// adds their records to the state dump, and in the window draws what they put on screen and
/// takes the pointer while a full-screen ad or dialog is up. Game code reaches the stand-ins
/// through Sdks; platform code as engine.system<SdkSystem>().
class SdkSystem : public EngineSystem, public SdkStandIns {
public:
    /// seed: the run's seed (each stand-in draws from its own generator seeded from it).
    explicit SdkSystem(uint64_t seed = 1, AdSettings settings = {});
    ~SdkSystem() override;
    SdkSystem(const SdkSystem&) = delete;
    SdkSystem& operator=(const SdkSystem&) = delete;

    /// After input (-100) and UI presses (-50), before everything else.
    int order() const override { return -40; }
    /// Frame step 1: delivers the results that are due by the engine's real time.
    void frameStart() override;
    /// Adds "sdk": {"mediation": [...], "analytics": [...], "secondAds": [...], "consent": [...],
    /// "attribution": [...]}: each stand-in's journal, and the analytics events.
    void dumpState(nlohmann::json& out) override;
    /// Delivers every stand-in's results due by this real time (frameStart does this each frame).
    void update(double realTime);

    // ---- the stand-ins ----
    /// Interstitial and rewarded ads.
    MediationSdk& mediation() override { return mediation_; }
    /// Analytics events.
    AnalyticsSdk& analytics() override { return analytics_; }
    /// Banners and app-open ads.
    SecondAdSdk& secondAds() override { return secondAds_; }
    /// User consent.
    ConsentSdk& consent() override { return consent_; }
    /// Install attribution and ad-impression records.
    AttributionSdk& attribution() override { return attribution_; }

    // ---- settings ----
    /// Replaces the simulation settings of every stand-in.
    void setSettings(const AdSettings& settings);
    const AdSettings& settings() const { return settings_; }
    /// The data folder analytics writes to.
    void setDataDir(const std::string& dir) { analytics_.setDataDir(dir); }
    /// True in the window: the player closes full-screen ads and answers dialogs; false
    /// (headless, the default): the viewer settings decide.
    void setInteractive(bool interactive);
    bool interactive() const { return interactive_; }

    // ---- game state in the dump ----
    /// Adds name: fn() to the dump's "sdk"."state" while the object with that id lives (the ad
    /// manager reports its own state this way). A second call with the same name replaces it.
    void setGameState(const std::string& name, ObjectId owner, std::function<nlohmann::json()> fn);
    /// Drops every state reporter of that owner.
    void clearGameState(ObjectId owner);
    /// The dump's "sdk"."state": banners, app-open ads, consent, revenue records sent, whether an
    /// overlay is up, whether the screen is kept awake, and the game's reporters.
    nlohmann::json stateJson();

    // ---- the window ----
    /// Whether a full-screen ad, the consent form or the mediation debugger is up; the game's
    /// own input should then be ignored.
    bool overlayActive() const;
    /// Draws banners, the debugger, the consent form and a full-screen ad card over the game's
    /// UI; called by the window inside its Dear ImGui frame (between the game UI and the end of
    /// the frame). Also remembers the screen size for overlayPointer().
    void drawOverlay(int screenWidth, int screenHeight);
    /// A pointer press (pressed true) or release/move (false) at window pixels; true when the
    /// overlay takes it (always while a full-screen ad or dialog is up). A press on the close
    /// button hides the ad at once (its hidden event comes next frame); a press elsewhere on the
    /// ad card is a click. The consent form takes its answers; a press on a banner is a banner
    /// click and is taken too.
    bool overlayPointer(float x, float y, bool pressed);
    /// Presses a button of what is up, by name, as a tap at its centre would (the input script):
    /// "close" (the ad's or the debugger's close button), "click" (the ad card), "accept",
    /// "decline" and "dismiss" (the consent form's answers and its close button). False with why
    /// when nothing with that button is up.
    bool pressOverlay(const std::string& button, std::string& why);
    /// The screen size used by overlayPointer() before anything was drawn.
    void setScreenSize(int width, int height);

private:
    AdSettings settings_;
    MediationSdk mediation_;
    AnalyticsSdk analytics_;
    SecondAdSdk secondAds_;
    ConsentSdk consent_;
    AttributionSdk attribution_;
    struct GameState {
        std::string name;
        ObjectId owner;
        std::function<nlohmann::json()> fn;
    };
    std::vector<GameState> gameState_;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    bool interactive_ = false;
};

}  // namespace bf
