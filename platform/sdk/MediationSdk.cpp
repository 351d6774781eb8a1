/*
 * Simulates interstitial and rewarded ads, with one slot per format and ad unit and one ad on
 * screen at a time. A load settles its outcome by random draws, and finishLoad fills the slot or
 * records the error after the latency. Showing takes the ad out of its slot into showing_ and
 * queues the display, click and end steps, which update delivers. Those that act on the ad on
 * screen first compare its show number with showing_, so they do nothing once it has gone. Each
 * event is journalled before its handlers run.
 */
#include "platform/sdk/MediationSdk.h"

#include <utility>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace bf {

namespace {
using nlohmann::json;

const char* kindName(AdFormat f) { return f == AdFormat::Interstitial ? "Interstitial" : "Rewarded"; }
// Event names in the journal: "interstitialLoaded", "rewardedAdLoaded", ...
std::string eventName(AdFormat f, const char* what) {
    return std::string(f == AdFormat::Interstitial ? "interstitial" : "rewardedAd") + what;
}
// Trailing empty arguments are left out, but an empty placement is kept when custom data follows,
// so the data stays in third place: unit "u" with data "d" gives ["u", "", "d"].
json showArgs(const std::string& unit, const std::string& placement, const std::string& customData) {
    json a = json::array({unit});
    if (!placement.empty() || !customData.empty()) a.push_back(placement);
    if (!customData.empty()) a.push_back(customData);
    return a;
}
}  // namespace

MediationSdk::MediationSdk(uint64_t seed, AdSettings settings) : settings_(std::move(settings)), random_(seed, 1) {}

void MediationSdk::update(double realTime) {
    // Has to precede delivery: handlers may load or show ads, and those calls compute their due
    // times from now_.
    now_ = realTime;
    queue_.deliver(realTime);
}

bool MediationSdk::offline() const {
    if (settings_.offline == AdOfflineMode::Ignore) return false;
    Engine* engine = Engine::current();
    Device* device = engine ? engine->system<Device>() : nullptr;
    return device && device->reachability() == NetworkReachability::NotReachable;
}

void MediationSdk::verbose(const std::string& text) const {
    if (verbose_) Log::info("[ads] verbose: " + text);
}

// ---------------------------------------------------------------- SDK

void MediationSdk::setVerboseLogging(bool enabled) {
    journal_.call("setVerboseLogging", json::array({enabled}));
    verbose_ = enabled;
}

bool MediationSdk::isVerboseLoggingEnabled() {
    journal_.call("isVerboseLoggingEnabled", json::array(), verbose_);
    return verbose_;
}

void MediationSdk::setSdkKey(const std::string& key) {
    journal_.call("setSdkKey", json::array({key}));
    sdkKey_ = key;
}

// Two flags track the start. initStarted_ turns away a second call during the latency, while
// initialized_ becomes true at delivery, so a load made in between fails with NotInitialized.
void MediationSdk::initializeSdk() {
    if (initStarted_) {
        journal_.call("initializeSdk", json::array(), "ignored: already started");
        return;
    }
    journal_.call("initializeSdk");
    initStarted_ = true;
    queue_.post(now_ + settings_.initLatency, [this] {
        // Set before the event is raised, so a handler can start loading ads straight away.
        initialized_ = true;
        MediationConfiguration config;
        journal_.event("sdkInitialized", json::array({config.countryCode}));
        onSdkInitialized.raise(config);
    });
}

// ---------------------------------------------------------------- loading

MediationSdk::Slot& MediationSdk::slot(AdFormat format, const std::string& adUnit) { return slotMap(format)[adUnit]; }

void MediationSdk::loadInterstitial(const std::string& adUnit) { load(AdFormat::Interstitial, adUnit); }
void MediationSdk::loadRewardedAd(const std::string& adUnit) { load(AdFormat::Rewarded, adUnit); }
bool MediationSdk::isInterstitialReady(const std::string& adUnit) { return isReady(AdFormat::Interstitial, adUnit); }
bool MediationSdk::isRewardedAdReady(const std::string& adUnit) { return isReady(AdFormat::Rewarded, adUnit); }

