#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/engine/ObjectId.h"
#include "platform/sdk/AdSettings.h"
#include "platform/sdk/ConsentForm.h"
#include "platform/sdk/ConsentTypes.h"
#include "platform/sdk/SdkCallback.h"
#include "platform/sdk/SdkJournal.h"
#include "platform/sdk/SdkQueue.h"

namespace bf {

/// Stand-in for the user-consent SDK. The settings decide the player's region (consent_region),
/// which step fails (consent_error) and what the headless player does with the form
/// (consent_choice, after consent_duration seconds); in the window the player answers a dialog.
/// Results come later from update(), never inside the call; everything is recorded ("[consent]").
class ConsentSdk {
public:
    /// settings: the simulation settings.
    explicit ConsentSdk(AdSettings settings = {}) : settings_(std::move(settings)) {}
    ConsentSdk(const ConsentSdk&) = delete;
    ConsentSdk& operator=(const ConsentSdk&) = delete;

    /// Replaces the simulation settings.
    void setSettings(const AdSettings& settings) { settings_ = settings; }
    /// In the window the player answers the form (true); headless, consent_choice decides.
    void setInteractive(bool interactive) { interactive_ = interactive; }
    /// Delivers every result due by this real run time.
    void update(double realTime);

    /// Asks for the player's consent information; onSuccess or onFailure follows after the load
    /// latency (failure while offline or under consent_error=update).
    void requestConsentInfoUpdate(const ConsentRequestParameters& parameters, std::function<void()> onSuccess,
                                  std::function<void(const ConsentError&)> onFailure, ObjectId owner = {});
    /// Whether a form can be loaded (known after a successful update).
    bool isConsentFormAvailable();
    /// The consent status now.
    ConsentStatus consentStatus();
    /// Loads the form; onLoaded gets the form or an error after the load latency.
    void loadForm(std::function<void(std::optional<ConsentForm>, std::optional<ConsentError>)> onLoaded,
                  ObjectId owner = {});
    /// Back to the state of a fresh install (status unknown, no form).
    void reset();

    // ---- the form on screen (window, tests) ----
    /// Whether a form is up.
    bool formShowing() const { return showingForm_ != 0; }
    /// The player answers the form (either answer obtains consent); its dismissal handler runs
    /// next frame.
    void answerForm(bool consent);
    /// The player closes the form without an answer (the status stays as it was).
    void dismissForm();
    /// The player's last answer (true: consent given), if any.
    std::optional<bool> lastAnswer() const { return lastAnswer_; }

    /// Every call and event.
    const SdkJournal& journal() const { return journal_; }
    /// The status, whether a form is up and the last answer, for the dump.
    nlohmann::json stateJson() const;

private:
    friend class ConsentForm;
    void showForm(int id, std::function<void(std::optional<ConsentError>)> onDismissed, ObjectId owner);
    void closeForm(int id, std::optional<bool> answer);
    bool offline() const;

    AdSettings settings_;
    SdkQueue queue_;
    SdkJournal journal_{"consent"};
    ConsentStatus status_ = ConsentStatus::Unknown;
    std::optional<bool> lastAnswer_;
    std::set<int> usedForms_;
    SdkCallback<std::optional<ConsentError>> dismissed_;
    double now_ = 0.0;
    int nextForm_ = 1;
    int showingForm_ = 0;
    bool updated_ = false;
    bool interactive_ = false;
};

}  // namespace bf
