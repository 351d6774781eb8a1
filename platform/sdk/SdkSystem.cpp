#include "platform/sdk/SdkSystem.h"

#include <optional>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/sdk/SdkOverlay.h"

namespace bf {

SdkSystem::SdkSystem(uint64_t seed, AdSettings settings)
    : settings_(settings),
      mediation_(seed, settings),
      secondAds_(seed, settings),
      consent_(settings),
      attribution_(settings) {}

SdkSystem::~SdkSystem() = default;

void SdkSystem::frameStart() {
    const Engine* e = Engine::current();
    // With no live engine the time is 0, so results due later stay queued.
    update(e ? e->realTime() : 0.0);
}

void SdkSystem::update(double realTime) {
    // The order shows in callbacks: one run by mediation_ that loads a banner reaches secondAds_
    // before its own update, so the load is timed from the previous frame's time, and a result
    // with no delay still arrives in this frame.
    mediation_.update(realTime);
    secondAds_.update(realTime);
    consent_.update(realTime);
    attribution_.update(realTime);
    analytics_.update(realTime);
}

void SdkSystem::setSettings(const AdSettings& settings) {
    settings_ = settings;
    mediation_.setSettings(settings);
    secondAds_.setSettings(settings);
    consent_.setSettings(settings);
    attribution_.setSettings(settings);
}

void SdkSystem::setInteractive(bool interactive) {
    interactive_ = interactive;
    mediation_.setInteractive(interactive);
    secondAds_.setInteractive(interactive);
    consent_.setInteractive(interactive);
}

void SdkSystem::dumpState(nlohmann::json& out) {
    nlohmann::json sdk;
    sdk["mediation"] = mediation_.journal().toJson();
    sdk["analytics"] = analytics_.toJson();
    sdk["secondAds"] = secondAds_.journal().toJson();
    sdk["consent"] = consent_.journal().toJson();
    sdk["attribution"] = attribution_.journal().toJson();
    sdk["state"] = stateJson();
    out["sdk"] = std::move(sdk);
}

void SdkSystem::setGameState(const std::string& name, ObjectId owner, std::function<nlohmann::json()> fn) {
    for (auto& g : gameState_)
        if (g.name == name) {
            // The owner is replaced along with the function, so the entry now depends on the new
            // owner's life.
            g = {name, owner, std::move(fn)};
            return;
        }
    gameState_.push_back({name, owner, std::move(fn)});
}

void SdkSystem::clearGameState(ObjectId owner) {
    std::erase_if(gameState_, [owner](const GameState& g) { return g.owner == owner; });
}

nlohmann::json SdkSystem::stateJson() {
    nlohmann::json s;
    s["secondAds"] = secondAds_.stateJson(screenWidth_);
    s["consent"] = consent_.stateJson();
    s["revenue"] = attribution_.impressionsJson();
    s["overlayActive"] = overlayActive();
    Engine* e = Engine::current();
    Device* d = e ? e->system<Device>() : nullptr;
    // Null means there is no device service to ask, which a plain false would hide.
    s["screenAwake"] = d ? nlohmann::json(d->screenAwake()) : nlohmann::json(nullptr);
    // A reporter whose owner id is not valid is tied to no object and is always asked; one whose
    // object is gone is skipped but stays listed until clearGameState(). Reporters are written
    // last, so one named "consent" replaces the built-in entry. A reporter must not add or clear
    // reporters, because that would change the vector under this loop.
    for (const auto& g : gameState_)
        if (!g.owner.valid() || Object::resolve(g.owner)) s[g.name] = g.fn();
    return s;
}

bool SdkSystem::overlayActive() const {
    return mediation_.adShowing() || secondAds_.adShowing() || consent_.formShowing() ||
           mediation_.mediationDebuggerShown();
}

void SdkSystem::setScreenSize(int width, int height) {
    // A size with a zero or negative side is ignored and the last good one stays in use.
    if (width > 0 && height > 0) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
}

void SdkSystem::drawOverlay(int screenWidth, int screenHeight) {
    setScreenSize(screenWidth, screenHeight);
    OverlayContent c;
    c.ad = mediation_.showingAd();
    // The mediation ad wins if both are up, the same choice overlayPointer() makes, so the card
    // drawn is the one a press acts on.
    if (!c.ad) c.ad = secondAds_.showingAd();
    c.banners = secondAds_.visibleBanners(screenWidth_);
    if (consent_.formShowing()) c.consent = OverlayConsentForm{};
    c.debugger = mediation_.mediationDebuggerShown();
    if (c.debugger)
        for (const auto& s : mediation_.slots())
            c.debuggerLines.push_back(std::string(adFormatName(s.format)) + "  " + s.adUnit + "  " + s.state +
                                      "  loads " + std::to_string(s.loads) + ", fills " + std::to_string(s.fills) +
                                      ", shows " + std::to_string(s.shows) +
                                      (s.lastError.empty() ? "" : "  last error " + s.lastError));
    SdkOverlay::draw(c, screenWidth_, screenHeight_);
}

bool SdkSystem::pressOverlay(const std::string& button, std::string& why) {
    const int w = screenWidth_, h = screenHeight_;
    std::optional<OverlayRect> r;
    if (mediation_.adShowing() || secondAds_.adShowing()) {
        if (button == "close") r = SdkOverlay::adClose(w, h);
        if (button == "click") r = SdkOverlay::adCard(w, h);
    } else if (consent_.formShowing()) {
        if (button == "accept") r = SdkOverlay::consentAccept(w, h);
        if (button == "decline") r = SdkOverlay::consentDecline(w, h);
        if (button == "dismiss") r = SdkOverlay::consentClose(w, h);
    } else if (mediation_.mediationDebuggerShown()) {
        if (button == "close") r = SdkOverlay::debuggerClose(w, h);
    }
    // Only the topmost item's buttons count: "accept" fails while an ad covers the consent form,
    // although the form is up.
    if (!r) {
        why = overlayActive() ? "what is on screen has no \"" + button + "\" button" : "no ad or dialog is on screen";
        return false;
    }
    // A click aims at the card's upper part, clear of the close button in the corner.
    const float x = r->x + r->w * 0.5f, y = r->y + r->h * (button == "click" ? 0.3f : 0.5f);
    // Going through the pointer path gives a scripted tap the effects of a real one. The release
    // changes nothing, since only presses act.
    overlayPointer(x, y, true);
    overlayPointer(x, y, false);
    return true;
}

bool SdkSystem::overlayPointer(float x, float y, bool pressed) {
    const int w = screenWidth_, h = screenHeight_;
    if (mediation_.adShowing() || secondAds_.adShowing()) {
        if (pressed) {
            const bool mediationAd = mediation_.adShowing();
            // The close button is tested before the card, so a press where the two overlap closes
            // the ad and is not a click.
            if (SdkOverlay::adClose(w, h).contains(x, y)) mediationAd ? mediation_.closeAd() : secondAds_.closeAd();
            else if (SdkOverlay::adCard(w, h).contains(x, y)) mediationAd ? mediation_.clickAd() : secondAds_.clickAd();
        }
        return true;
    }
    if (consent_.formShowing()) {
        if (pressed) {
            if (SdkOverlay::consentAccept(w, h).contains(x, y)) consent_.answerForm(true);
            else if (SdkOverlay::consentDecline(w, h).contains(x, y)) consent_.answerForm(false);
            else if (SdkOverlay::consentClose(w, h).contains(x, y)) consent_.dismissForm();
        }
        return true;
    }
    if (mediation_.mediationDebuggerShown()) {
        if (pressed && SdkOverlay::debuggerClose(w, h).contains(x, y)) mediation_.closeMediationDebugger();
        return true;
    }
    const auto banners = secondAds_.visibleBanners(w);
    // Searching from the end gives a press on two overlapping banners to the later one in the
    // list. A release or move over a banner is taken too, but records no click.
    for (auto it = banners.rbegin(); it != banners.rend(); ++it)
        if (SdkOverlay::banner(w, h, *it).contains(x, y)) {
            if (pressed) secondAds_.clickBanner(it->adUnit);
            return true;
        }
    return false;
}

}  // namespace bf