void MediationSdk::showInterstitial(const std::string& adUnit, const std::string& placement,
                                    const std::string& customData) {
    show(AdFormat::Interstitial, adUnit, placement, customData);
}

void MediationSdk::showRewardedAd(const std::string& adUnit, const std::string& placement,
                                  const std::string& customData) {
    show(AdFormat::Rewarded, adUnit, placement, customData);
}

void MediationSdk::load(AdFormat format, const std::string& adUnit) {
    const char* name = format == AdFormat::Interstitial ? "loadInterstitial" : "loadRewardedAd";
    // The first load of a unit creates its slot, so the unit is listed by slots() even if the load
    // fails.
    Slot& s = slot(format, adUnit);
    if (s.loading) {
        journal_.call(name, json::array({adUnit}), "ignored: already loading");
        return;
    }
    if (s.ready) {
        journal_.call(name, json::array({adUnit}), "ignored: an ad is ready");
        return;
    }
    journal_.call(name, json::array({adUnit}));
    s.loading = true;
    ++s.loads;
    // Both draws are made for every load, so the sequence does not depend on the outcome.
    const double failDraw = random_.value();
    const double fillDraw = random_.value();
    // The first check that applies names the error. With loadFailure 0.1 and fill 0.8, online and
    // initialised, draws of 0.05 and 0.5 give NetworkError, 0.3 and 0.9 give NoFill, and 0.3 and
    // 0.5 give an ad.
    std::optional<MediationError> error;
    if (!initialized_) error = MediationError{MediationErrorCode::NotInitialized, "The SDK is not initialised yet"};
    else if (offline()) error = MediationError{MediationErrorCode::NoNetwork, "No network connection"};
    else if (failDraw < settings_.loadFailure) error = MediationError{MediationErrorCode::NetworkError, "Network error"};
    else if (!(fillDraw < settings_.fill)) error = MediationError{MediationErrorCode::NoFill, "No fill"};
    verbose(std::string(name) + "(" + adUnit + "): failure draw " + std::to_string(failDraw) + ", fill draw " +
            std::to_string(fillDraw) + (error ? " -> " + error->message : " -> filled"));
    // The closure holds its own copy of the ad unit, since the caller's string may be gone by
    // delivery, and finishLoad looks the slot up again by that name.
    queue_.post(now_ + settings_.loadLatency, [this, format, adUnit, error] { finishLoad(format, adUnit, error); });
}

void MediationSdk::finishLoad(AdFormat format, const std::string& adUnit, std::optional<MediationError> error) {
    Slot& s = slot(format, adUnit);
    // Cleared before any event is raised, because load ignores a slot that is still loading and a
    // failure handler may want to retry at once.
    s.loading = false;
    // An ad drawn as filled is still lost if the connection dropped during the latency. The
    // reverse does not hold: an error settled at the call stays even if the connection has
    // returned.
    if (!error && offline()) error = MediationError{MediationErrorCode::NoNetwork, "No network connection"};
    if (error) {
        ++s.failures;
        s.lastError = std::to_string(static_cast<int>(error->code)) + " " + error->message;
        raiseLoadFailed(format, adUnit, *error);
        return;
    }
    ++s.fills;
    // Set ahead of the loaded event, so its handler can show the ad immediately.
    s.ready = true;
    // Starting from a fresh record keeps values of the slot's previous ad out of the new one.
    s.ad = MediationAdInfo{};
    s.ad.adUnitIdentifier = adUnit;
    s.ad.adFormat = adFormatName(format);
    s.ad.networkName = settings_.network;
    s.ad.revenue = format == AdFormat::Interstitial ? settings_.interstitialRevenue : settings_.rewardedRevenue;
    s.ad.creativeIdentifier = "sim-creative-" + std::to_string(nextCreative_++);
    raiseLoaded(format, adUnit, s.ad);
}

