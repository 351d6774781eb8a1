/*
 * Simulates the consent flow: each request settles its outcome when it is called, then posts a
 * closure that changes the state, journals the event and runs the callback once update reaches its
 * due time. A successful information update has to come before a form can be loaded, and a loaded
 * form before one can be shown. One form is up at a time, with its number in showingForm_ and its
 * handler in dismissed_ until it closes.
 */
#include "platform/sdk/ConsentSdk.h"

#include <utility>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"

namespace bf {

namespace {
using nlohmann::json;
const char* statusName(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::NotRequired: return "not_required";
        case ConsentStatus::Required: return "required";
        case ConsentStatus::Obtained: return "obtained";
        default: return "unknown";
    }
}
}  // namespace

void ConsentSdk::update(double realTime) {
    // Set before delivery, so a callback that starts a new request times it from this moment and
    // not from the previous update.
    now_ = realTime;
    queue_.deliver(realTime);
}

// With no current engine or no device the answer is false, so requests go ahead as if online.
bool ConsentSdk::offline() const {
    if (settings_.offline == AdOfflineMode::Ignore) return false;
    Engine* engine = Engine::current();
    Device* device = engine ? engine->system<Device>() : nullptr;
    return device && device->reachability() == NetworkReachability::NotReachable;
}

void ConsentSdk::requestConsentInfoUpdate(const ConsentRequestParameters& p, std::function<void()> onSuccess,
                                          std::function<void(const ConsentError&)> onFailure, ObjectId owner) {
    const auto geo = p.consentDebugSettings.debugGeography;
    journal_.call("requestConsentInfoUpdate",
                  json::array({p.tagForUnderAgeOfConsent, static_cast<int>(geo),
                               p.consentDebugSettings.testDeviceHashedIds}));
    SdkCallback<> success(std::move(onSuccess), owner);
    SdkCallback<ConsentError> failure(std::move(onFailure), owner);
    // Settled now and captured by the closure, so a connection lost or regained during the latency
    // does not change the result.
    std::optional<ConsentError> error;
    if (offline()) error = ConsentError{2, "Network error"};
    else if (settings_.consentFailure == ConsentFailure::Update) error = ConsentError{1, "Internal error"};
    // The request's debug geography counts only under the Debug region setting: Debug with Eea
    // gives true, Debug with Disabled gives false.
    bool eea = settings_.consentRegion == ConsentRegion::Eea ||
               (settings_.consentRegion == ConsentRegion::Debug && geo == DebugGeography::Eea);
    queue_.post(now_ + settings_.loadLatency, [this, success, failure, error, eea] {
        if (error) {
            journal_.event("consentInfoUpdateFailed", json::array({error->errorCode, error->message}));
            failure(*error);
            return;
        }
        updated_ = true;
        // Consent already obtained is kept; without this test a second update would turn it back
        // into Required or NotRequired.
        if (status_ != ConsentStatus::Obtained) status_ = eea ? ConsentStatus::Required : ConsentStatus::NotRequired;
        journal_.event("consentInfoUpdated", json::array({statusName(status_)}));
        success();
    });
}

bool ConsentSdk::isConsentFormAvailable() {
    journal_.call("isConsentFormAvailable", json::array(), updated_);
    return updated_;
}

ConsentStatus ConsentSdk::consentStatus() {
    journal_.call("consentStatus", json::array(), static_cast<int>(status_));
    return status_;
}

void ConsentSdk::loadForm(std::function<void(std::optional<ConsentForm>, std::optional<ConsentError>)> onLoaded,
                          ObjectId owner) {
    journal_.call("loadForm");
    SdkCallback<std::optional<ConsentForm>, std::optional<ConsentError>> done(std::move(onLoaded), owner);
    // Missing information is tested first, so before a successful update the error is 3 even while
    // offline. The test runs at the call, so loading right after a first request, before its
    // success callback, fails too.
    std::optional<ConsentError> error;
    if (!updated_) error = ConsentError{3, "No consent information: request an update first"};
    else if (offline()) error = ConsentError{2, "Network error"};
    else if (settings_.consentFailure == ConsentFailure::Load) error = ConsentError{1, "Internal error"};
    queue_.post(now_ + settings_.loadLatency, [this, done, error] {
        if (error) {
            journal_.event("formLoadFailed", json::array({error->errorCode, error->message}));
            done(std::nullopt, error);
            return;
        }
        const int id = nextForm_++;
        journal_.event("formLoaded", json::array({id}));
        done(ConsentForm(this, id), std::nullopt);
    });
}

