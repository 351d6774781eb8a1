/*
 * Runs the game's ads through two SDKs: interstitial and rewarded ads on the mediation side,
 * banners and app-open ads on the second. awake picks the ad units, asks for consent and starts
 * the second SDK; start initializes the mediation SDK, and ads are requested once each SDK has
 * reported back. When a full-screen ad closes, its handler requests the next one. Both halves
 * share canshow_Admob_AppOpenAd: showing an interstitial or rewarded ad clears it, and a delayed
 * AllowAppopen sets it again. Consent and second-SDK callbacks that touch the component go through
 * a Handle, so they do nothing once it is gone.
 */
#include "ads/AdsManger1.h"

#include <algorithm>
#include <cmath>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/ConsentSdk.h"
#include "platform/sdk/MediationSdk.h"
#include "platform/sdk/SecondAdSdk.h"
#include "platform/sdk/SdkStandIns.h"
#include "platform/sdk/Sdks.h"
#include "platform/ui/Text.h"
#include "analytics/AdRevenueReport.h"

// The strings are in the order of the AdType values, starting at 0: Interstitial_Ads is 4, so its
// name is the fifth string. A new enumerator needs its name at the matching place.
BF_ENUM_NAMES(bf::AdType, "other", "Rewarded_Video_Ads", "Splash_Ads", "AppOpen_Ads", "Interstitial_Ads",
              "Full_Screen_Videos", "TopBannerAds", "Bottom_BannerAds", "In_Feed_Ads", "Native_Video_Ads",
              "Playable_Ads", "pRE_movie_Ads")