// Uses find, so asking about an unknown unit creates no slot. While offline a loaded ad counts as
// not ready but stays in its slot, and it is ready again once the connection returns.
bool MediationSdk::isReady(AdFormat format, const std::string& adUnit) {
    auto& map = slotMap(format);
    auto it = map.find(adUnit);
    const bool ready = it != map.end() && it->second.ready && !offline();
    journal_.call(format == AdFormat::Interstitial ? "isInterstitialReady" : "isRewardedAdReady",
                  json::array({adUnit}), ready);
    return ready;
}

// ---------------------------------------------------------------- showing

void MediationSdk::show(AdFormat format, const std::string& adUnit, const std::string& placement,
                        const std::string& customData) {
    // Journalled before the checks, so a refused show leaves its call in the journal as well.
    journal_.call(format == AdFormat::Interstitial ? "showInterstitial" : "showRewardedAd",
                  showArgs(adUnit, placement, customData));
    auto& map = slotMap(format);
    auto it = map.find(adUnit);
    const bool ready = it != map.end() && it->second.ready && !offline();
    MediationAdInfo info;
    // Tests the slot's own flag rather than the local one, so a loaded ad that is refused for
    // being offline still reports its own details. Without a loaded ad the info is put together
    // from the request and the settings.
    if (it != map.end() && it->second.ready) {
        info = it->second.ad;
    } else {
        info.adUnitIdentifier = adUnit;
        info.adFormat = adFormatName(format);
        info.networkName = settings_.network;
    }
    info.placement = placement;
    // Both refusals come before the ad is taken, so a loaded ad stays in its slot for a later try.
    // An ad that was closed but not yet hidden still counts as showing here.
    if (showing_) {
        failDisplay(format, adUnit,
                    {MediationErrorCode::FullscreenAdAlreadyShowing, "Another full-screen ad is already showing"}, info);
        return;
    }
    if (!ready) {
        failDisplay(format, adUnit, {MediationErrorCode::AdNotReady, "No ad is ready for this ad unit"}, info);
        return;
    }
    // The iterator is valid at this point, because ready can be true only if the unit was found.
    Slot& s = it->second;
    // The ad is used up from here on, even if the display draw fails. It also frees the slot, so
    // the unit's next ad can be loaded while this one plays.
    s.ready = false;
    ++s.shows;
    // Drawn only for shows that got this far; refused ones do not advance the random sequence.
    const double displayDraw = random_.value();
    verbose("show(" + adUnit + "): display draw " + std::to_string(displayDraw));
    if (displayDraw < settings_.displayFailure) {
        failDisplay(format, adUnit, {MediationErrorCode::DisplayFailed, "The ad failed to display"}, info);
        return;
    }
    s.showing = true;
    Showing sh;
    // The same ad unit can be shown many times, so the queued steps recognise their show by this
    // number and not by the unit.
    sh.id = nextShowId_++;
    sh.format = format;
    sh.adUnit = adUnit;
    sh.info = info;
    sh.startedAt = now_;
    sh.duration = format == AdFormat::Interstitial ? settings_.interstitialSeconds : settings_.rewardedSeconds;
    showing_ = sh;
    const uint64_t id = sh.id;

    // Due at once but still queued, so handlers run from update and not inside the call. Revenue
    // follows display in the same step, which fixes their order.
    queue_.post(now_, [this, format, adUnit, info] {
        raiseInfo(format, "Displayed", adUnit, info);
        raiseInfo(format, "RevenuePaid", adUnit, info);
    });
    const double end = now_ + sh.duration;
    // With closeAfter 5 and a duration of 30 the ad is hidden after 5 seconds, and the early
    // return leaves the end step unposted, so a rewarded ad pays nothing. With closeAfter 30 and a
    // duration of 15 the test fails and the ad plays to its end.
    if (!interactive_ && settings_.viewer == AdViewer::Close && settings_.closeAfter < sh.duration) {
        queue_.post(now_ + settings_.closeAfter, [this, id] {
            if (!showing_ || showing_->id != id || showing_->closed) return;
            showing_->closed = true;
            hide(id);
        });
        return;
    }
    if (!interactive_ && settings_.viewer == AdViewer::Click) {
        // The click comes halfway, at 15 seconds of a 30-second ad, and the ad still plays on to
        // its end step.
        queue_.post(now_ + sh.duration / 2, [this, id] {
            if (showing_ && showing_->id == id && !showing_->closed)
                raiseInfo(showing_->format, "Clicked", showing_->adUnit, showing_->info);
        });
    }
    queue_.post(end, [this, id] { playedOut(id); });
}

