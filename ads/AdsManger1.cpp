#include "ads/AdsManger1.h"

#include <algorithm>
#include <cmath>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/sdk/MediationSdk.h"
#include "platform/sdk/SecondAdSdk.h"
#include "platform/sdk/Sdks.h"
#include "platform/ui/Text.h"

BF_ENUM_NAMES(bf::AdType, "other", "Rewarded_Video_Ads", "Splash_Ads", "AppOpen_Ads", "Interstitial_Ads",
              "Full_Screen_Videos", "TopBannerAds", "Bottom_BannerAds", "In_Feed_Ads", "Native_Video_Ads",
              "Playable_Ads", "pRE_movie_Ads")

namespace bf {

namespace {
MediationSdk* mediation() { return Sdks::Mediation(); }
// 2^min(6, attempt) seconds: 2, 4, 8, 16, 32, 64, 64, ...
float backOff(int attempt) { return static_cast<float>(std::pow(2.0, std::min(6, attempt))); }
}  // namespace

void AdsManger1::reflect(TypeBuilder<AdsManger1>& t) {
    t.field("isTest", &AdsManger1::isTest)
        .field("Debug_On", &AdsManger1::Debug_On)
        .field("MaxSdkKey", &AdsManger1::MaxSdkKey)
        .field("BannerAdUnitId", &AdsManger1::BannerAdUnitId)
        .field("BannerAdUnitId_2", &AdsManger1::BannerAdUnitId_2)
        .field("InterstitialAdUnitId", &AdsManger1::InterstitialAdUnitId)
        .field("RewardedAdUnitId", &AdsManger1::RewardedAdUnitId)
        .field("AppOpenAdUnitId", &AdsManger1::AppOpenAdUnitId)
        .field("Log", &AdsManger1::Log)
        .field("Log1", &AdsManger1::Log1)
        .field("Enable_AdaptiveBanner", &AdsManger1::Enable_AdaptiveBanner)
        .field("Enable_SmallBanner1", &AdsManger1::Enable_SmallBanner1)
        .field("Enable_SmallBanner2", &AdsManger1::Enable_SmallBanner2)
        .field("Enable_MediumBanner", &AdsManger1::Enable_MediumBanner)
        .field("Enable_AppOpen", &AdsManger1::Enable_AppOpen)
        .field("MainAppId", &AdsManger1::MainAppId)
        .field("MainBannerId", &AdsManger1::MainBannerId)
        .field("MainBannerId2", &AdsManger1::MainBannerId2)
        .field("MainBannerId3", &AdsManger1::MainBannerId3)
        .field("MainMediumBannerId", &AdsManger1::MainMediumBannerId)
        .field("MainAdOpenId", &AdsManger1::MainAdOpenId)
        .op("ShowRewardedAd1", &AdsManger1::ShowRewardedAd1)
        .op("ShowInterstitial", &AdsManger1::ShowInterstitial)
        .op("ShowDebug", &AdsManger1::ShowDebug)
        .op("LoadAllAds", &AdsManger1::LoadAllAds)
        .op("AllowAppopen", &AdsManger1::AllowAppopen)
        .op("LoadInterstitial", &AdsManger1::LoadInterstitial)
        .op("LoadRewardedAd", &AdsManger1::LoadRewardedAd)
        .op("checkIntilize", &AdsManger1::checkIntilize)
        .op("Awe", &AdsManger1::Awe);
}
BF_REGISTER_COMPONENT(AdsManger1)

void AdsManger1::awake() {
    Engine& e = Engine::get();
    // 1. One live ad manager; a later copy destroys itself but still runs the steps below.
    if (!Instance) {
        Instance = Handle<AdsManger1>(this);
        e.dontDestroyOnLoad(gameObject());
    } else {
        e.destroy(gameObject());
    }
    // 2. The second ad SDK delivers its events on the main thread.
    if (SecondAdSdk* s = Sdks::SecondAds()) s->setRaiseAdEventsOnMainThread(true);
    // 3. Consent.
    RequestConsentInfo();
    // 4. Working ad units of the second ad SDK.
    if (isTest) {
        BannerId = MediumBannerId = BannerId2 = BannerId3 = SecondAdSdk::kTestBannerAdUnit;
        AdOpenId = SecondAdSdk::kTestAppOpenAdUnit;
    } else {
        BannerId = MainBannerId;
        MediumBannerId = MainMediumBannerId;
        BannerId2 = MainBannerId2;
        BannerId3 = MainBannerId3;
        AdOpenId = MainAdOpenId;
    }
    // 5. Start the second ad SDK.
    Intilize();
    // 6. Keep the screen awake.
    if (Device* d = e.system<Device>()) d->setScreenAwake(true);
    // 7-8.
    Invoke("LoadAllAds", 0.0f);
    InvokeRepeating("checkIntilize", 1.0f, 5.0f);
}

void AdsManger1::start() {
    MediationSdk* m = mediation();
    if (!m) {
        Log::once(this, "sdk", LogLevel::Error, "AdsManger1: the mediation ad SDK is not available");
        return;
    }
    if (Debug_On) m->setVerboseLogging(true);
    m->onSdkInitialized.subscribe(
        [this](const MediationConfiguration&) {
            Max_SDK_Intialized = true;
            InitializeInterstitialAds();
            InitializeRewardedAds();
        },
        this);
    m->setSdkKey(MaxSdkKey);
    m->initializeSdk();
    bf::Log::info("Log" + Format::boolean(m->isVerboseLoggingEnabled()));
}

void AdsManger1::InitializeInterstitialAds() {
    MediationSdk* m = mediation();
    if (!m) return;
    m->onInterstitialLoaded.subscribe([this](const std::string&, const MediationAdInfo&) { interstitialRetryAttempt = 0; }, this);
    m->onInterstitialLoadFailed.subscribe(
        [this](const std::string&, const MediationError&) {
            ++interstitialRetryAttempt;
            Invoke("LoadInterstitial", backOff(interstitialRetryAttempt));
        },
        this);
    m->onInterstitialDisplayFailed.subscribe(
        [this](const std::string&, const MediationError&, const MediationAdInfo&) { LoadInterstitial(); }, this);
    m->onInterstitialHidden.subscribe(
        [this](const std::string&, const MediationAdInfo&) {
            LoadInterstitial();
            Invoke("AllowAppopen", 3.0f);
        },
        this);
    m->onInterstitialRevenuePaid.subscribe(
        [this](const std::string&, const MediationAdInfo& info) { OnAdRevenuePaid(AdType::Interstitial_Ads, info); }, this);
    LoadInterstitial();
}

void AdsManger1::InitializeRewardedAds() {
    MediationSdk* m = mediation();
    if (!m) return;
    m->onRewardedAdLoaded.subscribe([this](const std::string&, const MediationAdInfo&) { rewardedRetryAttempt = 0; }, this);
    m->onRewardedAdLoadFailed.subscribe(
        [this](const std::string&, const MediationError&) {
            ++rewardedRetryAttempt;
            Invoke("LoadRewardedAd", backOff(rewardedRetryAttempt));
        },
        this);
    m->onRewardedAdDisplayFailed.subscribe(
        [this](const std::string&, const MediationError&, const MediationAdInfo&) { LoadRewardedAd(); }, this);
    m->onRewardedAdDisplayed.subscribe([](const std::string&, const MediationAdInfo&) {}, this);
    m->onRewardedAdClicked.subscribe([](const std::string&, const MediationAdInfo&) {}, this);
    m->onRewardedAdHidden.subscribe(
        [this](const std::string&, const MediationAdInfo&) {
            LoadRewardedAd();
            Invoke("AllowAppopen", 3.0f);
        },
        this);
    m->onRewardedAdReceivedReward.subscribe(
        [](const std::string&, const MediationReward&, const MediationAdInfo&) {
            if (NotifyReward) NotifyReward();
        },
        this);
    m->onRewardedAdRevenuePaid.subscribe(
        [this](const std::string&, const MediationAdInfo& info) { OnAdRevenuePaid(AdType::Rewarded_Video_Ads, info); }, this);
    LoadRewardedAd();
}

void AdsManger1::LoadInterstitial() {
    if (MediationSdk* m = mediation()) m->loadInterstitial(InterstitialAdUnitId);
}

void AdsManger1::LoadRewardedAd() {
    if (MediationSdk* m = mediation()) m->loadRewardedAd(RewardedAdUnitId);
}

void AdsManger1::ShowInterstitial() {
    MediationSdk* m = mediation();
    if (!m || !m->isInterstitialReady(InterstitialAdUnitId)) return;
    canshow_Admob_AppOpenAd = false;
    m->showInterstitial(InterstitialAdUnitId);
}

void AdsManger1::ShowRewardedAd(RewardUserDelegate callback) {
    NotifyReward = std::move(callback);
    MediationSdk* m = mediation();
    if (!m || !m->isRewardedAdReady(RewardedAdUnitId)) return;
    m->showRewardedAd(RewardedAdUnitId);
    canshow_Admob_AppOpenAd = false;
}

void AdsManger1::ShowRewardedAd1() {
    Handle<AdsManger1> self(this);
    ShowRewardedAd([self] {
        if (AdsManger1* a = self.get()) a->Awe();
    });
}

bool AdsManger1::InternetCheck() {
    Device* d = Engine::get().system<Device>();
    return d && d->reachability() != NetworkReachability::NotReachable;
}

void AdsManger1::ShowDebug() {
    if (MediationSdk* m = mediation()) m->showMediationDebugger();
}

void AdsManger1::LoadAllAds() {
    if (InternetCheck() && Admob_SDK_Intialized) {
        bf::Log::info("Load All Ads");
        if (Enable_AdaptiveBanner) RequestAdaptiveBanner();
        if (Enable_SmallBanner1) RequestSmallBanner1();
        if (Enable_SmallBanner2) RequestSmallBanner2();
        if (Enable_MediumBanner) RequestMediumBanner();
        if (Enable_AppOpen) LoadAppOpenAd();
    }
    canshow_Admob_AppOpenAd = true;
}

void AdsManger1::AllowAppopen() { canshow_Admob_AppOpenAd = true; }

// The consent request, the second ad SDK's start-up and its polling, the banners, the app-open
// ad and the revenue reports belong to the banner, consent and analytics flows, which build on
// these operations. Until they exist the second ad SDK is never reported ready, so
// Admob_SDK_Intialized stays false and LoadAllAds requests nothing.
void AdsManger1::RequestConsentInfo() {}
void AdsManger1::Intilize() {}
void AdsManger1::checkIntilize() {}
void AdsManger1::RequestAdaptiveBanner() {}
void AdsManger1::RequestSmallBanner1() {}
void AdsManger1::RequestSmallBanner2() {}
void AdsManger1::RequestMediumBanner() {}
void AdsManger1::LoadAppOpenAd() {}
void AdsManger1::ShowAdaptiveBanner(int /*position*/) {
    if (Debug_On) bf::Log::info("--> Show Adaptive Banner");
}
void AdsManger1::OnAdRevenuePaid(AdType, const MediationAdInfo&) {}

}  // namespace bf
