/*
 * Simulates an ad SDK that serves banners and app-open ads. A load or show call is written to the
 * journal, its outcome is decided at once from the settings, the network state and a private
 * random sequence, and the result is posted to queue_. update() later delivers it, which raises
 * the events, so game callbacks run from there and not inside the call that caused them. Banners
 * and app-open ads share one id counter, and showing_ holds the id of the app-open ad that is up,
 * with 0 for none, so no ad may get id 0.
 */
#include "platform/sdk/SecondAdSdk.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"

namespace bf {

namespace {
using nlohmann::json;
}  // namespace

SecondAdSdk::SecondAdSdk(uint64_t seed, AdSettings settings) : settings_(std::move(settings)), random_(seed, 2) {}

void SecondAdSdk::update(double realTime) {
    // The clock is set before delivery, so a load or show started by a callback is timed from this
    // frame and not the last one.
    now_ = realTime;
    queue_.deliver(realTime);
}

bool SecondAdSdk::offline() const {
    // Ignore keeps the simulation online whatever the device reports; a missing engine or device
    // counts as online too.
    if (settings_.offline == AdOfflineMode::Ignore) return false;
    Engine* engine = Engine::current();
    Device* device = engine ? engine->system<Device>() : nullptr;
    return device && device->reachability() == NetworkReachability::NotReachable;
}

std::string SecondAdSdk::newResponseInfo() {
    // The number is taken when a fill is delivered, so it counts banner and app-open fills
    // together, in order of delivery.
    return "{ \"responseId\": \"sim-" + std::to_string(nextResponse_++) + "\", \"adapter\": \"" + settings_.network +
           "\" }";
}

void SecondAdSdk::setRaiseAdEventsOnMainThread(bool enabled) {
    journal_.call("setRaiseAdEventsOnMainThread", json::array({enabled}));
    mainThreadEvents_ = enabled;
}

void SecondAdSdk::initialize(std::function<void(const SecondAdInitStatus&)> onComplete, ObjectId owner) {
    journal_.call("initialize");
    SdkCallback<SecondAdInitStatus> done(std::move(onComplete), owner);
    // The first secondInitFailures calls fail: with 2, calls one and two fail and the third
    // succeeds. The choice is fixed at the call, so overlapping calls keep their own outcomes.
    const bool fail = initCalls_++ < settings_.secondInitFailures;
    queue_.post(now_ + settings_.initLatency, [this, done, fail] {
        SecondAdInitStatus status;
        if (fail) {
            status.ready = false;
            status.adapters.clear();
        } else {
            initialized_ = true;
        }
        journal_.event("initializationComplete", json::array({status.ready}));
        done(status);
    });
}

nlohmann::json SecondAdSdk::stateJson(int screenWidth) const {
    json banners = json::array();
    for (const auto& [id, b] : banners_) {
        // Destroyed banners remain in the map and have to be left out here.
        if (b->destroyed) continue;
        banners.push_back({{"id", id}, {"adUnit", b->adUnit}, {"size", b->size.name()}, {"position", b->position},
                           {"shown", b->visible}, {"loaded", b->loaded}, {"loading", b->loading},
                           {"onScreen", b->visible && b->loaded}});
    }
    json ads = json::array();
    for (const auto& [id, a] : appOpens_)
        ads.push_back({{"id", id}, {"adUnit", a->adUnit}, {"shown", a->shown}, {"showing", showing_ == id}});
    json out;
    out["initialized"] = initialized_;
    out["initCalls"] = initCalls_;
    out["banners"] = banners;
    out["appOpenAds"] = ads;
    out["appOpenShowing"] = showing_ != 0;
    json drawn = json::array();
    for (const auto& v : visibleBanners(screenWidth)) drawn.push_back({{"adUnit", v.adUnit}, {"position", v.position}});
    out["drawnBanners"] = drawn;
    return out;
}

// ---------------------------------------------------------------- banners

SecondAdSdk::Banner* SecondAdSdk::banner(int id) const {
    auto it = banners_.find(id);
    // A destroyed banner looks the same as an unknown id, so later calls on it are ignored and its
    // pending load ends without an event.
    return it == banners_.end() || it->second->destroyed ? nullptr : it->second.get();
}

BannerView SecondAdSdk::createBanner(const std::string& adUnit, BannerSize size, int position) {
    const int id = nextId_++;
    journal_.call("createBanner", json::array({adUnit, size.name(), position}), id);
    auto b = std::make_unique<Banner>();
    b->adUnit = adUnit;
    b->size = size;
    b->position = position;
    banners_[id] = std::move(b);
    return BannerView(this, id);
}

void SecondAdSdk::bannerLoad(int id, const AdRequest& request) {
    Banner* b = banner(id);
    journal_.call("bannerLoadAd", json::array({id, b ? b->adUnit : "", request.keywords.size()}),
                  b ? json(nullptr) : json("ignored: no such banner"));
    if (!b) return;
    // The number is drawn even when offline, so losing the network does not shift the random
    // sequence for later loads.
    const double fillDraw = random_.value();
    std::optional<AdLoadError> error;
    if (offline()) error = AdLoadError{SecondAdErrorCode::NetworkError, "Network error"};
    else if (!(fillDraw < settings_.bannerFill)) error = AdLoadError{SecondAdErrorCode::NoFill, "No fill"};
    b->loading = true;
    queue_.post(now_ + settings_.loadLatency, [this, id, error] {
        // Looked up again by id, because the banner may have been destroyed while the load was
        // pending.
        Banner* b = banner(id);
        if (!b) return;
        b->loading = false;
        // A failure leaves the loaded flag alone, so a banner that filled earlier stays on screen
        // when a reload fails.
        if (error) {
            journal_.event("bannerAdLoadFailed", json::array({id, b->adUnit, error->code, error->message}));
            b->failedEvent.raise(*error);
            return;
        }
        b->loaded = true;
        b->responseInfo = newResponseInfo();
        journal_.event("bannerAdLoaded", json::array({id, b->adUnit}));
        // Raised last, so handlers already see the banner as loaded and with its response info.
        b->loadedEvent.raise();
    });
}

void SecondAdSdk::bannerShow(int id) {
    Banner* b = banner(id);
    journal_.call("bannerShow", json::array({id}), b ? json(nullptr) : json("ignored: no such banner"));
    // Showing does not depend on loading: a banner shown first appears once its load fills.
    if (b) b->visible = true;
}

void SecondAdSdk::bannerHide(int id) {
    Banner* b = banner(id);
    journal_.call("bannerHide", json::array({id}), b ? json(nullptr) : json("ignored: no such banner"));
    if (b) b->visible = false;
}

void SecondAdSdk::bannerSetPosition(int id, int position) {
    Banner* b = banner(id);
    journal_.call("bannerSetPosition", json::array({id, position}), b ? json(nullptr) : json("ignored: no such banner"));
    if (b) b->position = position;
}

void SecondAdSdk::bannerDestroy(int id) {
    Banner* b = banner(id);
    journal_.call("bannerDestroy", json::array({id}));
    // Only a mark: the record stays allocated, so a handler may destroy the banner whose event is
    // just being raised.
    if (b) b->destroyed = true;
}

std::vector<OverlayBanner> SecondAdSdk::visibleBanners(int screenWidth) const {
    std::vector<OverlayBanner> out;
    for (const auto& [id, b] : banners_) {
        if (b->destroyed || !b->visible || !b->loaded) continue;
        OverlayBanner o;
        o.width = b->size.width;
        o.height = b->size.height;
        if (b->size.kind == BannerSizeKind::AnchoredAdaptive) {
            o.width = 0;
            // The height follows the screen width within 50 to 90 pixels: 480 gives 75, while 1280
            // would give 200 and is held to 90. Width 0 stands for the full screen width, so
            // callers must pass the same screen width for drawing and for hit tests.
            o.height = std::clamp(static_cast<int>(std::lround(screenWidth / 6.4)), 50, 90);
        }
        o.position = b->position;
        o.adUnit = b->adUnit;
        o.network = settings_.network;
        out.push_back(o);
    }
    return out;
}

void SecondAdSdk::clickBanner(const std::string& adUnit) { journal_.call("bannerClicked", json::array({adUnit})); }

// ---------------------------------------------------------------- app-open

SecondAdSdk::AppOpen* SecondAdSdk::appOpen(int id) const {
    auto it = appOpens_.find(id);
    return it == appOpens_.end() ? nullptr : it->second.get();
}

void SecondAdSdk::loadAppOpenAd(const std::string& adUnit, const AdRequest& request,
                                std::function<void(std::optional<AppOpenAd>, std::optional<AdLoadError>)> onLoaded,
                                ObjectId owner) {
    journal_.call("loadAppOpenAd", json::array({adUnit, request.keywords.size()}));
    SdkCallback<std::optional<AppOpenAd>, std::optional<AdLoadError>> done(std::move(onLoaded), owner);
    // Both numbers are drawn up front whatever the outcome, so each load uses up exactly two and
    // later results do not depend on which branch was taken.
    const double emptyDraw = random_.value();
    const double fillDraw = random_.value();
    // Neither is a load that ends with no ad and no error; the callback then gets two empty values
    // and must cope with that. Being offline is tested first, then the empty result, then the fill
    // rate.
    enum class Outcome { Ad, Error, Neither } outcome = Outcome::Ad;
    AdLoadError error;
    if (offline()) {
        outcome = Outcome::Error;
        error = {SecondAdErrorCode::NetworkError, "Network error"};
    } else if (emptyDraw < settings_.appOpenEmpty) {
        outcome = Outcome::Neither;
    } else if (!(fillDraw < settings_.appOpenFill)) {
        outcome = Outcome::Error;
        error = {SecondAdErrorCode::NoFill, "No fill"};
    }
    queue_.post(now_ + settings_.loadLatency, [this, adUnit, done, outcome, error] {
        if (outcome == Outcome::Error) {
            journal_.event("appOpenAdLoadFailed", json::array({adUnit, error.code, error.message}));
            done(std::nullopt, error);
            return;
        }
        if (outcome == Outcome::Neither) {
            journal_.event("appOpenAdLoadEmpty", json::array({adUnit}));
            done(std::nullopt, std::nullopt);
            return;
        }
        // The id is given out on delivery, so failed and empty loads use none.
        const int id = nextId_++;
        auto a = std::make_unique<AppOpen>();
        a->adUnit = adUnit;
        a->responseInfo = newResponseInfo();
        appOpens_[id] = std::move(a);
        journal_.event("appOpenAdLoaded", json::array({adUnit, id}));
        done(AppOpenAd(this, id), std::nullopt);
    });
}

bool SecondAdSdk::appOpenCanShow(int id) {
    AppOpen* a = appOpen(id);
    // Tells only whether this ad is still unused. appOpenShow() can still refuse it while another
    // ad is up, or fail by the display failure rate.
    const bool can = a && !a->shown;
    journal_.call("appOpenCanShowAd", json::array({id}), can);
    return can;
}

void SecondAdSdk::appOpenShow(int id) {
    AppOpen* a = appOpen(id);
    journal_.call("appOpenShow", json::array({id}));
    if (!a) return;
    // Failures are queued as due now, so the handler runs at a later delivery and not inside the
    // show call.
    auto fail = [this, id](AdLoadError e) {
        queue_.post(now_, [this, id, e] {
            if (AppOpen* a = appOpen(id)) {
                journal_.event("appOpenFailedToOpen", json::array({a->adUnit, e.code, e.message}));
                a->failed.raise(e);
            }
        });
    };
    if (a->shown) return fail({SecondAdErrorCode::AdReused, "The ad has already been shown"});
    if (showing_) return fail({SecondAdErrorCode::AdReused, "Another full-screen ad is showing"});
    // Marked before the display draw, so an ad that fails to display is used up as well and a
    // second try reports AdReused. Attempts refused above draw no random number.
    a->shown = true;
    if (random_.value() < settings_.displayFailure) return fail({SecondAdErrorCode::DisplayFailed, "The ad failed to show"});
    showing_ = id;
    a->startedAt = now_;
    a->duration = settings_.appOpenSeconds;
    AdValue value;
    // Revenue is given in millionths of the currency unit: 0.0123 becomes 12300.
    value.valueMicros = std::llround(settings_.appOpenRevenue * 1e6);
    value.currencyCode = settings_.currency;
    queue_.post(now_, [this, id, value] {
        // The record is used without a null test, here and in the click and close steps, so
        // entries must not be erased from appOpens_ while results for them are queued.
        AppOpen* a = appOpen(id);
        journal_.event("appOpenOpened", json::array({a->adUnit}));
        a->opened.raise();
        journal_.event("appOpenImpression", json::array({a->adUnit}));
        a->impression.raise();
        journal_.event("appOpenPaid", json::array({a->adUnit, value.valueMicros, value.currencyCode}));
        a->paid.raise(value);
    });
    // In interactive mode nothing ends the ad by itself; it stays up until closeAd() is called.
    if (interactive_) return;
    double end = now_ + a->duration;
    // The viewer may close early but not after the end: with a duration of 5, closeAfter 2 ends it
    // at 2 seconds and closeAfter 8 at 5.
    if (settings_.viewer == AdViewer::Close) end = now_ + std::min(settings_.closeAfter, a->duration);
    if (settings_.viewer == AdViewer::Click)
        queue_.post(now_ + a->duration / 2, [this, id] {
            // closeAd() may have ended the ad before its halfway point, and then no click is
            // reported.
            if (showing_ != id) return;
            AppOpen* a = appOpen(id);
            journal_.event("appOpenClicked", json::array({a->adUnit}));
            a->clicked.raise();
        });
    // Posted after the opened and click results, so even with a duration of 0 the equal due times
    // are delivered as opened, clicked, closed.
    queue_.post(end, [this, id] { appOpenClose(id); });
}

void SecondAdSdk::appOpenClose(int id) {
    // A close can be queued twice, by closeAd() and by the timed end; the second finds showing_
    // changed and does nothing, so the closed event is raised once.
    if (showing_ != id) return;
    // Cleared before the event, so a closed handler can show the next ad straight away.
    showing_ = 0;
    AppOpen* a = appOpen(id);
    journal_.event("appOpenClosed", json::array({a->adUnit}));
    a->closedEvent.raise();
}

std::optional<FullscreenAdView> SecondAdSdk::showingAd() const {
    AppOpen* a = showing_ ? appOpen(showing_) : nullptr;
    // An ad closed by closeAd() vanishes from view at once, though showing_ keeps its id until the
    // closed event is delivered.
    if (!a || a->closed) return std::nullopt;
    FullscreenAdView v;
    v.kind = "App open";
    v.adUnit = a->adUnit;
    v.network = settings_.network;
    v.elapsed = now_ - a->startedAt;
    v.duration = a->duration;
    return v;
}

void SecondAdSdk::closeAd() {
    AppOpen* a = showing_ ? appOpen(showing_) : nullptr;
    journal_.call("closeAd", json::array(), a && !a->closed ? json(a->adUnit) : json("ignored: no ad showing"));
    if (!a || a->closed) return;
    // This flag hides the ad and makes further presses count as no ad showing, while showing_
    // still blocks another show until the queued close has run.
    a->closed = true;
    const int id = showing_;
    queue_.post(now_, [this, id] { appOpenClose(id); });
}

void SecondAdSdk::clickAd() {
    AppOpen* a = showing_ ? appOpen(showing_) : nullptr;
    journal_.call("clickAd", json::array(), a && !a->closed ? json(a->adUnit) : json("ignored: no ad showing"));
    if (!a || a->closed) return;
    const int id = showing_;
    queue_.post(now_, [this, id] {
        // showing_ is not checked here: a click made before a close is still reported, ahead of
        // the closed event because it was posted first.
        if (AppOpen* a = appOpen(id)) {
            journal_.event("appOpenClicked", json::array({a->adUnit}));
            a->clicked.raise();
        }
    });
}

}  // namespace bf
