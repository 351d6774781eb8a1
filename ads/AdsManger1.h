#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Reflect.h"
#include "platform/math/DateTime.h"
#include "platform/math/TimeSpan.h"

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
    TimeSpan TIMEOUT = TimeSpan::fromHours(4);
    DateTime _expireTime;
    bool canshow_Admob_AppOpenAd = false;
    bool isFirstTimeOpened = true;

    static void reflect(TypeBuilder<AdsManger1>& t);
    void awake() override;
    void start() override;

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

    // ---- scheduled by name ----
    void LoadInterstitial();
    void LoadRewardedAd();
    /// Polls the second ad SDK's start-up (completed by the consent and start-up flow).
    void checkIntilize();
    /// Starts the second ad SDK (completed by the consent and start-up flow).
    void Intilize();
    /// Requests the consent information (completed by the consent and start-up flow).
    void RequestConsentInfo();
    /// Banner and app-open requests of LoadAllAds (completed by the banner flow).
    void RequestAdaptiveBanner();
    void RequestSmallBanner1();
    void RequestSmallBanner2();
    void RequestMediumBanner();
    void LoadAppOpenAd();
    /// The empty reward of ShowRewardedAd1.
    void Awe() {}

private:
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void OnAdRevenuePaid(AdType type, const MediationAdInfo& info);
};

}  // namespace bf