// The slot's last error is recorded at once, while the event waits for the queue. A unit that was
// never loaded has no slot, and none is created for it.
void MediationSdk::failDisplay(AdFormat format, const std::string& adUnit, MediationError error, MediationAdInfo info) {
    auto& map = slotMap(format);
    auto it = map.find(adUnit);
    if (it != map.end()) it->second.lastError = std::to_string(static_cast<int>(error.code)) + " " + error.message;
    queue_.post(now_, [this, format, adUnit, error, info] { raiseDisplayFailed(format, adUnit, error, info); });
}

void MediationSdk::playedOut(uint64_t id) {
    // An ad closed by the player stays in showing_ until its queued hide runs; testing closed
    // keeps it from paying a reward in that gap.
    if (!showing_ || showing_->id != id || showing_->closed) return;
    if (showing_->format == AdFormat::Rewarded && !showing_->rewardEarned) {
        showing_->rewardEarned = true;
        const MediationReward reward{settings_.rewardLabel, settings_.rewardAmount};
        // Copied out so that the arguments of the event do not depend on showing_ while handlers
        // run.
        const std::string unit = showing_->adUnit;
        const MediationAdInfo info = showing_->info;
        journal_.event("rewardedAdReceivedReward", json::array({unit, reward.label, reward.amount}));
        onRewardedAdReceivedReward.raise(unit, reward, info);
    }
    // In the window the ad stays up until the player closes it.
    if (!interactive_) {
        // Reward handlers have run since the first check, so the show number is compared again
        // before the ad is marked.
        if (showing_ && showing_->id == id) showing_->closed = true;
        hide(id);
    }
}

void MediationSdk::hide(uint64_t id) {
    if (!showing_ || showing_->id != id) return;
    // The ad is copied and showing_ emptied before the event is raised, so a Hidden handler can
    // show the next ad right away instead of being refused.
    const Showing sh = *showing_;
    showing_.reset();
    slot(sh.format, sh.adUnit).showing = false;
    raiseInfo(sh.format, "Hidden", sh.adUnit, sh.info);
}

void MediationSdk::closeAd() {
    journal_.call("closeAd", json::array(), adShowing() ? json(showing_->adUnit) : json("ignored: no ad showing"));
    if (!adShowing()) return;
    // Marked closed at once, but hidden from the queue. Until that step runs showing_ stays set,
    // and a new show is refused.
    showing_->closed = true;
    const uint64_t id = showing_->id;
    queue_.post(now_, [this, id] { hide(id); });
}

void MediationSdk::clickAd() {
    journal_.call("clickAd", json::array(), adShowing() ? json(showing_->adUnit) : json("ignored: no ad showing"));
    if (!adShowing()) return;
    const uint64_t id = showing_->id;
    queue_.post(now_, [this, id] {
        // Unlike the timed click, this one does not test closed, so a click followed by a close
        // before the next update is still reported if it is delivered ahead of the hide.
        if (showing_ && showing_->id == id) raiseInfo(showing_->format, "Clicked", showing_->adUnit, showing_->info);
    });
}

std::optional<FullscreenAdView> MediationSdk::showingAd() const {
    if (!adShowing()) return std::nullopt;
    FullscreenAdView v;
    v.kind = kindName(showing_->format);
    v.adUnit = showing_->adUnit;
    v.network = showing_->info.networkName;
    // Can exceed the duration in the window, where the ad stays up after playing out: 42 seconds
    // into a 30-second ad, secondsLeft gives 0.
    v.elapsed = now_ - showing_->startedAt;
    v.duration = showing_->duration;
    v.rewarded = showing_->format == AdFormat::Rewarded;
    v.rewardEarned = showing_->rewardEarned;
    return v;
}

