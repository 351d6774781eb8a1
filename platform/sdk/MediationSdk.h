#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/AdSettings.h"
#include "platform/sdk/FullscreenAdView.h"
#include "platform/sdk/MediationTypes.h"
#include "platform/sdk/SdkEvent.h"
#include "platform/sdk/SdkJournal.h"
#include "platform/sdk/SdkQueue.h"
#include "platform/sdk/SdkRandom.h"

namespace bf {

/// The state of one ad slot (a format and an ad unit), for the mediation debugger.
struct MediationSlotView {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnit;
    /// "empty", "loading", "ready" or "showing".
    std::string state;
    int loads = 0;
    int fills = 0;
    int failures = 0;
    int shows = 0;
    /// The last load or display error, empty when none.
    std::string lastError;
};

/// Stand-in for the mediation ad SDK that serves interstitial and rewarded ads. It simulates
/// initialisation, loads with latency, fill and failures, and shows that play for a set time,
/// with its own random generator seeded from the run's seed (the game's random sequence is never
/// touched). Every result is delivered later from update() (the SDK system calls it in frame step
/// 1, by real run time, so ads still finish while the game's time scale is 0); no event is ever
/// raised inside the call that caused it. Every call, is-ready queries included, and every event
/// is recorded in the journal and the log ("[ads] ...").
class MediationSdk {
public:
    /// seed: the run's seed; settings: the simulation settings.
    explicit MediationSdk(uint64_t seed = 1, AdSettings settings = {});

    // ---- simulation ----
    /// Replaces the simulation settings (they apply to later requests).
    void setSettings(const AdSettings& settings) { settings_ = settings; }
    /// The simulation settings in force.
    const AdSettings& settings() const { return settings_; }
    /// In the window the player closes ads with the close button (true); headless, the viewer
    /// setting decides (false, the default).
    void setInteractive(bool interactive) { interactive_ = interactive; }
    /// Whether the window's player decides.
    bool interactive() const { return interactive_; }
    /// Delivers every result due by this real run time (called by the SDK system each frame).
    void update(double realTime);
    /// The real time of the last update (the clock the stand-in schedules by).
    double now() const { return now_; }
    /// Results waiting to be delivered.
    size_t pendingResults() const { return queue_.pending(); }

    // ---- SDK ----
    /// Switches verbose logging on or off (the simulated fill and failure draws are then logged).
    void setVerboseLogging(bool enabled);
    /// Whether verbose logging is on.
    bool isVerboseLoggingEnabled();
    /// The app's SDK key.
    void setSdkKey(const std::string& key);
    /// The key given last.
    const std::string& sdkKey() const { return sdkKey_; }
    /// Starts the initialisation; onSdkInitialized follows after the init latency. A second call
    /// while starting or started changes nothing.
    void initializeSdk();
    /// Whether the initialisation has finished.
    bool isInitialized() const { return initialized_; }
    /// Raised once, when the initialisation finishes.
    SdkEvent<const MediationConfiguration&> onSdkInitialized;

    // ---- interstitial ----
    /// Requests an interstitial for the ad unit; loaded or load failed follows after the latency.
    /// Ignored while that unit is already loading or holds a ready ad.
    void loadInterstitial(const std::string& adUnit);
    /// Whether an interstitial is loaded and can be shown now (false while offline under nofill).
    bool isInterstitialReady(const std::string& adUnit);
    /// Shows the unit's ready interstitial: displayed and revenue paid next frame, hidden when it
    /// has played (or is closed). Without a ready ad, display failed follows.
    void showInterstitial(const std::string& adUnit, const std::string& placement = "",
                          const std::string& customData = "");
    /// An interstitial loaded for the unit.
    SdkEvent<const std::string&, const MediationAdInfo&> onInterstitialLoaded;
    /// A load failed (no fill, network error, offline, not initialised).
    SdkEvent<const std::string&, const MediationError&> onInterstitialLoadFailed;
    /// A show failed (no ready ad, another ad up, or a simulated display failure).
    SdkEvent<const std::string&, const MediationError&, const MediationAdInfo&> onInterstitialDisplayFailed;
    /// The ad is on screen.
    SdkEvent<const std::string&, const MediationAdInfo&> onInterstitialDisplayed;
    /// The viewer clicked the ad.
    SdkEvent<const std::string&, const MediationAdInfo&> onInterstitialClicked;
    /// The ad closed.
    SdkEvent<const std::string&, const MediationAdInfo&> onInterstitialHidden;
    /// The impression was paid (network, unit, revenue, placement, format in the ad info).
    SdkEvent<const std::string&, const MediationAdInfo&> onInterstitialRevenuePaid;