void ConsentSdk::showForm(int id, std::function<void(std::optional<ConsentError>)> onDismissed, ObjectId owner) {
    journal_.call("showForm", json::array({id}));
    SdkCallback<std::optional<ConsentError>> done(std::move(onDismissed), owner);
    std::optional<ConsentError> error;
    if (showingForm_) error = ConsentError{4, "A form is already showing"};
    else if (usedForms_.count(id)) error = ConsentError{4, "The form has already been shown"};
    else if (settings_.consentFailure == ConsentFailure::Show) error = ConsentError{1, "Internal error"};
    // Marked as used even when the show fails, so a second try with the same number gets error 4
    // and a new form has to be loaded.
    usedForms_.insert(id);
    if (error) {
        queue_.post(now_, [this, done, error] {
            journal_.event("formDismissed", json::array({error->errorCode, error->message}));
            done(error);
        });
        return;
    }
    showingForm_ = id;
    dismissed_ = done;
    if (interactive_) return;
    const bool accept = settings_.consentChoice == ConsentChoice::Accept;
    // Any choice but Accept closes the form without an answer, leaving the status and the last
    // answer as they were.
    queue_.post(now_ + settings_.consentSeconds, [this, id, accept] {
        // The form may have been answered or dismissed before this timer fires. Form numbers are
        // not reused, so an old timer cannot close a later form.
        if (showingForm_ != id) return;
        if (accept) lastAnswer_ = true;
        if (accept) status_ = ConsentStatus::Obtained;
        showingForm_ = 0;
        journal_.event("formDismissed", json::array({statusName(status_)}));
        // The handler is copied out and the member cleared before the call, so a handler that
        // shows another form does not have its new handler wiped afterwards.
        auto cb = dismissed_;
        dismissed_ = {};
        cb(std::nullopt);
    });
}

// An id of 0 means no form, and needs its own test because it equals showingForm_ when nothing is
// up. The status and showingForm_ change at once, while the journal entry and the handler wait for
// the queue.
void ConsentSdk::closeForm(int id, std::optional<bool> answer) {
    if (showingForm_ != id || id == 0) return;
    if (answer) {
        lastAnswer_ = answer;
        status_ = ConsentStatus::Obtained;
    }
    showingForm_ = 0;
    auto cb = dismissed_;
    dismissed_ = {};
    queue_.post(now_, [this, cb] {
        journal_.event("formDismissed", json::array({statusName(status_)}));
        cb(std::nullopt);
    });
}

void ConsentSdk::answerForm(bool consent) {
    journal_.call("answerForm", json::array({consent}), showingForm_ ? json(nullptr) : json("ignored: no form"));
    closeForm(showingForm_, consent);
}

void ConsentSdk::dismissForm() {
    journal_.call("dismissForm", json::array(), showingForm_ ? json(nullptr) : json("ignored: no form"));
    closeForm(showingForm_, std::nullopt);
}

nlohmann::json ConsentSdk::stateJson() const {
    json out;
    out["status"] = statusName(status_);
    out["statusCode"] = static_cast<int>(status_);
    out["informationUpdated"] = updated_;
    out["formShowing"] = showingForm_ != 0;
    out["lastAnswer"] = lastAnswer_ ? json(*lastAnswer_ ? "consent" : "no consent") : json(nullptr);
    return out;
}

// The form counter and the set of used numbers are kept, so a form shown before the reset still
// cannot be shown again.
void ConsentSdk::reset() {
    journal_.call("reset");
    status_ = ConsentStatus::Unknown;
    updated_ = false;
    lastAnswer_.reset();
}

}  // namespace bf
