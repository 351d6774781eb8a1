#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/ObjectId.h"
#include "platform/sdk/AdSettings.h"
#include "platform/sdk/AppOpenAd.h"
#include "platform/sdk/BannerView.h"
#include "platform/sdk/FullscreenAdView.h"
#include "platform/sdk/SdkCallback.h"
#include "platform/sdk/SdkEvent.h"
#include "platform/sdk/SdkJournal.h"
#include "platform/sdk/SdkOverlay.h"
#include "platform/sdk/SdkQueue.h"
#include "platform/sdk/SdkRandom.h"
#include "platform/sdk/SecondAdTypes.h"

namespace bf {

/// Stand-in for the second ad SDK, which serves banners and app-open ads. Same rules as the
/// mediation stand-in: its own seeded random generator, results delivered later from update()
/// by real run time (never inside the call), every call and event recorded ("[ads2] ...").
class SecondAdSdk {
public:
    /// The SDK's published test ad units.
    static constexpr const char* kTestBannerAdUnit = "brinkfall-test/banner";
    static constexpr const char* kTestAppOpenAdUnit = "brinkfall-test/app-open";

    /// seed: the run's seed; settings: the simulation settings.
    explicit SecondAdSdk(uint64_t seed = 1, AdSettings settings = {});
    SecondAdSdk(const SecondAdSdk&) = delete;
    SecondAdSdk& operator=(const SecondAdSdk&) = delete;

    // ---- simulation ----
    /// Replaces the simulation settings.
    void setSettings(const AdSettings& settings) { settings_ = settings; }
    /// The simulation settings in force.
    const AdSettings& settings() const { return settings_; }
    /// In the window the player closes app-open ads (true); headless, the viewer setting decides.
    void setInteractive(bool interactive) { interactive_ = interactive; }
    /// Delivers every result due by this real run time.
    void update(double realTime);
    /// The real time of the last update.
    double now() const { return now_; }

    // ---- SDK ----
    /// Asks for ad events on the game's main thread (they always are; recorded).
    void setRaiseAdEventsOnMainThread(bool enabled);
    /// The option as last set.
    bool raiseAdEventsOnMainThread() const { return mainThreadEvents_; }
    /// Starts the SDK; onComplete runs after the init latency. Every call completes once, even
    /// while an earlier one is pending.
    void initialize(std::function<void(const SecondAdInitStatus&)> onComplete, ObjectId owner = {});
    /// Whether some initialisation has completed successfully.
    bool isInitialized() const { return initialized_; }
    /// Each banner's shown, loaded and position state and each app-open ad's state, for the dump.
    nlohmann::json stateJson(int screenWidth) const;

    // ---- banners ----
    /// Creates a banner for the ad unit, size and position code; it holds no ad until loaded.
    BannerView createBanner(const std::string& adUnit, BannerSize size, int position);

    // ---- app-open ----
    /// Requests an app-open ad; after the latency onLoaded gets the ad, an error, or (rarely, see
    /// the appopen_empty setting) neither.
    void loadAppOpenAd(const std::string& adUnit, const AdRequest& request,
                       std::function<void(std::optional<AppOpenAd>, std::optional<AdLoadError>)> onLoaded,
                       ObjectId owner = {});

    // ---- what is on screen ----
    /// Whether an app-open ad is up.
    bool adShowing() const { return showing_ != 0; }
    /// The app-open ad on screen, for drawing.
    std::optional<FullscreenAdView> showingAd() const;
    /// The viewer closes the app-open ad now (closed follows next frame).
    void closeAd();
    /// The viewer clicks it (clicked follows next frame).
    void clickAd();
    /// Banners that are shown and hold an ad, for drawing; full-width sizes use screenWidth.
    std::vector<OverlayBanner> visibleBanners(int screenWidth) const;
    /// The viewer taps a banner (recorded).
    void clickBanner(const std::string& adUnit);

    /// Every call and event.
    const SdkJournal& journal() const { return journal_; }
    /// The journal, to clear it (tests).
    SdkJournal& journal() { return journal_; }

private:
    friend class BannerView;
    friend class AppOpenAd;
    struct Banner {
        std::string adUnit;
        BannerSize size;
        int position = 1;
        bool visible = true;
        bool loaded = false;
        bool loading = false;
        bool destroyed = false;
        std::string responseInfo;
        SdkEvent<> loadedEvent;
        SdkEvent<const AdLoadError&> failedEvent;
    };
    struct AppOpen {
        std::string adUnit;
        std::string responseInfo;
        bool shown = false;
        double startedAt = 0.0;
        double duration = 0.0;
        bool closed = false;
        SdkEvent<const AdValue&> paid;
        SdkEvent<> impression, clicked, opened, closedEvent;
        SdkEvent<const AdLoadError&> failed;
    };

    Banner* banner(int id) const;
    AppOpen* appOpen(int id) const;
    void bannerLoad(int id, const AdRequest& request);
    void bannerShow(int id);
    void bannerHide(int id);
    void bannerSetPosition(int id, int position);
    void bannerDestroy(int id);
    bool appOpenCanShow(int id);
    void appOpenShow(int id);
    void appOpenClose(int id);
    bool offline() const;
    std::string newResponseInfo();

    AdSettings settings_;
    SdkRandom random_;
    SdkQueue queue_;
    SdkJournal journal_{"ads2"};
    std::map<int, std::unique_ptr<Banner>> banners_;
    std::map<int, std::unique_ptr<AppOpen>> appOpens_;
    int nextId_ = 1;
    int showing_ = 0;
    uint64_t nextResponse_ = 1;
    double now_ = 0.0;
    bool mainThreadEvents_ = false;
    bool initialized_ = false;
    bool interactive_ = false;
    int initCalls_ = 0;
};

}  // namespace bf