namespace bf {

namespace {
// Looked up at each use and possibly null, so the callers test the result before using it.
MediationSdk* mediation() { return Sdks::Mediation(); }
// 2^min(6, attempt) seconds: 2, 4, 8, 16, 32, 64, 64, ...
float backOff(int attempt) { return static_cast<float>(std::pow(2.0, std::min(6, attempt))); }
}  // namespace

// Every name this class passes to invoke, invokeRepeating or cancelInvoke is also registered here
// as an op. Those names are plain strings, so renaming a method means changing them too; the
// compiler will not catch a mismatch. Runtime state such as the retry counters is not registered
// as a field.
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
        .field("ConsentDebugGeography", &AdsManger1::ConsentDebugGeography)
        .field("ConsentTestDeviceId", &AdsManger1::ConsentTestDeviceId)
        .op("ShowRewardedAd1", &AdsManger1::ShowRewardedAd1)
        .op("ShowInterstitial", &AdsManger1::ShowInterstitial)
        .op("ShowDebug", &AdsManger1::ShowDebug)
        .op("LoadAllAds", &AdsManger1::LoadAllAds)
        .op("AllowAppopen", &AdsManger1::AllowAppopen)
        .op("LoadInterstitial", &AdsManger1::LoadInterstitial)
        .op("LoadRewardedAd", &AdsManger1::LoadRewardedAd)
        .op("checkIntilize", &AdsManger1::checkIntilize)
        .op("ShowAdaptiveBanner", &AdsManger1::ShowAdaptiveBanner)
        .op("ShowSmallBanner1", &AdsManger1::ShowSmallBanner1)
        .op("ShowSmallBanner2", &AdsManger1::ShowSmallBanner2)
        .op("ShowMediumBanner", &AdsManger1::ShowMediumBanner)
        .op("HideAdaptiveBanner", &AdsManger1::HideAdaptiveBanner)
        .op("HideSmallBanner1", &AdsManger1::HideSmallBanner1)
        .op("HideSmallBanner2", &AdsManger1::HideSmallBanner2)
        .op("HideMediumBanner", &AdsManger1::HideMediumBanner)
        .op("Hide_Admob_AllBanners", &AdsManger1::Hide_Admob_AllBanners)
        .op("IsSmallAdaptiveBannerReady", &AdsManger1::IsSmallAdaptiveBannerReady)
        .op("IsSmallBanner1Ready", &AdsManger1::IsSmallBanner1Ready)
        .op("IsSmallBanner2Ready", &AdsManger1::IsSmallBanner2Ready)
        .op("Show_Both_AppOpen", &AdsManger1::Show_Both_AppOpen)
        .op("RequestAppOpen", &AdsManger1::RequestAppOpen)
        .op("Intilize", &AdsManger1::Intilize)
        .op("Intilize1", &AdsManger1::Intilize1)
        .op("LoadConsentForm", &AdsManger1::LoadConsentForm)
        .op("LoadForm", &AdsManger1::LoadForm)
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
    // The live manager's state goes into the state dump.
    if (Instance.get() == this) {
        // The dump callback outlives this call, so it holds a Handle and yields a null JSON value
        // if the manager no longer exists. onDestroy removes the entry using the same object id.
        Handle<AdsManger1> self(this);
        Sdks::SetGameState("adManager", gameObject()->id(), [self] {
            const AdsManger1* a = self.get();
            return a ? a->stateJson() : nlohmann::json();
        });
    }
    // 3. Consent.
    RequestConsentInfo();
    // 4. Working ad units of the second ad SDK.
    if (isTest) {
        // In test mode all four banner slots share one test unit. Only the second SDK's ids are
        // switched; the mediation calls use InterstitialAdUnitId and RewardedAdUnitId in either
        // mode. The working ids must be set before Intilize, because its completion leads to
        // LoadAllAds, which reads them.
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
    invoke("LoadAllAds", 0.0f);
    // The first check comes after 1 second and then every 5, so at about 1, 6 and 11 seconds. It
    // goes on until checkIntilize cancels it.
    invokeRepeating("checkIntilize", 1.0f, 5.0f);
}

void AdsManger1::start() {
    MediationSdk* m = mediation();
    if (!m) {
        Log::once(this, "sdk", LogLevel::Error, "AdsManger1: the mediation ad SDK is not available");
        return;
    }
    if (Debug_On) m->setVerboseLogging(true);
    // Subscribed before initializeSdk so that the completion event cannot be missed. The
    // interstitial and rewarded handlers are attached only from here, which also means no
    // mediation ad is requested before the SDK is up.
    m->onSdkInitialized.subscribe(
        [this](const MediationConfiguration&) {
            Max_SDK_Intialized = true;
            InitializeInterstitialAds();
            InitializeRewardedAds();
        },
        this);
    // The key has to be in place before initializeSdk is called.
    m->setSdkKey(MaxSdkKey);
    m->initializeSdk();
    bf::Log::info("Log" + Format::boolean(m->isVerboseLoggingEnabled()));
}

// Sets up a loading cycle that feeds itself: a failed load is retried after a delay, and a closed
// or undisplayable ad is replaced at once. The handlers are attached before the first
// LoadInterstitial at the end, so the outcome of that load is already covered.
void AdsManger1::InitializeInterstitialAds() {
    MediationSdk* m = mediation();
    if (!m) return;
    m->onInterstitialLoaded.subscribe([this](const std::string&, const MediationAdInfo&) { interstitialRetryAttempt = 0; }, this);
    // The counter goes up before the delay is computed, so the first failure waits 2 seconds and
    // the third in a row waits 8. A successful load resets it to 0, and the next failure starts
    // again at 2 seconds.
    m->onInterstitialLoadFailed.subscribe(
        [this](const std::string&, const MediationError&) {
            ++interstitialRetryAttempt;
            invoke("LoadInterstitial", backOff(interstitialRetryAttempt));
        },
        this);
    m->onInterstitialDisplayFailed.subscribe(
        [this](const std::string&, const MediationError&, const MediationAdInfo&) { LoadInterstitial(); }, this);
    // ShowInterstitial cleared the app-open permission. Giving it back only after 3 seconds keeps
    // a resume event that arrives as the ad closes from leading straight into an app-open ad.
    m->onInterstitialHidden.subscribe(
        [this](const std::string&, const MediationAdInfo&) {
            LoadInterstitial();
            invoke("AllowAppopen", 3.0f);
        },
        this);
    m->onInterstitialRevenuePaid.subscribe(
        [this](const std::string&, const MediationAdInfo& info) { OnAdRevenuePaid(AdType::Interstitial_Ads, info); }, this);
    LoadInterstitial();
}

// Same cycle as for interstitials, with its own retry counter so that failures of one kind do not
// lengthen the waits of the other. The reward itself arrives in a separate event from the closing
// of the ad.
void AdsManger1::InitializeRewardedAds() {
    MediationSdk* m = mediation();
    if (!m) return;
    m->onRewardedAdLoaded.subscribe([this](const std::string&, const MediationAdInfo&) { rewardedRetryAttempt = 0; }, this);
    m->onRewardedAdLoadFailed.subscribe(
        [this](const std::string&, const MediationError&) {
            ++rewardedRetryAttempt;
            invoke("LoadRewardedAd", backOff(rewardedRetryAttempt));
        },
        this);
    m->onRewardedAdDisplayFailed.subscribe(
        [this](const std::string&, const MediationError&, const MediationAdInfo&) { LoadRewardedAd(); }, this);
    m->onRewardedAdDisplayed.subscribe([](const std::string&, const MediationAdInfo&) {}, this);
    m->onRewardedAdClicked.subscribe([](const std::string&, const MediationAdInfo&) {}, this);
    m->onRewardedAdHidden.subscribe(
        [this](const std::string&, const MediationAdInfo&) {
            LoadRewardedAd();
            invoke("AllowAppopen", 3.0f);
        },
        this);
    // The callback is static, so the handler captures nothing. The test covers an empty
    // std::function, which would throw if called. The callback stays stored after it runs, until
    // the next ShowRewardedAd replaces it.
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

// Returns silently when no ad is ready and requests none, since loading is left to the event
// handlers. The permission is cleared before the ad opens, so a pause and resume caused by the ad
// itself finds app-open ads blocked.
void AdsManger1::ShowInterstitial() {
    MediationSdk* m = mediation();
    if (!m || !m->isInterstitialReady(InterstitialAdUnitId)) return;
    canshow_Admob_AppOpenAd = false;
    m->showInterstitial(InterstitialAdUnitId);
}

// The callback is stored before the readiness check, so it replaces the earlier one even when no
// ad is shown. The caller gets no signal in that case: the function just returns.
void AdsManger1::ShowRewardedAd(RewardUserDelegate callback) {
    NotifyReward = std::move(callback);
    MediationSdk* m = mediation();
    if (!m || !m->isRewardedAdReady(RewardedAdUnitId)) return;
    m->showRewardedAd(RewardedAdUnitId);
    canshow_Admob_AppOpenAd = false;
}

void AdsManger1::ShowRewardedAd1() {
    // The reward may arrive after this component has been destroyed, hence the Handle instead of a
    // captured this.
    Handle<AdsManger1> self(this);
    ShowRewardedAd([self] {
        if (AdsManger1* a = self.get()) a->Awe();
    });
}

// Without a Device system the answer is false, so callers treat an unknown network state as
// offline. This reads the reported reachability and sends nothing over the network.
bool AdsManger1::InternetCheck() {
    Device* d = Engine::get().system<Device>();
    return d && d->reachability() != NetworkReachability::NotReachable;
}

void AdsManger1::ShowDebug() {
    if (MediationSdk* m = mediation()) m->showMediationDebugger();
}

// Reached from the zero-delay invoke in awake and again from OnSecondSdkInitialized. A call made
// before the second SDK has started requests nothing and only sets the app-open permission at the
// end.
void AdsManger1::LoadAllAds() {
    if (InternetCheck() && Admob_SDK_Intialized) {
        bf::Log::info("Load All Ads");
        if (Enable_AdaptiveBanner) RequestAdaptiveBanner();
        if (Enable_SmallBanner1) RequestSmallBanner();
        if (Enable_SmallBanner2) RequestSmallBanner2();
        if (Enable_MediumBanner) RequestMediumBanner();
        if (Enable_AppOpen) RequestAppOpen();
    }
    canshow_Admob_AppOpenAd = true;
}

void AdsManger1::AllowAppopen() { canshow_Admob_AppOpenAd = true; }

// ---------------------------------------------------------------- consent

void AdsManger1::RequestConsentInfo() {
    SdkStandIns* sdk = Sdks::All();
    if (!sdk) return;
    ConsentRequestParameters p;
    p.tagForUnderAgeOfConsent = false;
    // Clamped so that the cast stays within the values 0 to 2: a setting of 5 becomes 2, and -3
    // becomes 0.
    p.consentDebugSettings.debugGeography = static_cast<DebugGeography>(std::clamp(ConsentDebugGeography, 0, 2));
    // An empty setting adds no entry, so the request does not carry a blank device id.
    if (!ConsentTestDeviceId.empty()) p.consentDebugSettings.testDeviceHashedIds.push_back(ConsentTestDeviceId);
    Handle<AdsManger1> self(this);
    // Success and failure both end in OnConsentInfoUpdated, success as an empty optional, so the
    // next step is decided in one place.
    sdk->consent().requestConsentInfoUpdate(
        p,
        [self] {
            if (AdsManger1* a = self.get()) a->OnConsentInfoUpdated(std::nullopt);
        },
        [self](const ConsentError& e) {
            if (AdsManger1* a = self.get()) a->OnConsentInfoUpdated(e);
        },
        gameObject()->id());
}

// An error ends the consent sequence here, with a log line. Otherwise a form is loaded only if the
// SDK says one is available.
void AdsManger1::OnConsentInfoUpdated(const std::optional<ConsentError>& error) {
    if (error) {
        bf::Log::error(error->toString());
        return;
    }
    SdkStandIns* sdk = Sdks::All();
    if (sdk && sdk->consent().isConsentFormAvailable()) LoadConsentForm();
}

void AdsManger1::LoadConsentForm() {
    SdkStandIns* sdk = Sdks::All();
    if (!sdk) return;
    Handle<AdsManger1> self(this);
    sdk->consent().loadForm(
        [self](std::optional<ConsentForm> form, std::optional<ConsentError> error) {
            if (AdsManger1* a = self.get()) a->OnLoadConsentForm(std::move(form), std::move(error));
        },
        gameObject()->id());
}

void AdsManger1::LoadForm() { LoadConsentForm(); }

void AdsManger1::OnLoadConsentForm(std::optional<ConsentForm> form, std::optional<ConsentError> error) {
    if (error) {
        bf::Log::error(error->toString());
        return;
    }
    // Kept in a member because the form is shown from there, and stateJson reports from it whether
    // one is loaded. The form is stored even when the status below means it will not be shown.
    if (form) _consentForm = *form;
    SdkStandIns* sdk = Sdks::All();
    // Only the status Required leads to showing the form. This is also what ends the cycle with
    // OnShowForm, which loads a form again after each showing.
    if (!sdk || sdk->consent().consentStatus() != ConsentStatus::Required) return;
    Handle<AdsManger1> self(this);
    _consentForm.show(
        [self](std::optional<ConsentError> e) {
            if (AdsManger1* a = self.get()) a->OnShowForm(e);
        },
        gameObject()->id());
}

void AdsManger1::OnShowForm(const std::optional<ConsentError>& error) {
    if (error) {
        bf::Log::error(error->toString());
        return;
    }
    // Loads the next form as soon as this one closes. OnLoadConsentForm shows it only if consent
    // is still required, so a user who has answered sees nothing more.
    LoadForm();
}

// ---------------------------------------------------------------- second ad SDK start-up

void AdsManger1::Intilize() {
    SdkStandIns* sdk = Sdks::All();
    if (!sdk) return;
    Handle<AdsManger1> self(this);
    // Start-up finishes through a callback, so the result goes through a Handle in case the
    // component is destroyed first. Calling this again is how checkIntilize retries.
    sdk->secondAds().initialize(
        [self](const SecondAdInitStatus& status) {
            if (AdsManger1* a = self.get()) a->OnSecondSdkInitialized(status);
        },
        gameObject()->id());
}

void AdsManger1::Intilize1() { Intilize(); }

void AdsManger1::OnSecondSdkInitialized(const SecondAdInitStatus& status) {
    // Only a start that completed while online, and that the SDK reports as ready, counts; a
    // failed start is retried by checkIntilize like an offline one.
    if (!InternetCheck()) return;
    if (!status.ready) {
        bf::Log::warning("Second ad SDK start failed; retrying outside the start menu");
        return;
    }
    // Must be set before LoadAllAds, which tests it and would otherwise request nothing.
    Admob_SDK_Intialized = true;
    LoadAllAds();
}

// In scene 0 this returns before doing anything, so there it neither retries nor stops the
// repeating call. In other scenes it starts the SDK again until the flag is set, and the first
// check that finds it set cancels the repetition.
void AdsManger1::checkIntilize() {
    if (Engine::get().activeSceneIndex() == 0) return;
    if (Admob_SDK_Intialized) {
        bf::Log::info("SDK_Intialized with Ads");
        cancelInvoke("checkIntilize");
        return;
    }
    bf::Log::info("Intilize Call ");
    Intilize1();
}

// ---------------------------------------------------------------- banners

void AdsManger1::RequestAdaptiveBanner() {
    SdkStandIns* sdk = Sdks::All();
    if (!sdk) return;
    // Assigns a new view to the slot on each call. Until the first call the field holds a default
    // BannerView, which is why showBanner and hideBanner test valid().
    AdaptiveBanner = sdk->secondAds().createBanner(BannerId, BannerSize::anchoredAdaptiveFullWidth(),
                                                   static_cast<int>(AdPosition::Bottom));
    AdaptiveBanner.loadAd(AdRequest{});
    // Hidden straight after the load request, so the banner stays out of sight until
    // ShowAdaptiveBanner is called. The other three slots do the same.
    AdaptiveBanner.hide();
    if (Debug_On) bf::Log::info("--> Request Adaptive Banner");
}

void AdsManger1::RequestSmallBanner() {
    SdkStandIns* sdk = Sdks::All();
    if (!sdk) return;
    // Uses BannerId2 and starts at the top. The position is only a starting value, as showBanner
    // sets the one its caller passes.
    SmallBanner1 = sdk->secondAds().createBanner(BannerId2, BannerSize::banner(), static_cast<int>(AdPosition::Top));
    SmallBanner1.loadAd(AdRequest{});
    SmallBanner1.hide();
    if (Debug_On) bf::Log::info("--> Request Small Banner");
}

void AdsManger1::RequestSmallBanner2() {
    SdkStandIns* sdk = Sdks::All();
    if (!sdk) return;
    // Uses BannerId3, so the numbers differ by one: SmallBanner2 goes with BannerId3, and
    // SmallBanner1 with BannerId2.
    SmallBanner2 =
        sdk->secondAds().createBanner(BannerId3, BannerSize::banner(), static_cast<int>(AdPosition::BottomRight));
    SmallBanner2.loadAd(AdRequest{});
    SmallBanner2.hide();
    if (Debug_On) bf::Log::info("--> Request Small Banner");
}

void AdsManger1::RequestMediumBanner() {
    SdkStandIns* sdk = Sdks::All();
    if (!sdk) return;
    MediumBanner = sdk->secondAds().createBanner(MediumBannerId, BannerSize::mediumRectangle(),
                                                 static_cast<int>(AdPosition::BottomLeft));
    MediumBanner.loadAd(AdRequest{});
    MediumBanner.hide();
    if (Debug_On) bf::Log::info("--> Request Medium Banner");
}

// Does nothing to the banner when offline or when the slot was never requested. The debug line is
// written either way, so seeing it in the log does not prove that the banner appeared.
void AdsManger1::showBanner(BannerView& view, int position, const char* debugLine) {
    if (InternetCheck() && view.valid()) {
        view.show();
        view.setPosition(position);
    }
    if (Debug_On) bf::Log::info(debugLine);
}

// Tests the start-up flag instead of the network, so a visible banner can still be removed after
// the connection drops. As in showBanner, the debug line appears even if nothing was hidden.
void AdsManger1::hideBanner(BannerView& view, const char* debugLine) {
    if (Admob_SDK_Intialized && view.valid()) view.hide();
    if (Debug_On) bf::Log::info(debugLine);
}

void AdsManger1::ShowAdaptiveBanner(int position) { showBanner(AdaptiveBanner, position, "--> Show Adaptive Banner"); }
void AdsManger1::ShowSmallBanner1(int position) { showBanner(SmallBanner1, position, "--> Show Small Banner 1"); }
void AdsManger1::ShowSmallBanner2(int position) { showBanner(SmallBanner2, position, "--> Show Small Banner 2"); }
void AdsManger1::ShowMediumBanner(int position) { showBanner(MediumBanner, position, "--> Show Medium Banner"); }
void AdsManger1::HideAdaptiveBanner() { hideBanner(AdaptiveBanner, "--> Hide Adaptive Banner"); }
void AdsManger1::HideSmallBanner1() { hideBanner(SmallBanner1, "--> Hide Small Banner 1"); }
void AdsManger1::HideSmallBanner2() { hideBanner(SmallBanner2, "--> Hide Small Banner 2"); }
void AdsManger1::HideMediumBanner() { hideBanner(MediumBanner, "--> Hide Medium Banner"); }

// Goes by the Enable flags, the same ones LoadAllAds uses to decide which slots to request.
// Turning a flag off while its banner is visible leaves that banner out of this call.
void AdsManger1::Hide_Admob_AllBanners() {
    if (!Admob_SDK_Intialized) return;
    if (Enable_AdaptiveBanner) HideAdaptiveBanner();
    if (Enable_SmallBanner1) HideSmallBanner1();
    if (Enable_SmallBanner2) HideSmallBanner2();
    if (Enable_MediumBanner) HideMediumBanner();
}

// Adds a listener only when online and after the second SDK has started; otherwise the call has no
// effect and must be repeated later. The flag is set when a load event arrives after subscribing,
// not by a check of the current state.
void AdsManger1::attachReadyListener(BannerView& view, bool& flag) {
    if (!InternetCheck() || !Admob_SDK_Intialized) return;
    BannerView v = view;
    Handle<AdsManger1> self(this);
    // The listener outlives this call, so it cannot keep the bool reference, which would dangle
    // once the component is destroyed. The address of the flag is turned into a member pointer,
    // applied later through the Handle. Any flag other than the first two maps to
    // SmallBanner2Loaded, so a further flag needs its own branch.
    bool AdsManger1::*member = &flag == &AdaptiveBannerLoaded ? &AdsManger1::AdaptiveBannerLoaded
                               : &flag == &SmallBanner1Loaded ? &AdsManger1::SmallBanner1Loaded
                                                              : &AdsManger1::SmallBanner2Loaded;
    view.adLoaded().subscribe(
        [self, v, member] {
            AdsManger1* a = self.get();
            if (!a) return;
            bf::Log::info("Banner view loaded an ad with response : " + v.responseInfo());
            a->*member = true;
        },
        gameObject()->id());
}

void AdsManger1::IsSmallAdaptiveBannerReady() { attachReadyListener(AdaptiveBanner, AdaptiveBannerLoaded); }
void AdsManger1::IsSmallBanner1Ready() { attachReadyListener(SmallBanner1, SmallBanner1Loaded); }
void AdsManger1::IsSmallBanner2Ready() { attachReadyListener(SmallBanner2, SmallBanner2Loaded); }

// ---------------------------------------------------------------- app-open

namespace {
// Gives both the expiry time and the time it is compared with, so the two come from the same
// clock. Without a Device it returns a default DateTime.
DateTime localNow() {
    Device* d = Engine::get().system<Device>();
    return d ? d->now() : DateTime();
}
}  // namespace

void AdsManger1::RequestAppOpen() {
    SdkStandIns* sdk = Sdks::All();
    if (!sdk) return;
    bf::Log::info("Loading app open ad.");
    Handle<AdsManger1> self(this);
    sdk->secondAds().loadAppOpenAd(
        AdOpenId, AdRequest{},
        [self](std::optional<AppOpenAd> ad, std::optional<AdLoadError> error) {
            if (AdsManger1* a = self.get()) a->OnAppOpenLoaded(std::move(ad), std::move(error));
        },
        gameObject()->id());
}

void AdsManger1::OnAppOpenLoaded(std::optional<AppOpenAd> ad, std::optional<AdLoadError> error) {
    if (error) {
        bf::Log::error("App open ad failed to load an ad with error : " + error->toString());
        return;
    }
    // Covers a callback that brings neither an ad nor an error; the code below dereferences the
    // optional.
    if (!ad) {
        bf::Log::error("Unexpected error: App open ad load event fired with  null ad and null error.");
        return;
    }
    bf::Log::info("App open ad loaded with response : " + ad->responseInfo());
    _appOpenAd = *ad;
    // Counted from the moment of loading, not of the request. With the default TIMEOUT of 4 hours,
    // an ad loaded at 10:00 expires at 14:00.
    _expireTime = localNow() + TIMEOUT;
    Handle<AdsManger1> self(this);
    const ObjectId owner = gameObject()->id();
    _appOpenAd.onAdPaid().subscribe(
        [self](const AdValue& value) {
            AdsManger1* a = self.get();
            if (!a) return;
            // Logs the raw amount in millionths of the currency unit, so 5000 stands for 0.005.
            bf::Log::info(Format::of("App open ad paid {0} {1}.", static_cast<int64_t>(value.valueMicros),
                                     value.currencyCode));
            a->ReportRevenue_Admob_SE(a->MainAdOpenId, std::string(), value, AdType::AppOpen_Ads);
        },
        owner);
    _appOpenAd.onAdImpressionRecorded().subscribe([] { bf::Log::info("App open ad recorded an impression."); }, owner);
    _appOpenAd.onAdClicked().subscribe([] { bf::Log::info("App open ad was clicked."); }, owner);
    _appOpenAd.onAdFullScreenContentOpened().subscribe(
        [] { bf::Log::info("App open ad full screen content opened."); }, owner);
    // The next ad is requested at once, but the permission to show it returns only after 1 second,
    // so the resume that comes with closing this ad does not open another.
    _appOpenAd.onAdFullScreenContentClosed().subscribe(
        [self] {
            AdsManger1* a = self.get();
            if (!a) return;
            bf::Log::info("App open ad full screen content closed.");
            a->invoke("AllowAppopen", 1.0f);
            a->RequestAppOpen();
        },
        owner);
    // An ad that failed to open is not tried again; a new one is requested to replace it.
    _appOpenAd.onAdFullScreenContentFailed().subscribe(
        [self](const AdLoadError& e) {
            AdsManger1* a = self.get();
            if (!a) return;
            bf::Log::error("App open ad failed to open full screen content with error : " + e.toString());
            a->RequestAppOpen();
        },
        owner);
    // The first ad to load is shown immediately, without waiting for a return from the background.
    // The flag is cleared before showing, so ads loaded later, including the one requested when
    // this one closes, wait for Show_Both_AppOpen to be called.
    if (isFirstTimeOpened) {
        isFirstTimeOpened = false;
        Show_Both_AppOpen();
    }
}

// All three conditions must hold: an ad is stored, the SDK says it can still be shown, and the
// time is strictly before the expiry. At exactly the expiry time the ad counts as expired.
bool AdsManger1::IsAppOpenAdAvailable() {
    return _appOpenAd.valid() && _appOpenAd.canShowAd() && localNow() < _expireTime;
}

// Without a usable ad this only starts a load. Apart from the very first load, the new ad is not
// shown on arrival but waits for the next call.
void AdsManger1::Show_Both_AppOpen() {
    if (!InternetCheck()) return;
    if (IsAppOpenAdAvailable()) {
        bf::Log::info("Showing app open ad.");
        _appOpenAd.show();
        return;
    }
    RequestAppOpen();
}

// Acts only on a resume in scene 0, online, with app-open ads enabled and permitted. The
// permission is used up before showing, so another resume while the ad is open does not try to
// show a second one.
void AdsManger1::onApplicationPause(bool paused) {
    if (Engine::get().activeSceneIndex() != 0) return;
    if (!InternetCheck()) return;
    if (paused) return;
    if (!Enable_AppOpen) return;
    if (!canshow_Admob_AppOpenAd) return;
    canshow_Admob_AppOpenAd = false;
    Show_Both_AppOpen();
}

// ---------------------------------------------------------------- revenue

void AdsManger1::OnAdRevenuePaid(AdType type, const MediationAdInfo& info) {
    // Sent to attribution whatever the network state, unlike the analytics event below.
    ReportRevenue_Applovin_SE(info, type);
    // Any type other than rewarded is labelled Interstitial in the analytics event. That fits the
    // two callers, which pass only these two types; a third would need its own label.
    const bool rewarded = type == AdType::Rewarded_Video_Ads;
    SdkStandIns* sdk = Sdks::All();
    // Analytics events are dropped while the device is offline.
    if (sdk && InternetCheck())
        sdk->analytics().logAdImpression("AppLovin", info.networkName, info.adUnitIdentifier,
                                         rewarded ? "Rewarded" : "Interstitial",
                                         info.revenue, "USD");
    if (rewarded)
        bf::Log::info(Format::of("[AdRevenue] Rewarded revenue logged: ${0} from {1}", info.revenue, info.networkName));
}

// The ad kind is reported as its number, 4 for an interstitial and 1 for a rewarded ad.
// Renumbering AdType would therefore change the reported data.
void AdsManger1::ReportRevenue_Applovin_SE(const MediationAdInfo& maxad, AdType format) {
    if (SdkStandIns* sdk = Sdks::All())
        sdk->attribution().trackAdImpression(AdRevenueReport::mediation(maxad, static_cast<int>(format)));
}

// The second parameter is ignored; the app-open handler passes an empty string for it. That
// handler's kind, AppOpen_Ads, is reported as 3.
void AdsManger1::ReportRevenue_Admob_SE(const std::string& adString, const std::string& /*info*/,
                                        const AdValue& adValue, AdType format) {
    if (SdkStandIns* sdk = Sdks::All())
        sdk->attribution().trackAdImpression(AdRevenueReport::secondSdk(adString, adValue, static_cast<int>(format)));
}

// ---------------------------------------------------------------- state

void AdsManger1::onDestroy() {
    // Uses this object's own id, so a duplicate manager being destroyed does not pass the id that
    // the live one registered under.
    Sdks::ClearGameState(gameObject()->id());
}

nlohmann::json AdsManger1::stateJson() const {
    using nlohmann::json;
    // A slot never requested has no valid view and gets a null position, which sets it apart from
    // a real position code of 0.
    auto banner = [](const BannerView& v, bool enabled) {
        json b;
        b["enabled"] = enabled;
        b["requested"] = v.valid();
        b["loaded"] = v.loaded();
        b["shown"] = v.visible();
        b["position"] = v.valid() ? json(v.position()) : json(nullptr);
        return b;
    };
    json out;
    out["Max_SDK_Intialized"] = Max_SDK_Intialized;
    out["Admob_SDK_Intialized"] = Admob_SDK_Intialized;
    out["canshow_Admob_AppOpenAd"] = canshow_Admob_AppOpenAd;
    // Whether a return from the background to the start menu would show an app-open ad now.
    out["appOpenAllowed"] = Enable_AppOpen && canshow_Admob_AppOpenAd;
    out["isFirstTimeOpened"] = isFirstTimeOpened;
    out["interstitialRetryAttempt"] = interstitialRetryAttempt;
    out["rewardedRetryAttempt"] = rewardedRetryAttempt;
    out["banners"] = {{"adaptive", banner(AdaptiveBanner, Enable_AdaptiveBanner)},
                      {"small1", banner(SmallBanner1, Enable_SmallBanner1)},
                      {"small2", banner(SmallBanner2, Enable_SmallBanner2)},
                      {"medium", banner(MediumBanner, Enable_MediumBanner)}};
    json ao;
    ao["loaded"] = _appOpenAd.valid();
    // Null while no ad is stored, as the expiry time means nothing until OnAppOpenLoaded has set
    // it. An expired ad still shows its old time here.
    ao["expireTime"] = _appOpenAd.valid() ? json(_expireTime.toString()) : json(nullptr);
    ao["enabled"] = Enable_AppOpen;
    out["appOpen"] = ao;
    out["consentFormLoaded"] = _consentForm.valid();
    return out;
}

}  // namespace bf