// ---------------------------------------------------------------- events

void MediationSdk::raiseLoaded(AdFormat f, const std::string& unit, const MediationAdInfo& info) {
    // Written before the handlers run, so journal entries they cause come after the event that led
    // to them.
    journal_.event(eventName(f, "Loaded"), json::array({unit, info.networkName}));
    if (f == AdFormat::Interstitial) onInterstitialLoaded.raise(unit, info);
    else onRewardedAdLoaded.raise(unit, info);
}

void MediationSdk::raiseLoadFailed(AdFormat f, const std::string& unit, const MediationError& e) {
    journal_.event(eventName(f, "LoadFailed"), json::array({unit, static_cast<int>(e.code), e.message}));
    if (f == AdFormat::Interstitial) onInterstitialLoadFailed.raise(unit, e);
    else onRewardedAdLoadFailed.raise(unit, e);
}

void MediationSdk::raiseDisplayFailed(AdFormat f, const std::string& unit, const MediationError& e,
                                      const MediationAdInfo& info) {
    journal_.event(eventName(f, "DisplayFailed"), json::array({unit, static_cast<int>(e.code), e.message}));
    if (f == AdFormat::Interstitial) onInterstitialDisplayFailed.raise(unit, e, info);
    else onRewardedAdDisplayFailed.raise(unit, e, info);
}

// The text both ends the journal name and selects the event, so it has to be Displayed, Clicked,
// Hidden or RevenuePaid; another word would be journalled but reach no handler. RevenuePaid alone
// journals the network, revenue, format and placement as well.
void MediationSdk::raiseInfo(AdFormat f, const char* what, const std::string& unit, const MediationAdInfo& info) {
    const std::string w = what;
    if (w == "RevenuePaid")
        journal_.event(eventName(f, what),
                       json::array({unit, info.networkName, info.revenue, info.adFormat, info.placement}));
    else
        journal_.event(eventName(f, what), json::array({unit}));
    const bool inter = f == AdFormat::Interstitial;
    if (w == "Displayed") (inter ? onInterstitialDisplayed : onRewardedAdDisplayed).raise(unit, info);
    else if (w == "Clicked") (inter ? onInterstitialClicked : onRewardedAdClicked).raise(unit, info);
    else if (w == "Hidden") (inter ? onInterstitialHidden : onRewardedAdHidden).raise(unit, info);
    else if (w == "RevenuePaid") (inter ? onInterstitialRevenuePaid : onRewardedAdRevenuePaid).raise(unit, info);
}

// ---------------------------------------------------------------- debugger

void MediationSdk::showMediationDebugger() {
    journal_.call("showMediationDebugger");
    debuggerShown_ = true;
}

// Closing a debugger that is not open leaves no journal entry.
void MediationSdk::closeMediationDebugger() {
    if (!debuggerShown_) return;
    journal_.call("closeMediationDebugger");
    debuggerShown_ = false;
}

std::vector<MediationSlotView> MediationSdk::slots() const {
    std::vector<MediationSlotView> out;
    // Interstitial units are listed first, then rewarded ones, each group in the order of its map.
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        const auto& map = f == AdFormat::Interstitial ? inter_ : rewarded_;
        for (const auto& [unit, s] : map) {
            MediationSlotView v;
            v.format = f;
            v.adUnit = unit;
            // A slot can be in two states at once, since a new ad may load while the last one
            // plays. The first match wins, so such a slot reads "showing" until the ad is hidden,
            // then "ready" or "loading".
            v.state = s.showing ? "showing" : s.ready ? "ready" : s.loading ? "loading" : "empty";
            v.loads = s.loads;
            v.fills = s.fills;
            v.failures = s.failures;
            v.shows = s.shows;
            v.lastError = s.lastError;
            out.push_back(std::move(v));
        }
    }
    return out;
}

}  // namespace bf
