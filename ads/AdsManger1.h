#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Reflect.h"
#include "platform/math/DateTime.h"
#include "platform/math/TimeSpan.h"
#include "platform/sdk/AppOpenAd.h"
#include "platform/sdk/BannerView.h"
#include "platform/sdk/ConsentForm.h"
#include "platform/sdk/ConsentTypes.h"
#include "platform/sdk/SecondAdTypes.h"

namespace bf {

class Text;
struct MediationAdInfo;

/// Ad kinds, as reported with ad revenue.
enum class AdType {
    other = 0,
    Rewarded_Video_Ads = 1,
    Splash_Ads = 2,
    AppOpen_Ads = 3,
    Interstitial_Ads = 4,
    Full_Screen_Videos = 5,
    TopBannerAds = 6,
    Bottom_BannerAds = 7,
    In_Feed_Ads = 8,
    Native_Video_Ads = 9,
    Playable_Ads = 10,
    pRE_movie_Ads = 11,
};

/// The one ad manager of the game: a single persistent object that drives the mediation ad SDK
/// (interstitial and rewarded ads) and the second ad SDK (banners and app-open ads).
class AdsManger1 : public Behaviour {
    BF_COMPONENT(AdsManger1)
public:
    /// The reward callback: the caller's code that grants a reward.
    using RewardUserDelegate = std::function<void()>;

    bool isTest = false;
    bool Debug_On = false;
    bool Max_SDK_Intialized = false;
    std::string MaxSdkKey;
    std::string BannerAdUnitId;
    std::string BannerAdUnitId_2;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string AppOpenAdUnitId;
    bool isBannerShowing = false;
    bool isMRecShowing = false;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int rewardedInterstitialRetryAttempt = 0;
    /// The single live ad manager.
    static inline Handle<AdsManger1> Instance;
    /// The reward callback most recently handed to ShowRewardedAd.
    static inline RewardUserDelegate NotifyReward;
    Handle<Text> Log;
    std::vector<Handle<Text>> Log1;
    bool Admob_SDK_Intialized = false;
    bool Enable_AdaptiveBanner = true;
    bool Enable_SmallBanner1 = false;
    bool Enable_SmallBanner2 = false;
    bool Enable_MediumBanner = true;
    bool Enable_AppOpen = true;
    std::string BannerId;
    std::string BannerId2;
    std::string BannerId3;
    std::string MediumBannerId;
    std::string AdOpenId;
    bool AdaptiveBannerLoaded = false;
    bool SmallBanner1Loaded = false;
    bool SmallBanner2Loaded = false;
    std::string MainAppId;
    std::string MainBannerId;
    std::string MainBannerId2;
    std::string MainBannerId3;
    std::string MainMediumBannerId;
    std::string MainAdOpenId;
    BannerView AdaptiveBanner;
    BannerView SmallBanner1;
    BannerView SmallBanner2;
    BannerView MediumBanner;
    AppOpenAd _appOpenAd;
    ConsentForm _consentForm;
    TimeSpan TIMEOUT = TimeSpan::fromHours(4);
    DateTime _expireTime;
    bool canshow_Admob_AppOpenAd = false;
    bool isFirstTimeOpened = true;
    /// Development settings of the consent request: the debug geography (0 none, 1 the European
    /// Economic Area, 2 elsewhere) and the hashed id of the developers' test device (empty: none).
    int ConsentDebugGeography = 1;
    std::string ConsentTestDeviceId;

    static void reflect(TypeBuilder<AdsManger1>& t);
    void awake() override;
    void start() override;
    /// A return from the background to the start menu shows the app-open ad (when allowed).
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

    // ---- called by other components, always through Instance ----
    /// Shows a rewarded ad if one is ready; the callback runs once when the reward is earned.
    void ShowRewardedAd(RewardUserDelegate callback);
    /// ShowRewardedAd with a callback that does nothing (for a scene button).
    void ShowRewardedAd1();
    /// Shows an interstitial if one is ready.
    void ShowInterstitial();
    /// True when the device reports the network reachable.
    bool InternetCheck();
    /// Opens the mediation ad SDK's mediation debugger.
    void ShowDebug();
    /// Requests the banners and the app-open ad when the second ad SDK is ready.
    void LoadAllAds();
    /// Allows an app-open ad on the next return from the background.
    void AllowAppopen();
    /// Shows the adaptive banner at a position code (0 top, 1 bottom, ... 6 centre).
    void ShowAdaptiveBanner(int position);
    /// Shows a small banner at a position code (no caller in the game's flow).
    void ShowSmallBanner1(int position);
    void ShowSmallBanner2(int position);
    /// Shows the medium-rectangle banner at a position code.
    void ShowMediumBanner(int position);
    /// Hide one banner (also without internet).
    void HideAdaptiveBanner();
    void HideSmallBanner1();
    void HideSmallBanner2();
    void HideMediumBanner();
    /// Hides every enabled banner.
    void Hide_Admob_AllBanners();
    /// Diagnostics: log when the banner has loaded an ad and set its loaded flag.
    void IsSmallAdaptiveBannerReady();
    void IsSmallBanner1Ready();
    void IsSmallBanner2Ready();
    /// Shows the app-open ad when it is usable (loaded, not shown, not expired), else requests one.
    void Show_Both_AppOpen();
    /// Whether the loaded app-open ad may still be shown (before its expiry).
    bool IsAppOpenAdAvailable();

    // ---- revenue ----
    /// Reports a paid mediation impression (interstitial or rewarded) to the attribution SDK.
    void ReportRevenue_Applovin_SE(const MediationAdInfo& maxad, AdType format);
    /// Reports a paid impression of the second ad SDK (the app-open ad) to the attribution SDK.
    void ReportRevenue_Admob_SE(const std::string& adString, const std::string& info, const AdValue& adValue,
                                AdType format);

    // ---- scheduled by name ----
    void LoadInterstitial();
    void LoadRewardedAd();
    /// The retry check of the second ad SDK's start (every 5 seconds, outside the start menu).
    void checkIntilize();
    /// Starts the second ad SDK at creation.
    void Intilize();
    /// Starts it again from the retry check.
    void Intilize1();
    /// Asks the consent SDK for the consent information.
    void RequestConsentInfo();
    /// Loads the consent form (the two names are one step).
    void LoadConsentForm();
    void LoadForm();
    /// Create and load one banner slot, kept hidden.
    void RequestAdaptiveBanner();
    void RequestSmallBanner();
    void RequestSmallBanner2();
    void RequestMediumBanner();
    /// Requests an app-open ad.
    void RequestAppOpen();
    /// The empty reward of ShowRewardedAd1.
    void Awe() {}

    /// What a check needs to see of the ad manager (SDK state, app-open permission and expiry).
    nlohmann::json stateJson() const;

private:
    void OnConsentInfoUpdated(const std::optional<ConsentError>& error);
    void OnLoadConsentForm(std::optional<ConsentForm> form, std::optional<ConsentError> error);
    void OnShowForm(const std::optional<ConsentError>& error);
    void OnSecondSdkInitialized(const SecondAdInitStatus& status);
    void OnAppOpenLoaded(std::optional<AppOpenAd> ad, std::optional<AdLoadError> error);
    void showBanner(BannerView& view, int position, const char* debugLine);
    void hideBanner(BannerView& view, const char* debugLine);
    void attachReadyListener(BannerView& view, bool& flag);
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void OnAdRevenuePaid(AdType type, const MediationAdInfo& info);
};

}  // namespace bf