    // ---- rewarded ----
    /// As loadInterstitial, for a rewarded ad.
    void loadRewardedAd(const std::string& adUnit);
    /// As isInterstitialReady, for a rewarded ad.
    bool isRewardedAdReady(const std::string& adUnit);
    /// Shows the unit's ready rewarded ad. Watched to the end, reward received comes before
    /// hidden; closed earlier, only hidden comes.
    void showRewardedAd(const std::string& adUnit, const std::string& placement = "",
                        const std::string& customData = "");
    /// The rewarded counterparts of the interstitial events above.
    SdkEvent<const std::string&, const MediationAdInfo&> onRewardedAdLoaded;
    SdkEvent<const std::string&, const MediationError&> onRewardedAdLoadFailed;
    SdkEvent<const std::string&, const MediationError&, const MediationAdInfo&> onRewardedAdDisplayFailed;
    SdkEvent<const std::string&, const MediationAdInfo&> onRewardedAdDisplayed;
    SdkEvent<const std::string&, const MediationAdInfo&> onRewardedAdClicked;
    SdkEvent<const std::string&, const MediationAdInfo&> onRewardedAdHidden;
    /// The viewer watched to the end and earned the reward (label and amount); comes before hidden.
    SdkEvent<const std::string&, const MediationReward&, const MediationAdInfo&> onRewardedAdReceivedReward;
    SdkEvent<const std::string&, const MediationAdInfo&> onRewardedAdRevenuePaid;

    // ---- the full-screen ad on screen (window overlay, tests) ----
    /// Whether a full-screen ad is on screen (from the show call until it is closed).
    bool adShowing() const { return showing_ && !showing_->closed; }
    /// The ad on screen, for drawing.
    std::optional<FullscreenAdView> showingAd() const;
    /// The viewer closes the ad now: hidden follows next frame (a rewarded ad closed before the
    /// end pays nothing). Harmless when none is up.
    void closeAd();
    /// The viewer clicks the ad: clicked follows next frame.
    void clickAd();

    // ---- mediation debugger ----
    /// Opens the debugger (recorded; the window shows a panel listing the slots).
    void showMediationDebugger();
    /// Whether the debugger panel is open.
    bool mediationDebuggerShown() const { return debuggerShown_; }
    /// Closes the debugger panel.
    void closeMediationDebugger();
    /// Every slot requested so far, interstitials first, each by ad unit.
    std::vector<MediationSlotView> slots() const;

    // ---- record ----
    /// Every call and event.
    const SdkJournal& journal() const { return journal_; }
    /// The journal, to clear it (tests).
    SdkJournal& journal() { return journal_; }

private:
    struct Slot {
        bool loading = false;
        bool ready = false;
        bool showing = false;
        int loads = 0, fills = 0, failures = 0, shows = 0;
        std::string lastError;
        MediationAdInfo ad;
    };
    struct Showing {
        uint64_t id = 0;
        AdFormat format = AdFormat::Interstitial;
        std::string adUnit;
        MediationAdInfo info;
        double startedAt = 0.0;
        double duration = 0.0;
        bool closed = false;
        bool rewardEarned = false;
    };

    void load(AdFormat format, const std::string& adUnit);
    bool isReady(AdFormat format, const std::string& adUnit);
    void show(AdFormat format, const std::string& adUnit, const std::string& placement, const std::string& customData);
    void finishLoad(AdFormat format, const std::string& adUnit, std::optional<MediationError> error);
    void failDisplay(AdFormat format, const std::string& adUnit, MediationError error, MediationAdInfo info);
    void playedOut(uint64_t id);
    void hide(uint64_t id);
    bool offline() const;
    Slot& slot(AdFormat format, const std::string& adUnit);
    std::map<std::string, Slot>& slotMap(AdFormat format) { return format == AdFormat::Interstitial ? inter_ : rewarded_; }
    void raiseLoaded(AdFormat f, const std::string& unit, const MediationAdInfo& info);
    void raiseLoadFailed(AdFormat f, const std::string& unit, const MediationError& e);
    void raiseDisplayFailed(AdFormat f, const std::string& unit, const MediationError& e, const MediationAdInfo& info);
    void raiseInfo(AdFormat f, const char* what, const std::string& unit, const MediationAdInfo& info);
    void verbose(const std::string& text) const;

    AdSettings settings_;
    SdkRandom random_;
    SdkQueue queue_;
    SdkJournal journal_{"ads"};
    std::map<std::string, Slot> inter_;
    std::map<std::string, Slot> rewarded_;
    std::optional<Showing> showing_;
    std::string sdkKey_;
    double now_ = 0.0;
    uint64_t nextShowId_ = 1;
    uint64_t nextCreative_ = 1;
    bool verbose_ = false;
    bool initStarted_ = false;
    bool initialized_ = false;
    bool interactive_ = false;
    bool debuggerShown_ = false;
};

}  // namespace bf
