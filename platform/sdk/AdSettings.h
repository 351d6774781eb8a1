#pragma once
#include <string>
#include <string_view>

namespace bf {

/// What the simulated viewer does with a full-screen ad in headless runs (in the window the
/// player decides with the close button).
enum class AdViewer {
    /// Watches to the end (a rewarded ad pays out), then the ad closes.
    Watch,
    /// Closes the ad early, after AdSettings::closeAfter seconds (a rewarded ad pays nothing).
    Close,
    /// Clicks the ad half-way, then watches to the end.
    Click,
};

/// How the ad stand-ins behave while the device reports no network.
enum class AdOfflineMode {
    /// No fill: loads fail and nothing reports ready while offline.
    NoFill,
    /// The network state is ignored.
    Ignore,
};

/// The region the consent stand-in believes the player is in.
enum class ConsentRegion {
    /// As the request's debug geography says (outside the consent region when it sets none).
    Debug,
    /// Inside the consent region: consent is required until obtained.
    Eea,
    /// Outside it: consent is not required.
    Other,
};

/// What the simulated player does with the consent form in headless runs.
enum class ConsentChoice {
    /// Gives an answer: the status becomes obtained.
    Accept,
    /// Closes the form without an answer: the status stays required.
    Dismiss,
};

/// Which consent step the consent stand-in makes fail (to test error paths).
enum class ConsentFailure { None, Update, Load, Show };

/// The settings of the simulated ad, consent and attribution services; set from the harness
/// option --ads KEY=VALUE,... (see parseAdSettings for the keys). Times are seconds of real
/// (unscaled) run time; probabilities are in [0, 1].
struct AdSettings {
    // ---- mediation SDK (interstitial and rewarded) ----
    /// fill: chance that a load that did not fail gets an ad.
    double fill = 1.0;
    /// latency: seconds from a load request to its result.
    double loadLatency = 0.5;
    /// load_fail: chance that a load fails outright (a network error rather than no fill).
    double loadFailure = 0.0;
    /// display_fail: chance that showing a ready ad fails.
    double displayFailure = 0.0;
    /// init_latency: seconds from starting an SDK to its initialisation-finished result.
    double initLatency = 0.25;
    /// inter_revenue: revenue per interstitial impression, in currency units.
    double interstitialRevenue = 0.0025;
    /// rewarded_revenue: revenue per rewarded impression.
    double rewardedRevenue = 0.01;
    /// network: the ad network name reported with impressions.
    std::string network = "SimNetwork";
    /// viewer: watch, close or click.
    AdViewer viewer = AdViewer::Watch;
    /// close_after: seconds after which the "close" viewer closes an ad.
    double closeAfter = 1.0;
    /// inter_duration: how long an interstitial plays.
    double interstitialSeconds = 3.0;
    /// rewarded_duration: how long a rewarded ad plays before it pays out.
    double rewardedSeconds = 5.0;
    /// offline: nofill or ignore.
    AdOfflineMode offline = AdOfflineMode::NoFill;
    /// reward_label, reward_amount: the reward a rewarded ad reports.
    std::string rewardLabel = "coins";
    int rewardAmount = 1;

    // ---- second ad SDK (banners and app-open) ----
    /// banner_fill: chance that a banner load gets an ad.
    double bannerFill = 1.0;
    /// appopen_fill: chance that an app-open load gets an ad (else an error).
    double appOpenFill = 1.0;
    /// appopen_empty: chance that an app-open load ends with neither an ad nor an error.
    double appOpenEmpty = 0.0;
    /// appopen_revenue: revenue per app-open impression, in currency units.
    double appOpenRevenue = 0.002;
    /// banner_revenue: revenue per banner impression, in currency units.
    double bannerRevenue = 0.0005;
    /// currency: the currency code of paid values (empty: none reported).
    std::string currency = "USD";
    /// appopen_duration: how long an app-open ad stays up in headless runs.
    double appOpenSeconds = 3.0;
    /// ads2_init_fail: how many starts of the second ad SDK fail (report not ready) before one
    /// succeeds.
    int secondInitFailures = 0;

    // ---- consent SDK ----
    /// consent_region: debug, eea or other.
    ConsentRegion consentRegion = ConsentRegion::Debug;
    /// consent_choice: accept or dismiss.
    ConsentChoice consentChoice = ConsentChoice::Accept;
    /// consent_error: none, update, load or show.
    ConsentFailure consentFailure = ConsentFailure::None;
    /// consent_duration: how long the headless player takes to answer the form.
    double consentSeconds = 1.0;

    // ---- attribution SDK ----
    /// attribution_code: the code the attribution result reports (0: success).
    int attributionCode = 0;
    /// attribution_latency: seconds from initialisation to the attribution result.
    double attributionLatency = 1.0;
};

/// Applies "KEY=VALUE,KEY=VALUE" onto settings. Keys: fill, latency, load_fail, display_fail,
/// init_latency, inter_revenue, rewarded_revenue, network, viewer (watch|close|click),
/// close_after, inter_duration, rewarded_duration, offline (nofill|ignore), reward_label,
/// reward_amount, banner_fill, appopen_fill, appopen_empty, appopen_revenue, banner_revenue,
/// currency, appopen_duration, ads2_init_fail, consent_region (debug|eea|other), consent_choice
/// (accept|dismiss), consent_error (none|update|load|show), consent_duration, attribution_code,
/// attribution_latency. On a bad key or value returns false with a message naming it, and
/// leaves settings unchanged. Empty text changes nothing.
bool parseAdSettings(std::string_view text, AdSettings& settings, std::string& error);

/// One line per key with its meaning and default, for --help.
std::string adSettingsHelp();

}  // namespace bf
